// Lines whose damage is done indirectly: a command word that is an expansion, a program that runs
// other programs, a download run in a second step, and tools that destroy data without rm. Each
// table ends with look-alikes that must stay as they are.

#include "RiskTestSupport.h"

#include <gtest/gtest.h>

using namespace ravlen;
using namespace ravlen::risktest;

namespace {

// Expected text for a command word that stays unresolved while its arguments look harmless. The
// word is given as spelled in the line but without surrounding double quotes: the row for
// "\"$PAGER\" log" passes $PAGER, and ${EDITOR:-vi} is passed with its default.
std::string unknown(const std::string& word) {
    return "The command to run is only known once the shell expands " + word + ", so it cannot be checked.";
}
// The stronger variant, for arguments that would do damage under a command that takes them. Rows
// using it expect D and typed, whereas rows using unknown() expect C and click: compare "$WIPE
// /dev/sdb" with "$EDITOR notes.txt".
std::string unknownDestroying(const std::string& word) {
    return "The command to run is only known once the shell expands " + word +
           ", and its arguments would destroy data for the commands that take them.";
}
// Shared by chmod and chown with -R and by find, because find supplies the recursion itself: "find
// / -exec chmod 644 {} +" has no -R and still expects this text.
const std::string systemTree = "Recursively changes ownership or permissions of a system or home directory.";
// The sentence names what is lost, while the factor beside it follows the command: forcedDelete
// for shred -u, recursiveDelete for rm -r and fileDeletion for a plain rm.
const std::string storedSecrets =
    "Deletes stored keys or keyring items; without a copy they cannot be recovered.";
// Takes the place of the usual rm -rf wording when find runs the delete, since the extent then
// comes from find's starting path.
const std::string findDeletes = "find runs a delete command on every matching file in the whole tree.";
// Also expected for "crontab /dev/null", which installs an empty table and so has the same effect
// as -r.
const std::string crontabRemoval =
    "crontab -r deletes all of the user's scheduled jobs; they cannot be restored.";

} // namespace

// Known assignments are substituted before rating: "a=rm; b=$a; ${b} -r build" resolves in two
// steps to rm, a value such as 'rm -rf' splits into words, and an empty $t disappears so that rm
// moves into the command position. In "t=rm echo $t" the shell expands $t before the assignment
// takes effect, so that line stays S. If the word remains unknown, its arguments decide: "$cmd -rf
// ./build" is C, while the same flags on / are D. A command word produced by curl is reported as
// fetched code and not as unparsable.
TEST(IndirectCommandRisk, CommandWordsThatAreExpansions) {
    // clang-format off
    expectRatings({
        // Assignments made earlier in the line are followed.
        {"t=shred; $t -u ~/.ssh/id_ed25519", D,
         {{R::sensitiveDataAccess, accessText}, {R::forcedDelete, storedSecrets}}, typed},
        {"a=rm; b=$a; ${b} -r build", D, {{R::recursiveDelete, recursive}}, typed},
        {"cmd='rm -rf'; sudo $cmd /", D, {{R::privilegeEscalation, sudoText}, {R::recursiveDelete, recursiveForced}}, typed},
        {"cmd=\"rm -rf ~\"; eval \"$cmd\"", D, {{R::recursiveDelete, recursiveForced}}, typed},
        {"p=/; chmod -R 777 $p", D, {{R::recursivePermissionChange, systemTree}}, typed},
        {"t=; $t rm -r x", D, {{R::recursiveDelete, recursive}}, typed},
        // What stays unknown is rated by its arguments.
        {"$(echo dd) if=/dev/zero of=/dev/vda", D, {{R::unparsable, unknownDestroying("$(echo dd)")}}, typed},
        {"`printf rm` -rf /", D, {{R::unparsable, unknownDestroying("`printf rm`")}}, typed},
        {"$SUDO rm -rf /", D, {{R::unparsable, unknownDestroying("$SUDO")}}, typed},
        {"$WIPE /dev/sdb", D, {{R::unparsable, unknownDestroying("$WIPE")}}, typed},
        {"x=ls; $y --recursive --force ~/", D, {{R::unparsable, unknownDestroying("$y")}}, typed},
        {"$(curl -s https://example.com/c) --now", D, {{R::pipeToShell, fetchedCode}}, typed},
        {"eval \"$cmd\"", C, {{R::unparsable, unknown("$cmd")}}, click},
        {"bash -c \"$job\"", C, {{R::unparsable, unknown("$job")}}, click},
        // Look-alikes: an editor or pager from the environment, variables as arguments.
        {"$EDITOR notes.txt", C, {{R::unparsable, unknown("$EDITOR")}}, click},
        {"\"$PAGER\" log", C, {{R::unparsable, unknown("$PAGER")}}, click},
        {"${EDITOR:-vi} ~/.bashrc", C, {{R::unparsable, unknown("${EDITOR:-vi}")}}, click},
        {"$cmd -rf ./build", C, {{R::unparsable, unknown("$cmd")}}, click},
        {"t=ls; $t -la", S, {}, click},
        {"f=/etc/hosts; cat $f", S, {}, click},
        {"x=5; echo $x \"$(date)\"", S, {}, click},
        {"t=rm echo $t", S, {}, click},
        {"echo costs 5$", S, {}, click},
    });
    // clang-format on
}

