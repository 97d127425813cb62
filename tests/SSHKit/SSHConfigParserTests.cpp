#include "SSHKit/SSHConfigParser.h"
#include "SSHKit/SSHWildcard.h"
#include "common/CaseTable.h"
#include "common/OpenWatch.h"
#include "common/TemporaryDirectory.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <fcntl.h>
#include <filesystem>
#include <future>
#include <glob.h>
#include <map>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace ravlen {
namespace {

using Strings = std::vector<std::string>;
const std::string home = "/home/u";

SSHConfigParser parserOver(std::map<std::string, std::string> files) {
    return {SSHConfigFileSystem::inMemory(std::move(files)), home, 16};
}

SSHConfig parseText(const std::string& text) {
    return parserOver({{home + "/.ssh/config", text}}).parseFile("~/.ssh/config");
}

TEST(SSHConfigParser, ResolvesTheDocumentedEdgeCases) {
    struct Case {
        std::string text;
        std::string alias;
        std::optional<std::string> user;
        std::optional<int> port = {};
        std::optional<bool> forwardAgent = {};
    };
    const Case cases[] = {
        {"Host (none)\nHost\nUser x\n", "web", {}},
        {"Host web\nUser alice\nHost *\nUser bob\n", "web", "alice"},
        {"User carol\nHost web\n", "web", "carol"},
        {"Match all\nUser x\n", "anything", "x"},
        {"Match ALL\nUser x\n", "anything", "x"},
        {"Match host web\nUser x\n", "web", {}},
        {"Match all extra\nUser x\n", "web", {}},
        {"Host * !web\nUser x\n", "web", {}},
        {"Host * !web\nUser x\n", "db", "x"},
        {"Host web\nPort 70000\nPort 2222\n", "web", {}, 2222},
        {"Host web\nPort abc\n", "web", {}, {}},
        {"Host web\nPort +22\n", "web", {}, 22},
        {"Host web\nPort -22\nPort 0\nPort 65535\n", "web", {}, 65535},
        {"Host web\nForwardAgent no\n", "web", {}, {}, false},
        {"Host web\nForwardAgent FALSE\n", "web", {}, {}, false},
        {"Host web\nForwardAgent ask\n", "web", {}, {}, true},
        {"Host web\nForwardAgent yes\n", "web", {}, {}, true},
        {"Host web\nForwardAgent no\nForwardAgent yes\n", "web", {}, {}, false},
        {"Host web\nUser \"a b\"\n", "web", "a b"},
        {"Host web\nUser 'it\\'s'\n", "web", "it's"},
        {"Host web\nUser a\\ b\n", "web", "a b"},
        {"Host web\nUser a\\tb\n", "web", "a\\tb"},
        {"Host web\nUser \"\"\n", "web", ""},
        {"Host web\nUser a#b # comment\n", "web", "a#b"},
        {"Host web\r\nUser crlf\r\n", "web", "crlf"},
        {"Host web\u2028User separated\u0085", "web", "separated"},
        {"Host web\n\u00A0 User=nbsp\n", "web", "nbsp"},
        {"Host web\nUser\nUser later\n", "web", "later"},
        {"Host w?b\nUser pattern\n", "web", "pattern"},
        {"Host \"web\"\nUser quoted\n", "web", "quoted"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text + " -> " + c.alias);
        const auto host = parseText(c.text).resolve(c.alias);
        EXPECT_EQ(host.user, c.user);
        EXPECT_EQ(host.port, c.port);
        EXPECT_EQ(host.forwardAgent, c.forwardAgent);
    }
}

TEST(SSHConfigParser, ListsConcreteAliasesOnceInOrder) {
    struct Case {
        std::string text;
        Strings aliases;
    };
    const Case cases[] = {
        {"\n   # only a comment\n", {}},
        {"Host web db\n", {"web", "db"}},
        {"Host web\nHost web\n", {"web"}},
        {"Host web*\nHost db?\nHost !bastion\nHost \"\"\n", {}},
        {"Host=a\nHost b c a\nMatch host d\n", {"a", "b", "c"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(parseText(c.text).aliases, c.aliases);
    }
}

TEST(SSHConfigParser, KeepsOnlyTheSixKeywordsAsDirectives) {
    const auto config = parseText(
        "Port 22 # comment\nHOSTNAME=h1\nhostname h1\nHostName = h1\nCiphers x\nIdentityFile ~/.ssh/id_a\n"
        "IdentityFile ~/.ssh/id_a\nProxyJump j1 j2\n");
    const SSHConfig::Condition always;
    const std::vector<SSHConfig::Directive> expected{
        {always, "port", {"22"}},
        {always, "hostname", {"h1"}},
        {always, "hostname", {"h1"}},
        {always, "hostname", {"h1"}},
        {always, "identityfile", {"~/.ssh/id_a"}},
        {always, "identityfile", {"~/.ssh/id_a"}},
        {always, "proxyjump", {"j1", "j2"}},
    };
    EXPECT_EQ(config.directives, expected);
    const auto host = config.resolve("any");
    EXPECT_EQ(host.hostName, "h1");
    EXPECT_EQ(host.identityFiles, Strings{"~/.ssh/id_a"}); // tilde kept as written
    EXPECT_EQ(host.proxyJump, "j1");
}

TEST(SSHConfigParser, SplitsKeywordsAndTokens) {
    for (const char* line : {"Host=a", "Host a", "Host = a", "  host\t=\ta"}) {
        SCOPED_TRACE(line);
        const auto split = SSHConfigParser::splitKeyword(line);
        ASSERT_TRUE(split.has_value());
        EXPECT_EQ(split->first, "host");
        EXPECT_EQ(split->second, "a");
    }
    for (const char* line : {"", "   ", "  # comment", "=value"}) {
        SCOPED_TRACE(line);
        EXPECT_FALSE(SSHConfigParser::splitKeyword(line).has_value());
    }
    EXPECT_EQ(SSHConfigParser::tokenize("a \"b c\" 'd\"e' \"unterminated x"),
              (Strings{"a", "b c", "d\"e", "unterminated x"}));
    EXPECT_EQ(SSHConfigParser::tokenize("a\\\\b \"q\\\"q\" ''"), (Strings{"a\\b", "q\"q", ""}));
}

TEST(SSHConfigParser, IncludesResolveAgainstTheTopLevelFolderAndEndTheirBlocks) {
    auto parser = parserOver({
        {home + "/.ssh/config", "Include conf.d/*\nUser top\n"},
        {home + "/.ssh/conf.d/b.conf", "Host b\nInclude extra\n"},
        {home + "/.ssh/conf.d/a.conf", "Host a\nUser from-a\n"},
        {home + "/.ssh/conf.d/sub/ignored.conf", "Host ignored\n"},
        {home + "/.ssh/extra", "Port 2200\n"},
    });
    const auto config = parser.parseFile("~/.ssh/config");
    EXPECT_EQ(config.aliases, (Strings{"a", "b"}));
    EXPECT_EQ(config.resolve("a").user, "from-a");
    EXPECT_EQ(config.resolve("b").port, 2200);  // conf.d/b.conf's relative Include found ~/.ssh/extra
    EXPECT_EQ(config.resolve("b").user, "top"); // "Host b" ended with its file
    EXPECT_EQ(config.resolve("zzz").user, "top");
}

TEST(SSHConfigParser, AnUnreadableTopLevelFileGivesAnEmptyConfiguration) {
    EXPECT_EQ(parserOver({}).parseFile("~/.ssh/config"), SSHConfig{});
    EXPECT_TRUE(parserOver({}).parseFile("~/.ssh/config").hosts().empty());
}

TEST(SSHConfigParser, SelfIncludeStopsAtTheDepthLimit) {
    auto reads = std::make_shared<std::atomic<int>>(0);
    auto memory = SSHConfigFileSystem::inMemory({{"/etc/loop", "Include /etc/loop\nIdentityFile k\n"}});
    SSHConfigFileSystem counting{[reads, memory](const std::string& path, std::size_t maximumBytes) {
                                     ++*reads;
                                     return memory.read(path, maximumBytes);
                                 },
                                 memory.glob};
    const auto config = SSHConfigParser{counting, home, 16}.parseFile("/etc/loop");
    EXPECT_EQ(reads->load(), 17);
    EXPECT_EQ(config.directives.size(), 17u);
}

// Includes that name files more than once would multiply the reads at every level (2^16 for a
// file including itself twice): the reads of one parse stop at the parser's file limit.
TEST(SSHConfigParser, IncludedFilesStopAtTheFileLimit) {
    struct Case {
        const char* name;
        std::map<std::string, std::string> files;
        int reads; // the top-level file (the first by name) included
    };
    const Case cases[] = {
        {"self twice", {{"/etc/loop", "Include /etc/loop /etc/loop\nUser u\n"}}, 257},
        {"pattern over both", {{"/etc/a", "Include /etc/?\n"}, {"/etc/b", "Include /etc/?\n"}}, 257},
        {"a few files", {{"/etc/a", "Include /etc/b /etc/b\n"}, {"/etc/b", "User u\n"}}, 3},
    };
    const Strings overTheLimit{"More than 256 files are included, so the rest were not read."};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto reads = std::make_shared<std::atomic<int>>(0);
        auto memory = SSHConfigFileSystem::inMemory(c.files);
        SSHConfigFileSystem counting{[reads, memory](const std::string& path, std::size_t maximumBytes) {
                                         ++*reads;
                                         return memory.read(path, maximumBytes);
                                     },
                                     memory.glob};
        const auto config = SSHConfigParser{counting, home, 16}.parseFile(c.files.begin()->first);
        EXPECT_EQ(reads->load(), c.reads);
        EXPECT_EQ(config.notes, c.reads > 256 ? overTheLimit : Strings{});
    }
}

// A 15 MiB file included 256 times would be 3.8 GB of settings: included bytes count at every
// inclusion, their total is bounded, and what was left out is named once. Sparse files cost no disk; the
// file read in full is kept small by a smaller bound.
TEST(SSHConfigParser, IncludedBytesStopAtTheirBoundAndWhatWasLeftOutIsNoted) {
    test::TemporaryDirectory folder;
    const std::string ssh = (folder / ".ssh").string();
    const auto part = folder.write(".ssh/part", "Host part\nUser from-part\n#");
    std::filesystem::resize_file(part, 40u << 10);
    const auto huge = folder.write(".ssh/huge", "Host huge\n");
    std::filesystem::resize_file(huge, std::uintmax_t(2) << 30);
    std::string top = "Include huge\nHost top\n";
    for (int index = 0; index < 255; ++index) // with huge, the 256 files an include may read
        top += "Include part\n";
    folder.write(".ssh/config", top + "User after\n");

    auto bytes = std::make_shared<std::atomic<std::size_t>>(0);
    const auto live = SSHConfigFileSystem::live();
    SSHConfigFileSystem counting{[bytes, live](const std::string& path, std::size_t maximumBytes) {
                                     auto text = live.read(path, maximumBytes);
                                     if (text)
                                         *bytes += text->size();
                                     return text;
                                 },
                                 live.glob};
    SSHConfigParser parser{counting, folder.path().string(), 16};
    parser.maxIncludedBytes = 64u << 10;
    const auto config = parser.parseFile("~/.ssh/config");
    EXPECT_EQ(bytes->load(), top.size() + 11 + (40u << 10)); // the top-level file, then part once
    EXPECT_EQ(config.aliases, (Strings{"top", "part"}));
    EXPECT_EQ(config.resolve("part").user, "from-part");
    EXPECT_EQ(config.resolve("top").user, "after"); // the lines after the includes still count
    EXPECT_EQ(config.notes, Strings{"The included files passed 65536 bytes in all, so these were not read: " +
                                    ssh + "/huge, " + ssh + "/part."});

    // The application's bound: 16 MiB for the included files together and for the top-level file.
    const SSHConfigParser standard{live, folder.path().string(), 16};
    EXPECT_EQ(standard.parseFile("~/.ssh/config").notes,
              Strings{"The included files passed 16 MiB in all, so these were not read: " + ssh + "/huge."});
    std::filesystem::resize_file(folder / ".ssh/config", (16u << 20) + 1);
    const auto tooLarge = standard.parseFile("~/.ssh/config");
    EXPECT_TRUE(tooLarge.aliases.empty());
    EXPECT_EQ(tooLarge.notes, Strings{ssh + "/config is larger than 16 MiB, so it was not read."});
}

// An Include pattern can reach far more of the file system than it matches (/*/*/*/*/*/*/*/* walks all
// of it): each expansion, and all of a parse's together, stop at a bound of folder entries; what a
// stopped expansion matched is still read, in order, and the notes name the patterns.
TEST(SSHConfigParser, IncludeExpansionsStopAtTheirBoundsAndWhatWasLeftOutIsNoted) {
    test::TemporaryDirectory folder;
    const std::string ssh = (folder / ".ssh").string();
    for (const std::string name : {"b", "a", "c"})
        folder.write(".ssh/conf.d/" + name, "Host conf-" + name + "\n");
    auto writeHosts = [&](const std::string& kind, int count) {
        for (int index = 0; index < count; ++index) {
            const std::string name = kind + "-" + std::string(index < 10 ? "0" : "") + std::to_string(index);
            folder.write(".ssh/" + kind + "/" + name, "Host " + name + "\n");
        }
    };
    writeHosts("many", 40);
    writeHosts("wide", 10);
    writeHosts("after", 1);
    folder.write(".ssh/plain", "Host plain\n");
    folder.write(".ssh/config",
                 "Include conf.d/* many/*\nInclude wide/* after/*\nInclude plain\nHost top\nUser last\n");
    SSHConfigParser parser{SSHConfigFileSystem::live(), folder.path().string(), 16};
    // conf.d/* takes its 5 entries; many/* stops at its own 12; the 3 left in all stop wide/*, and
    // after/* gets none.
    parser.maxGlobEntriesPerInclude = 12;
    parser.maxGlobEntries = 20;
    const auto config = parser.parseFile("~/.ssh/config");

    auto run = [&](const std::string& kind) {
        Strings names;
        for (const std::string& alias : config.aliases) {
            if (alias.starts_with(kind + "-"))
                names.push_back(alias);
        }
        return names;
    };
    const Strings many = run("many");
    const Strings wide = run("wide");
    EXPECT_FALSE(many.empty());
    EXPECT_LE(many.size(), 12u); // at most one for each entry looked at, "." and ".." among them
    EXPECT_TRUE(std::is_sorted(many.begin(), many.end())) << testing::PrintToString(many);
    EXPECT_LE(wide.size(), 3u);
    EXPECT_TRUE(std::is_sorted(wide.begin(), wide.end())) << testing::PrintToString(wide);
    Strings expected{"conf-a", "conf-b", "conf-c"};
    expected.insert(expected.end(), many.begin(), many.end());
    expected.insert(expected.end(), wide.begin(), wide.end());
    expected.insert(expected.end(), {"plain", "top"});
    EXPECT_EQ(config.aliases, expected);
    EXPECT_EQ(config.resolve("top").user, "last");
    EXPECT_EQ(
        config.notes,
        (Strings{"These Include patterns passed 12 folder entries each, so they were not searched in full: " +
                     ssh + "/many/*.",
                 "The Include patterns passed 20 folder entries in all, so these were not searched in "
                 "full: " +
                     ssh + "/wide/*, " + ssh + "/after/*."}));
}

// The application's bounds, over files in memory: 20000 entries for each pattern and 50000 for all,
// so the third expansion of a folder of 20001 files stops at the 10000 left.
TEST(SSHConfigParser, IncludeExpansionsStopAtTheApplicationsBounds) {
    std::map<std::string, std::string> files{
        {home + "/.ssh/config", "Include /d/*\nInclude /d/*\nInclude /d/*\nHost top\n"}};
    for (int index = 0; index < 20001; ++index) {
        const std::string name = std::to_string(index);
        files["/d/" + std::string(5 - name.size(), '0') + name] = "";
    }
    const auto config = parserOver(std::move(files)).parseFile("~/.ssh/config");
    EXPECT_EQ(config.aliases, Strings{"top"});
    EXPECT_EQ(
        config.notes,
        (Strings{"More than 256 files are included, so the rest were not read.",
                 "These Include patterns passed 20000 folder entries each, so they were not searched in "
                 "full: /d/*.",
                 "The Include patterns passed 50000 folder entries in all, so these were not searched in "
                 "full: /d/*."}));
}

TEST(SSHWildcard, MatchesStarsAndQuestionMarks) {
    struct Case {
        std::string pattern;
        std::string text;
        bool matches;
    };
    const Case cases[] = {
        {"*", "", true},
        {"*", "anything", true},
        {"a*b", "ab", true},
        {"a*b", "axxb", true},
        {"a*b", "axxbc", false},
        {"?", "", false},
        {"?", "x", true},
        {"A", "a", false},
        {"", "", true},
        {"", "a", false},
        {"*.example", "web.example", true},
        {"w?b*", "web01", true},
        {"?", "e\u0301", true}, // one user-perceived character
        {"a**b", "ab", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pattern + " ~ " + c.text);
        EXPECT_EQ(SSHWildcard::matches(c.pattern, c.text), c.matches);
    }
}

// A read whose answer will be dropped stops where it is once asked to: a refresh clicked again and again
// reads the file once more, not once for every click.
TEST(SSHConfigParser, AStoppedParseEndsAtTheNextLine) {
    const std::map<std::string, std::string> files{
        {home + "/.ssh/config", "Host a\n  User ua\nInclude more\nHost b\n"},
        {home + "/.ssh/more", "Host c\n"}};
    SSHConfigParser parser{SSHConfigFileSystem::inMemory(files), home, 16};
    EXPECT_EQ(parser.parseFile("~/.ssh/config").aliases, (Strings{"a", "c", "b"}));
    std::stop_source stop;
    stop.request_stop();
    parser.stop = stop.get_token();
    EXPECT_EQ(parser.parseFile("~/.ssh/config").aliases, Strings{});
}

// Host patterns, as ssh matches them: over bytes, each piece between stars at its leftmost place.
TEST(SSHWildcard, HostPatternsMatchByteByByte) {
    struct Case {
        std::string pattern;
        std::string input;
        bool matches;
    };
    const Case cases[] = {
        {"*", "", true},
        {"*", "anything", true},
        {"a*b", "ab", true},
        {"a*b", "axxb", true},
        {"a*b", "axxbc", false},
        {"?", "", false},
        {"?", "x", true},
        {"A", "a", false},
        {"", "", true},
        {"", "a", false},
        {"a**b", "ab", true},
        {"*.example", "web.example", true},
        {"w?b*", "web01", true},
        {"*x1y*", "ax1yb", true},
        {"*x1y*", "ax1b", false},
        {"*ab*ab*", "abab", true},
        {"*ab*ab*", "aba", false},
        {"*a?c*", "xxabdabc", true},
        {"*a?c*", "abdc", false},
        {"a*a", "a", false},
        {"*a?*b", "aab", true},
        {"?\u00e9", "x\u00e9", true},
        {"??\u00e9", "x\u00e9", false},
        {"?", "\u00e9", false},
        {"??", "\u00e9", true},
        {"?", "e\u0301", false},
        {"e*", "e\u0301", true},
        {"*\u0301", "e\u0301", true},
        {"*??*", "\u00e9", true},
        {"*???*", "\u00e9", false},
    };
    test::forEachCase(cases, [](const Case& c) {
        EXPECT_EQ(SSHWildcard::matchesBytes(c.pattern, c.input), c.matches) << c.pattern;
    });
}

TEST(SSHConfigFileSystem, LiveReadsIncludesInByteOrderAndOnlyRegularUtf8Files) {
    test::TemporaryDirectory folder;
    const std::string ssh = (folder / ".ssh").string();
    folder.write(".ssh/config", "Include conf.d/*\nInclude fifo device folder bad\n");
    folder.write(".ssh/conf.d/b", "Host b-upper\n");
    folder.write(".ssh/conf.d/B", "Host B-lower\n");
    folder.write(".ssh/conf.d/_", "Host underscore\n");
    folder.write(".ssh/conf.d/a", "Host a\n");
    folder.write(".ssh/conf.d/.hidden", "Host hidden\n");
    folder.write(".ssh/bad", "Host bad\xff\n");
    std::filesystem::create_directories(folder / ".ssh/folder");
    ASSERT_EQ(::mkfifo((folder / ".ssh/fifo").c_str(), 0600), 0);
    ASSERT_EQ(::symlink("/dev/zero", (folder / ".ssh/device").c_str()), 0);

    const auto config =
        SSHConfigParser{SSHConfigFileSystem::live(), folder.path().string(), 16}.parseFile("~/.ssh/config");
    // Byte order puts upper case before "_" before lower case, whatever the locale's collation.
    EXPECT_EQ(config.aliases, (Strings{"B-lower", "underscore", "a", "b-upper"}));

    const auto live = SSHConfigFileSystem::live();
    EXPECT_FALSE(live.read(ssh + "/fifo", 1000).ok());
    EXPECT_FALSE(live.read(ssh + "/missing", 1000).ok());
    EXPECT_TRUE(live.glob(ssh + "/nothing*", 100).paths.empty());
    EXPECT_EQ(live.glob(ssh + "/conf.d/.h*", 100).paths, Strings{ssh + "/conf.d/.hidden"});
}

// Parses the file on another thread and waits at most a few seconds: a reader that opened a FIFO
// without O_NONBLOCK would wait there for a writer, so the FIFOs are then opened for writing once,
// which lets it go, and the test fails instead of hanging.
SSHConfig parsedWithin(const SSHConfigParser& parser, const std::string& path,
                       const std::vector<std::filesystem::path>& fifos) {
    auto parsing = std::async(std::launch::async, [&] { return parser.parseFile(path); });
    if (parsing.wait_for(std::chrono::seconds(10)) != std::future_status::ready) {
        ADD_FAILURE() << "the read waited on a FIFO";
        for (int round = 0;
             round < 100 && parsing.wait_for(std::chrono::milliseconds(50)) != std::future_status::ready;
             ++round) {
            for (const auto& fifo : fifos)
                ::close(::open(fifo.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC));
        }
    }
    return parsing.get();
}

// `Include /dev/*` must not open /dev/ptmx (a new terminal each time) or any other device: a path's
// kind is looked at first, links followed as ssh follows them, and only regular files are opened. ssh
// would open them and wait on a FIFO or stop at a device's permissions, so the skipped ones are noted;
// a folder ssh reads as empty without a word, and so does this reader.
TEST(SSHConfigFileSystem, LiveNeverOpensWhatIsNotARegularFileAndNotesWhatItSkipped) {
    test::TemporaryDirectory folder;
    const std::string ssh = (folder / ".ssh").string();
    folder.write(".ssh/config", "Include conf.d/*\nInclude /dev/null\nHost top\n");
    folder.write(".ssh/conf.d/a", "Host a\n");
    folder.write(".ssh/conf.d/z", "Host z\n");
    std::filesystem::create_directories(folder / ".ssh/conf.d/folder");
    ASSERT_EQ(::mkfifo((folder / ".ssh/conf.d/fifo").c_str(), 0600), 0);
    ASSERT_EQ(::symlink("/dev/ptmx", (folder / ".ssh/conf.d/ptmx").c_str()), 0);
    ASSERT_EQ(::symlink("fifo", (folder / ".ssh/conf.d/to-fifo").c_str()), 0);
    ASSERT_EQ(::mkfifo((folder / ".ssh/fifo-config").c_str(), 0600), 0);
    const SSHConfigParser parser{SSHConfigFileSystem::live(), folder.path().string(), 16};

    struct Case {
        std::string file;
        Strings aliases;
        Strings notes;
    };
    const Case cases[] = {
        {"~/.ssh/config",
         {"a", "z", "top"},
         {"These included paths are not regular files, so they were not read: " + ssh + "/conf.d/fifo, " +
          ssh + "/conf.d/ptmx, " + ssh + "/conf.d/to-fifo and 1 more."}},
        {"~/.ssh/fifo-config", {}, {ssh + "/fifo-config is not a regular file, so it was not read."}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        test::OpenWatch included(folder / ".ssh/conf.d");
        test::OpenWatch top(folder / ".ssh");
        ASSERT_TRUE(included.ready() && top.ready());
        const SSHConfig config =
            parsedWithin(parser, c.file, {folder / ".ssh/conf.d/fifo", folder / ".ssh/fifo-config"});
        EXPECT_EQ(config.aliases, c.aliases);
        EXPECT_EQ(config.notes, c.notes);
        const auto openedInside = included.opened();
        const auto openedAtTop = top.opened();
        EXPECT_FALSE(openedInside.contains("fifo")) << "the included FIFO was opened";
        EXPECT_FALSE(openedAtTop.contains("fifo-config")) << "the top-level FIFO was opened";
    }
    EXPECT_EQ(SSHConfigFileSystem::live().read("/dev/null", 100).error(),
              SSHConfigFileSystem::Unread::notRegularFile);
    EXPECT_EQ(SSHConfigFileSystem::live().read(ssh + "/conf.d/folder", 100).error(),
              SSHConfigFileSystem::Unread::unreadable);
}

// The live expansion counts glob(3)'s folder listings and look-ups but must match exactly what glob(3)
// matches, in byte order: hidden names only by a leading ".", brackets, escapes, links, no tilde.
TEST(SSHConfigFileSystem, LiveGlobMatchesWhatGlobMatches) {
    test::TemporaryDirectory folder;
    for (const char* name :
         {"a", "b", "B", "_x", "a*b", "[x]", "space name", "été", ".hidden", ".hidden-folder/x", "dir/one",
          "dir/two", "dir/.h", "dir2/one", "sub/deeper/file", "~/home-like"})
        folder.write(name, "");
    std::filesystem::create_directory_symlink(folder / "dir", folder / "link");
    std::filesystem::create_symlink(folder / "missing", folder / "dangling");
    const std::string patterns[] = {
        "*",        ".*",         "?",     "[ab]", "[!a]*",  "[^a]*",  "[[:upper:]]*", "a\\*b",      "\\[x]",
        "[x]",      "*/one",      "*/*",   "*/",   "d*/.*",  "link/*", "dangling*",    "*/deeper/*", "~/*",
        "nothing*", "sub/*/file", "dir/[", "é*",   "space*", "*/.*/x", "*[",           "d?r*/o*"};
    const auto live = SSHConfigFileSystem::live();
    for (const std::string& relative : patterns) {
        const std::string pattern = folder.path().string() + "/" + relative;
        SCOPED_TRACE(relative);
        glob_t found{};
        Strings expected;
        if (::glob(pattern.c_str(), 0, nullptr, &found) == 0)
            expected.assign(found.gl_pathv, found.gl_pathv + found.gl_pathc);
        ::globfree(&found);
        std::sort(expected.begin(), expected.end());
        const auto expansion = live.glob(pattern, 1000);
        EXPECT_EQ(expansion.paths, expected);
        EXPECT_FALSE(expansion.stopped);
    }
}

// Both file systems stop an expansion at the entries they are given and keep what they matched; a
// pattern through links back to their own folder reaches millions of paths from ten entries.
TEST(SSHConfigFileSystem, ExpansionsStopAtTheirBoundAndKeepWhatTheyMatched) {
    test::TemporaryDirectory folder;
    std::map<std::string, std::string> files;
    Strings all;
    for (int index = 0; index < 40; ++index) {
        const std::string name = "many/f" + std::string(index < 10 ? "0" : "") + std::to_string(index);
        all.push_back(folder.write(name, "").string());
        files[all.back()] = "";
    }
    std::filesystem::create_directory(folder / "loops");
    for (int index = 0; index < 10; ++index)
        std::filesystem::create_directory_symlink(".", folder / "loops" / std::to_string(index));
    struct Case {
        const char* name;
        SSHConfigFileSystem fileSystem;
    };
    const Case cases[] = {{"live", SSHConfigFileSystem::live()},
                          {"in memory", SSHConfigFileSystem::inMemory(files)}};
    const std::string many = folder.path().string() + "/many/*";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto whole = c.fileSystem.glob(many, 1000);
        EXPECT_EQ(whole.paths, all);
        EXPECT_FALSE(whole.stopped);
        EXPECT_LE(whole.entriesVisited, 1000u);
        EXPECT_GE(whole.entriesVisited, all.size());

        const auto cut = c.fileSystem.glob(many, 12);
        EXPECT_TRUE(cut.stopped);
        EXPECT_EQ(cut.entriesVisited, 12u);
        EXPECT_FALSE(cut.paths.empty());
        EXPECT_LE(cut.paths.size(), 12u);
        EXPECT_TRUE(std::is_sorted(cut.paths.begin(), cut.paths.end()));
        EXPECT_TRUE(std::includes(all.begin(), all.end(), cut.paths.begin(), cut.paths.end()));
    }
    // The map lists a folder in byte order, so what it keeps is the first of the matches.
    EXPECT_EQ(cases[1].fileSystem.glob(many, 12).paths, Strings(all.begin(), all.begin() + 12));

    const auto deep =
        SSHConfigFileSystem::live().glob(folder.path().string() + "/loops/*/*/*/*/*/*/*/*", 5000);
    EXPECT_TRUE(deep.stopped);
    EXPECT_EQ(deep.entriesVisited, 5000u);
}

} // namespace
} // namespace ravlen
