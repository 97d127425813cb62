// Rules for damage done without deleting: files emptied, resized or rewritten in place, system
// folders moved away, and a user's scheduled jobs or keyring items removed as a whole.

#include "AIAssistant/CommandRiskAnalyzer.h"
#include "AIAssistant/RiskAnalysis.h"
#include "AIAssistant/TextHelpers.h"

#include <algorithm>
#include <array>

namespace ravlen::risk {
namespace {

using CommandRiskAnalyzer::isSystemPath;

// The operands of a tool whose options `valueLetters` and `longValueOptions` take a value (in the
// next word, or attached to a short option); "--" ends the options.
Words operands(const Words& args, std::string_view valueLetters,
               std::initializer_list<std::string_view> longValueOptions) {
    Words found;
    bool optionsEnded = false;
    for (std::size_t index = 0; index < args.size(); ++index) {
        const std::string& arg = args[index];
        if (optionsEnded || !isOption(arg) || arg == "-") {
            found.push_back(arg);
        } else if (arg == "--") {
            optionsEnded = true;
        } else if (arg.starts_with("--")) {
            if (std::find(longValueOptions.begin(), longValueOptions.end(), arg) != longValueOptions.end()) {
                ++index;
            }
        } else {
            const auto letter = arg.find_first_of(valueLetters, 1);
            if (letter == arg.size() - 1) {
                ++index;
            }
        }
    }
    return found;
}

bool hasOption(const Words& args, std::string_view letters,
               std::initializer_list<std::string_view> longNames) {
    return std::any_of(args.begin(), args.end(), [&](const std::string& arg) {
        if (arg.starts_with("--")) {
            const std::string_view name = std::string_view(arg).substr(0, arg.find('='));
            return std::find(longNames.begin(), longNames.end(), name) != longNames.end();
        }
        return isShortOptionWith(arg, letters);
    });
}

// Rewriting a system file, or every file of a whole tree (as find hands it over), breaks the system.
// `action` is what the tool does ("rewrites"), `manner` how (" in place").
void addRewrittenSystemFiles(const std::string& tool, const Words& files, const std::string& action,
                             const std::string& manner, Collector& into) {
    for (const auto& file : files) {
        if (isSystemPath(file)) {
            into.add(RiskReason::systemPathOverwrite, RiskLevel::destructive,
                     tool + " " + action + " the system file " + file + manner + ".");
        } else if (isRootLike(file)) {
            into.add(RiskReason::systemPathOverwrite, RiskLevel::destructive,
                     tool + " " + action + " every file under " + file + manner + ".");
        }
    }
}

// sed -i (or --in-place, with or without a backup suffix) writes its result back into its files.
void analyzeSed(const Words& args, Collector& into) {
    bool inPlace = false;
    bool scriptGiven = false;
    for (std::size_t index = 0; index < args.size(); ++index) {
        const std::string& arg = args[index];
        if (arg == "--") {
            break;
        }
        if (arg.starts_with("--in-place")) {
            inPlace = true;
        } else if (arg.starts_with("--expression") || arg.starts_with("--file")) {
            scriptGiven = true;
        } else if (isShortOption(arg)) {
            // Letters are read as getopt reads them: "i" takes the rest of the word as its suffix,
            // "e", "f" and "l" take the rest or the next word as their value.
            for (std::size_t letter = 1; letter < arg.size(); ++letter) {
                if (arg[letter] == 'i') {
                    inPlace = true;
                    break;
                }
                if (arg[letter] == 'e' || arg[letter] == 'f' || arg[letter] == 'l') {
                    scriptGiven = scriptGiven || arg[letter] != 'l';
                    break;
                }
            }
        }
    }
    if (!inPlace) {
        return;
    }
    Words files = operands(args, "efl", {"--expression", "--file", "--line-length"});
    if (!scriptGiven && !files.empty()) {
        files.erase(files.begin());
    }
    addRewrittenSystemFiles("sed -i", files, "rewrites", " in place", into);
}

// A size that can make the file shorter: zero, or one given relative to the current size that
// removes ("-"), caps ("<") or rounds down ("/").
bool shrinks(std::string_view size) {
    if (size.starts_with("-") || size.starts_with("<") || size.starts_with("/")) {
        return true;
    }
    const auto digits = size.find_first_not_of("0123456789");
    const std::string_view number = size.substr(0, digits);
    return !number.empty() && number.find_first_not_of('0') == std::string_view::npos;
}

void analyzeTruncate(const Words& args, Collector& into) {
    std::string size;
    for (std::size_t index = 0; index < args.size(); ++index) {
        const std::string& arg = args[index];
        const std::string next = index + 1 < args.size() ? args[index + 1] : std::string();
        if (arg == "-s" || arg == "--size") {
            size = next;
        } else if (arg.starts_with("--size=")) {
            size = arg.substr(7);
        } else if (arg.starts_with("-s") && !arg.starts_with("--")) {
            size = arg.substr(2);
        }
    }
    const Words files = operands(args, "sr", {"--size", "--reference"});
    addRewrittenSystemFiles("truncate", files, "resizes", " in place", into);
    if (!shrinks(size)) {
        return;
    }
    for (const auto& file : files) {
        if (!isSystemPath(file) && !isRootLike(file) && !isHarmlessDevice(file)) {
            into.add(RiskReason::fileOverwrite, RiskLevel::caution,
                     "truncate cuts " + file + " short; what lay past the new size is lost.");
        }
    }
}

void analyzeFallocate(const Words& args, Collector& into) {
    const Words files = operands(args, "lo", {"--length", "--offset"});
    addRewrittenSystemFiles("fallocate", files, "resizes or rewrites", " in place", into);
    // Allocating space leaves the contents as they are; these modes remove, zero or shift them.
    const bool changesContents =
        hasOption(args, "pczi", {"--punch-hole", "--collapse-range", "--zero-range", "--insert-range"});
    if (!changesContents) {
        return;
    }
    for (const auto& file : files) {
        if (!isSystemPath(file) && !isRootLike(file)) {
            into.add(RiskReason::fileOverwrite, RiskLevel::caution,
                     "fallocate discards or shifts part of the contents of " + file + ".");
        }
    }
}

// crontab -r removes every job of the user at once; installing /dev/null as the table does the same.
void analyzeCrontab(const Words& args, Collector& into) {
    const Words files = operands(args, "u", {});
    const bool removes = hasOption(args, "r", {"--remove"}) ||
                         std::find(files.begin(), files.end(), "/dev/null") != files.end();
    if (!removes) {
        return;
    }
    const bool asks = hasOption(args, "i", {});
    into.add(RiskReason::fileDeletion, asks ? RiskLevel::caution : RiskLevel::destructive,
             "crontab -r deletes all of the user's scheduled jobs; they cannot be restored.");
}

} // namespace

bool analyzeFileDamage(const std::string& name, const Words& args, Collector& into) {
    if (name == "sed") {
        analyzeSed(args, into);
    } else if (name == "truncate") {
        analyzeTruncate(args, into);
    } else if (name == "fallocate") {
        analyzeFallocate(args, into);
    } else if (name == "shred") {
        addRewrittenSystemFiles(name, operands(args, "ns", {"--iterations", "--size", "--random-source"}),
                                "overwrites", " with random data", into);
    } else if (name == "crontab") {
        analyzeCrontab(args, into);
    } else if (name == "secret-tool") {
        const auto verb = firstNonOption(args);
        if (verb != args.end() && *verb == "clear") {
            into.add(RiskReason::fileDeletion, RiskLevel::destructive,
                     "secret-tool clear deletes every keyring item that matches; they cannot be restored.");
        }
    } else {
        return false;
    }
    return true;
}

void analyzeMoveAway(const Words& args, Collector& into) {
    const bool targetGiven = hasOption(args, "t", {"--target-directory"});
    Words moved = operands(args, "tS", {"--target-directory", "--suffix"});
    if (!targetGiven && !moved.empty()) {
        moved.pop_back(); // the destination
    }
    for (const auto& source : moved) {
        if (isSystemPath(source) || isRootLike(source)) {
            into.add(RiskReason::systemPathOverwrite, RiskLevel::destructive,
                     "mv moves the system or home location " + source +
                         " away; what relies on it stops working.");
        }
    }
}

bool isStoredSecret(std::string_view path) {
    static constexpr std::array<std::string_view, 5> stores = {
        ".local/share/keyrings", ".password-store", ".gnupg/private-keys", "secring.gpg", "keychains/"};
    static constexpr std::array<std::string_view, 4> keyFiles = {"id_rsa", "id_ed25519", "id_ecdsa",
                                                                 "id_dsa"};
    const std::string lower = text::lowercased(path);
    std::string_view trimmed = lower;
    while (trimmed.size() > 1 && trimmed.ends_with('/')) {
        trimmed.remove_suffix(1);
    }
    const auto slash = trimmed.rfind('/');
    const std::string_view base = slash == std::string_view::npos ? trimmed : trimmed.substr(slash + 1);
    if (std::any_of(stores.begin(), stores.end(),
                    [&](std::string_view store) { return lower.find(store) != std::string::npos; })) {
        return true;
    }
    if (base == ".ssh" || base == ".gnupg" || (base == "*" && trimmed.ends_with(".ssh/*"))) {
        return true;
    }
    return !base.ends_with(".pub") &&
           std::any_of(keyFiles.begin(), keyFiles.end(),
                       [&](std::string_view key) { return base.starts_with(key); });
}

} // namespace ravlen::risk