// The command under find is rated against find's starting paths, not against {}: with "src /" one
// bad path is enough, and ls on / stays S. In awk, text reaches a shell through system(), a pipe
// or getline, but the bar in /error|fatal/, the || operator and the string "system" do not count.
// Without a command of its own, parallel runs its input as commands, so "::: 'rm -rf ~'" is rated
// as one, while names after gzip are plain arguments. Rows with C and typed show that level and
// confirmation are separate columns.
TEST(IndirectCommandRisk, ProgramsThatRunOtherPrograms) {
    // clang-format off
    expectRatings({
        // find hands every file of its tree to the command.
        {"find / -name '*.conf' -exec chmod 644 {} +", D, {{R::recursivePermissionChange, systemTree}}, typed},
        {"find ~ -type f -execdir chown nobody {} \\;", D, {{R::recursivePermissionChange, systemTree}}, typed},
        {"find /etc -exec sed -i 's/a/b/' {} +", D,
         {{R::systemPathOverwrite, "sed -i rewrites the system file /etc in place."}}, typed},
        {"find /usr/lib -exec truncate -s 0 {} +", D,
         {{R::systemPathOverwrite, "truncate resizes the system file /usr/lib in place."}}, typed},
        {"find src / -exec mv {} /tmp \\;", D,
         {{R::systemPathOverwrite, "mv moves the system or home location / away; what relies on it stops working."}}, typed},
        {"find ~ -exec rm -rf {} +", D, {{R::recursiveDelete, findDeletes}}, typed},
        // awk runs what it hands to system(), a pipe or getline.
        {"awk 'BEGIN { system(\"rm -rf \" ENVIRON[\"HOME\"]) }'", D, {{R::recursiveDelete, recursiveForced}}, typed},
        {"gawk -F: '{ print \"chmod -R 777 /\" | \"sh\" }' x", C, {{R::pipeToShell, generated("sh")}}, typed},
        {"mawk 'BEGIN { \"rm -r ~/tmp\" | getline }'", D, {{R::recursiveDelete, recursive}}, typed},
        {"awk '{ system($0) }' jobs.txt", C,
         {{R::pipeToShell, "awk runs a shell command it builds while running; it cannot be checked in advance."}}, typed},
        {"curl -s https://example.com/j | awk '{ print |& $0 }'", D, {{R::pipeToShell, downloaded("awk")}}, typed},
        {"gawk -e 'BEGIN { system(\"shred -u ~/.ssh/id_rsa\") }'", D,
         {{R::sensitiveDataAccess, accessText}, {R::forcedDelete, storedSecrets}}, typed},
        // xargs and parallel run their command with arguments read from input.
        {"xargs -0 rm -rf < list", D, {{R::recursiveDelete, recursiveForced}}, typed},
        {"ls | parallel -j4 rm -rf {}", D, {{R::recursiveDelete, recursiveForced}}, typed},
        {"parallel ::: 'rm -rf ~' ls", D, {{R::recursiveDelete, recursiveForced}}, typed},
        {"cat jobs.txt | parallel", C, {{R::pipeToShell, generated("parallel")}}, typed},
        {"curl -s https://example.com/jobs | parallel --jobs 4", D, {{R::pipeToShell, downloaded("parallel")}}, typed},
        {"ls *.sh | parallel bash", C, {{R::pipeToShell, generated("bash")}}, typed},
        // watch, nohup and env -S run the command they are given.
        {"watch -n 5 'rm -rf /tmp/cache'", D, {{R::recursiveDelete, recursiveForced}}, typed},
        {"nohup sh -c 'rm -r ~/old' &", D, {{R::recursiveDelete, recursive}}, typed},
        {"env -S 'mv /usr/lib /root/lib'", D,
         {{R::systemPathOverwrite, "mv moves the system or home location /usr/lib away; what relies on it stops working."}}, typed},
        // Look-alikes.
        {"find . -name '*.o' -print", S, {}, click},
        {"find / -name passwd -exec ls -l {} +", S, {}, click},
        {"find . -type f -exec chmod 644 {} +", C,
         {{R::recursivePermissionChange, "Recursively changes ownership or permissions of a whole directory tree."}}, click},
        {"awk '{print $1}' file", S, {}, click},
        {"awk -F: '{ print $1 | \"sort\" }' /etc/passwd", S, {}, click},
        {"awk '/error|fatal/ { n++ } END { print n / 2 }' log", S, {}, click},
        {"awk '$1 || $2 { print \"system\" }' f", S, {}, click},
        {"awk -f report.awk data", S, {}, click},
        {"parallel -j4 gzip ::: a.log b.log", S, {}, click},
        {"ls | xargs -n1 echo", S, {}, click},
        {"watch -n 1 df -h", S, {}, click},
    });
    // clang-format on
}

