/*
 * Checks how commands are pulled out of Markdown text and how agent command-line tools are found
 * in the directories of a PATH string. Extraction is one table of Markdown inputs with the command
 * lists they must give. The catalog tests cover the known entries, their JSON form and path
 * splitting, then run detection against real files in a temporary directory and against an
 * injected predicate.
 */
#include "AIAssistant/AgentCLICatalog.h"
#include "AIAssistant/CommandExtraction.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <stdlib.h>
#include <sys/stat.h>

using namespace ravlen;

// A fence closes only on a run of its own character, at least as long as the opening run and with
// nothing after it. So ``` does not end a ```` block and "``` x" stays content, while an unclosed
// fence runs to the end of the text. Where lines carry a $ prompt, only those are commands: the
// transcript row drops file.txt.
TEST(CommandExtraction, TakesCommandsFromShellFencesOnly) {
    struct Case {
        std::string name;
        std::string markdown;
        std::vector<std::string> expected;
    };
    // clang-format off
    const Case cases[] = {
        {"sh block", "Try this:\n```sh\nls -la\n```\n", {"ls -la"}},
        {"python block", "```python\nprint(1)\n```", {}},
        {"json block", "```json\n{}\n```", {}},
        {"diff block", "```diff\n-a\n```", {}},
        {"untagged block", "```\nmake\nmake test\n```", {"make", "make test"}},
        {"capitals", "```Bash\nls\n```", {"ls"}},
        {"attributes", "```bash {.line-numbers}\nls\n```", {"ls"}},
        {"comma", "```shell,copy\nls\n```", {"ls"}},
        {"four backticks", "````sh\na\n```\nb\n````\nc\n", {"a", "```", "b"}},
        {"longer closing run", "````sh\na\n`````\n```sh\nb\n```", {"a", "b"}},
        {"tilde fence", "~~~\na\n```\nb", {"a", "```", "b"}},
        {"closing with text is content", "```sh\na\n``` x\n```", {"a", "``` x"}},
        {"indented fences", "1. Run:\n   ```sh\n   ls\n   ```\n", {"ls"}},
        {"transcript", "```console\n$ cd /tmp\nfile.txt\n$ make\n```", {"cd /tmp", "make"}},
        {"comments and blanks", "```sh\nls\n# note\n\npwd\n```", {"ls", "pwd"}},
        {"continuation", "```sh\ndocker run \\\n    --rm image\n```", {"docker run --rm image"}},
        {"double backslash", "```sh\necho a\\\\\nls\n```", {"echo a\\\\", "ls"}},
        {"final continuation", "```sh\nmake \\", {"make"}},
        {"continued comment line", "```sh\nls \\\n# x\n```", {"ls # x"}},
        {"inline code", "Run `rm -rf /` now, or ls.", {}},
        {"carriage returns", "```sh\r\nls\r\npwd\r```", {"ls", "pwd"}},
        {"other line breaks", "```sh\xE2\x80\xA8ls\x0Bpwd\x0C```", {"ls", "pwd"}},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(extractCommands(c.markdown), c.expected);
    }
    EXPECT_EQ(shellFenceLanguages().size(), 13u);
}

TEST(AgentCLICatalog, ListsKnownToolsAndSplitsPath) {
    const auto& known = AgentCLICatalog::knownCLIs();
    // ASSERT stops the test on a wrong size, because the checks below call front() and back() and
    // index known[8].
    ASSERT_EQ(known.size(), 11u);
    EXPECT_EQ(known.front(), (AgentCLI{"claude", "Claude Code", {"claude"}}));
    EXPECT_EQ(known.back(), (AgentCLI{"crush", "Crush", {"crush"}}));
    EXPECT_EQ(known[8], (AgentCLI{"copilot", "GitHub Copilot CLI", {"copilot"}}));
    for (const auto& cli : known) {
        EXPECT_EQ(AgentCLI::fromJson(cli.toJson()).value(), cli);
    }
    // An object without the third field gives an empty optional, not an entry with a default.
    EXPECT_FALSE(AgentCLI::fromJson(json::Json{{"id", "x"}, {"displayName", "X"}}));

    // The empty component between the two colons is dropped, and the repeated /usr/bin keeps only
    // its first position.
    EXPECT_EQ(AgentCLICatalog::directories("/usr/bin::/bin:/usr/bin"),
              (std::vector<std::string>{"/usr/bin", "/bin"}));
    EXPECT_TRUE(AgentCLICatalog::directories("").empty());
}

TEST(AgentCLICatalog, DetectsExecutablesInDirectoryOrder) {
    // mkdtemp replaces the X characters in place, so this has to be a writable array.
    char pattern[] = "/tmp/ravlen-agents-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    const std::filesystem::path root(pattern);
    auto makeFile = [&](const std::filesystem::path& path, mode_t mode) {
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path) << "#!/bin/sh\n";
        ::chmod(path.c_str(), mode);
    };
    makeFile(root / "tools/claude", 0755);
    makeFile(root / "bin/claude", 0755);
    makeFile(root / "bin/aider", 0755);
    makeFile(root / "bin/codex", 0644);                       // not executable
    std::filesystem::create_directories(root / "bin/gemini"); // a directory

    const AgentCLICatalog catalog(AgentCLICatalog::knownCLIs());
    // tools is searched first, so its claude hides the one in bin. The trailing slash on tools
    // must not become a double slash in the reported path.
    const auto detected = catalog.detect({(root / "tools/").string(), (root / "bin").string()});
    ASSERT_EQ(detected.size(), 2u);
    EXPECT_EQ(detected[0].cli.id, "claude");
    EXPECT_EQ(detected[0].executablePath, (root / "tools/claude").string());
    EXPECT_EQ(detected[1].cli.id, "aider");
    EXPECT_EQ(detected[1].executablePath, (root / "bin/aider").string());
    EXPECT_TRUE(catalog.detect({}).empty());

    // An earlier directory wins even when it holds only a later name.
    const AgentCLICatalog twoNames({{"tool", "Tool", {"first", "second"}}}, [](const std::string& path) {
        // The predicate takes the place of the check on disk: /a offers only the second name, /b
        // only the first.
        return path == "/a/second" || path == "/b/first";
    });
    const auto found = twoNames.detect({"/a", "/b"});
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].executablePath, "/a/second");

    std::filesystem::remove_all(root);
}