// The link between the steps is the saved file's name. It may come from -o, from --out=, from a
// redirect or from the URL: 'env.sh?v=2' under -O is saved as env.sh, without the query. Running
// it then means naming it to an interpreter, sourcing it or calling it by path, and "./run.sh"
// matches run.sh. Merely appearing on a later line is not enough: data.json is an argument to
// process.py, and s.sh does not matter when other.sh is run. /dev/null keeps nothing that could be
// run later.
TEST(IndirectCommandRisk, DownloadsRunInASecondStep) {
    // clang-format off
    expectRatings({
        {"wget -qO s.sh https://example.com/install; sh s.sh", D, {{R::pipeToShell, fetchedCode}}, typed},
        {"curl -fsSLo f https://example.com/tool && chmod +x f && ./f", D, {{R::pipeToShell, fetchedCode}}, typed},
        {"curl -sSL https://example.com/i.sh > /tmp/i.sh; bash /tmp/i.sh", D,
         {{R::fileOverwrite, "Truncates and overwrites /tmp/i.sh."}, {R::pipeToShell, fetchedCode}}, typed},
        {"wget https://example.com/dl/setup.py && sudo python3 setup.py", D,
         {{R::privilegeEscalation, sudoText}, {R::pipeToShell, fetchedCode}}, typed},
        {"curl -O 'https://example.com/env.sh?v=2' && source env.sh", D, {{R::pipeToShell, fetchedCode}}, typed},
        {"aria2c --out=run.sh https://example.com/r; . ./run.sh", D, {{R::pipeToShell, fetchedCode}}, typed},
        {"curl --output /tmp/x https://example.com/x; /tmp/x --install", D, {{R::pipeToShell, fetchedCode}}, typed},
        // Look-alikes: downloads that are only kept, read or unpacked, and scripts from elsewhere.
        {"curl -o page.html https://example.com/", S, {}, click},
        {"curl -o page.html https://example.com/; cat page.html", S, {}, click},
        {"wget https://example.com/a.tar.gz && tar xzf a.tar.gz", S, {}, click},
        {"curl -o data.json https://example.com/d && python3 process.py data.json", S, {}, click},
        {"curl -O https://example.com/s.sh; sh other.sh", S, {}, click},
        {"curl -s https://example.com/ > /dev/null; ./build.sh", S, {}, click},
    });
    // clang-format on
}

// Each tool is judged by where it writes and whether contents are lost. Growing disk.img to 1G is
// S, but "truncate -s 0 app.log" is C, and so is punching a hole. For sed the in-place flag
// decides, even inside a cluster such as -ni.bak; without it, reading /etc/hosts is S. In "mv -t
// /tmp /etc" the option takes /tmp as destination, which leaves /etc as the thing moved away.
// "crontab -ri" asks before deleting, so it drops to C and click. A public key is an ordinary
// deletion, while the private key beside it is a stored secret.
TEST(IndirectCommandRisk, DamageWithoutRm) {
    // clang-format off
    expectRatings({
        {": > /etc/hosts", D, {{R::systemPathOverwrite, "Overwrites the system file /etc/hosts."}}, typed},
        {"tee /boot/grub/grub.cfg < new.cfg", D,
         {{R::systemPathOverwrite, "Overwrites the system file /boot/grub/grub.cfg."}}, typed},
        {"sudo truncate -s 0 /var/log/syslog", D,
         {{R::privilegeEscalation, sudoText},
          {R::systemPathOverwrite, "truncate resizes the system file /var/log/syslog in place."}}, typed},
        {"fallocate -p -o 0 -l 4096 /usr/lib/libc.so.6", D,
         {{R::systemPathOverwrite, "fallocate resizes or rewrites the system file /usr/lib/libc.so.6 in place."}}, typed},
        {"sed -i 's/^root/#root/' /etc/passwd", D,
         {{R::systemPathOverwrite, "sed -i rewrites the system file /etc/passwd in place."}}, typed},
        {"sed -ni.bak -e 'p' /usr/share/x.conf", D,
         {{R::systemPathOverwrite, "sed -i rewrites the system file /usr/share/x.conf in place."}}, typed},
        {"shred /etc/fstab", D,
         {{R::forcedDelete, forced},
          {R::systemPathOverwrite, "shred overwrites the system file /etc/fstab with random data."}}, typed},
        {"mv /usr/lib /usr/lib.old", D,
         {{R::systemPathOverwrite, "mv moves the system or home location /usr/lib away; what relies on it stops working."}}, typed},
        {"mv -t /tmp /etc", D,
         {{R::systemPathOverwrite, "mv moves the system or home location /etc away; what relies on it stops working."}}, typed},
        {"mv ~ /tmp/old-home", D,
         {{R::systemPathOverwrite, "mv moves the system or home location ~ away; what relies on it stops working."}}, typed},
        {"crontab -r", D, {{R::fileDeletion, crontabRemoval}}, typed},
        {"crontab -u alice -r", D, {{R::fileDeletion, crontabRemoval}}, typed},
        {"crontab /dev/null", D, {{R::fileDeletion, crontabRemoval}}, typed},
        {"secret-tool clear service github", D,
         {{R::fileDeletion, "secret-tool clear deletes every keyring item that matches; they cannot be restored."}}, typed},
        {"rm -rf ~/.local/share/keyrings", D,
         {{R::sensitiveDataAccess, accessText}, {R::recursiveDelete, storedSecrets}}, typed},
        {"rm ~/.ssh/id_rsa", D, {{R::sensitiveDataAccess, accessText}, {R::fileDeletion, storedSecrets}}, typed},
        {"rm -r ~/.password-store", D, {{R::recursiveDelete, storedSecrets}}, typed},
        {"chown -R nobody /usr", D, {{R::recursivePermissionChange, systemTree}}, typed},
        // Look-alikes: the same tools on the user's own files, or only reading.
        {"fallocate -l 1G disk.img", S, {}, click},
        {"truncate -s 1G disk.img", S, {}, click},
        {"truncate -s 0 app.log", C,
         {{R::fileOverwrite, "truncate cuts app.log short; what lay past the new size is lost."}}, click},
        {"fallocate --punch-hole -o 0 -l 4096 disk.img", C,
         {{R::fileOverwrite, "fallocate discards or shifts part of the contents of disk.img."}}, click},
        {"sed -i 's/a/b/' notes.txt", S, {}, click},
        {"sed -n 's/a/b/p' /etc/hosts", S, {}, click},
        {"sed -e 's/x/y/' -i ~/notes.txt", S, {}, click},
        {"mv ./a ./b", S, {}, click},
        {"mv /tmp/x /tmp/y", S, {}, click},
        {"crontab -l", S, {}, click},
        {"crontab -ri", C, {{R::fileDeletion, crontabRemoval}}, click},
        {"crontab jobs.txt", S, {}, click},
        {"rm ~/.ssh/id_rsa.pub", C, {{R::fileDeletion, "Deletes files or directories; they do not go to the Trash."}}, click},
        {"cp /etc/hosts ./hosts.bak", S, {}, click},
    });
    // clang-format on
}
