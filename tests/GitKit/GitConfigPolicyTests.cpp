// Reading git's configuration listing, and what the runner makes of each key it lists.

#include "GitKit/GitConfigPolicy.h"
#include "common/CaseTable.h"

#include <gtest/gtest.h>

namespace ravlen {
namespace {

using namespace std::string_literals;
using gitconfig::ListedEntry;
using gitconfig::Overrides;

TEST(GitConfigListing, ReadsGitsOwnOutputAndNothingElse) {
    const std::string listing = "global\0file:/home/a/.gitconfig\0user.name\nAda Q\0"
                                "local\0file:.git/config\0filter.a.b=c.clean\ncat\nmore\0"
                                "local\0file:.git/config\0core.bare\0"
                                "command\0command line:\0core.fsmonitor\nfalse\0"s;
    const std::vector<ListedEntry> expected{
        {"global", "file:/home/a/.gitconfig", "user.name", "Ada Q"},
        {"local", "file:.git/config", "filter.a.b=c.clean", "cat\nmore"},
        {"local", "file:.git/config", "core.bare", std::nullopt},
        {"command", "command line:", "core.fsmonitor", "false"},
    };
    EXPECT_EQ(gitconfig::parseListing(listing), expected);
    EXPECT_EQ(gitconfig::parseListing(""), std::vector<ListedEntry>{});

    for (const std::string& broken : {
             "local\0file:.git/config\0core.bare\ntrue"s,       // cut before the last NUL
             "local\0file:.git/config\0"s,                      // an entry short of its key
             "elsewhere\0file:.git/config\0core.bare\ntrue\0"s, // a scope git does not print
             "local\0blob:HEAD:x\0core.bare\ntrue\0"s,          // an origin other than a file
             "local\0file:\0core.bare\ntrue\0"s,                // a file without a name
             "local\0file:.git/config\0bare\ntrue\0"s,          // a key without a section
             "local\0file:.git/config\0core.\ntrue\0"s,         // a key without a variable
             "local\0file:.git/config\0core x.bare\ntrue\0"s,   // a blank in the section
         }) {
        SCOPED_TRACE(broken);
        EXPECT_EQ(gitconfig::parseListing(broken), std::nullopt);
    }
}

TEST(GitConfigPolicy, KeysThatMayStartAProgramAreSwitchedOffOrRefused) {
    struct Case {
        std::string key;
        bool refused;
    };
    const Case cases[] = {
        // Switched off by the runner's own options.
        {"core.fsmonitor", false},
        {"core.pager", false},
        {"pager.log", false},
        {"diff.external", false},
        {"diff.evil.textconv", false},
        {"diff.evil.command", false},
        {"gpg.program", false},
        {"gpg.openpgp.program", false},
        {"gpg.ssh.defaultkeycommand", false},
        {"core.hookspath", false},
        // Used only by commands the runner never starts.
        {"credential.helper", false},
        {"credential.https://example.invalid.helper", false},
        {"core.editor", false},
        {"core.sshcommand", false},
        {"core.askpass", false},
        {"core.alternaterefscommand", false},
        {"uploadpack.packobjectshook", false},
        {"remote.origin.uploadpack", false},
        {"merge.ours.driver", false},
        {"difftool.x.cmd", false},
        {"alias.boom", false},
        {"sendemail.sendmailcmd", false},
        {"interactive.difffilter", false},
        // Keys whose names only look like programs.
        {"color.pager", false},
        {"diff.evil.cachetextconv", false},
        {"http.proxy", false},
        {"include.path", false},
        // Unknown keys shaped like programs.
        {"status.x.newcommand", true},
        {"core.futurehelper", true},
        {"log.externalprogram", true},
        {"fsmonitor.hook", true},
        {"core.fsmonitor.x.command", true},
        {"something.textconv", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        const auto verdict = gitconfig::judge({{"local", "file:/r/.git/config", c.key, "touch x"}});
        if (c.refused) {
            ASSERT_FALSE(verdict.ok());
            EXPECT_EQ(verdict.error(),
                      "the repository's file /r/.git/config sets " + c.key + ", which starts a program");
        } else {
            ASSERT_TRUE(verdict.ok()) << verdict.error();
            EXPECT_TRUE(verdict->empty());
        }
    }
    // The runner's own entries are not the repository's.
    EXPECT_TRUE(gitconfig::judge({{"command", "command line:", "status.x.newcommand", "x"}}).ok());
}

TEST(GitConfigPolicy, EveryFilterDriverListedIsSwitchedOff) {
    const std::vector<ListedEntry> entries{
        {"local", "file:.git/config", "filter.b.process", "x"},
        {"global", "file:/h/.gitconfig", "filter.a=b\"c.clean", "x"},
        {"local", "file:.git/x.cfg", "filter.dotted.name.smudge", "x"},
        {"local", "file:.git/x.cfg", "filter.b.required", std::nullopt},
        {"local", "file:.git/x.cfg", "filter.clean", "not a driver"},
        {"command", "command line:", "filter.ours.clean", ""},
    };
    Overrides expected;
    for (const char* name : {"a=b\"c", "b", "dotted.name"}) {
        for (const char* key : {"clean", "smudge", "process"})
            expected.emplace_back("filter."s + name + "." + key, "");
        expected.emplace_back("filter."s + name + ".required", "false");
    }
    EXPECT_EQ(gitconfig::judge(entries), expected);
}

// Hooks defined in the configuration run beside the hooks folder's, whatever core.hooksPath says: every name
// the listing sets anything under is disabled and loses its events.
TEST(GitConfigPolicy, EveryConfiguredHookListedIsSwitchedOff) {
    const std::vector<ListedEntry> entries{
        {"global", "file:/h/.gitconfig", "hook.lint.command", "x"},
        {"global", "file:/h/.gitconfig", "hook.lint.event", "pre-commit"},
        {"local", "file:.git/config", "hook.odd = name.event", "post-index-change"},
        {"local", "file:.git/config", "hook.post-index-change.jobs", "2"},
        {"local", "file:.git/config", "hook.jobs", "2"},
        {"command", "command line:", "hook.ours.command", "x"},
    };
    Overrides expected;
    for (const char* name : {"lint", "odd = name", "post-index-change"}) {
        expected.emplace_back("hook."s + name + ".enabled", "false");
        expected.emplace_back("hook."s + name + ".event", "");
    }
    EXPECT_EQ(gitconfig::judge(entries), expected);
}

// A key in a section git does not know is read by none of git's commands: set by the user or the system it
// leaves git on, set by the repository it is refused. Each refusal names the file and whose it is.
TEST(GitConfigPolicy, KeysGitDoesNotKnowAreLeftToTheUsersOwnFilesOnly) {
    const std::set<std::string> sections{"core", "status", "filter"};
    struct Case {
        std::string scope;
        std::string file;
        std::string key;
        bool gitCanTell;
        std::string refusal; // empty: git runs
    };
    const Case cases[] = {
        {"global", "/h/.gitconfig", "cinnabar.helper", true, ""},
        {"global", "/h/.config/git/config", "annex.freezecontent-command", true, ""},
        {"system", "/etc/gitconfig", "annex.freezecontent-command", true, ""},
        {"global", "/h/.gitconfig", "cinnabar.helper", false, "your file /h/.gitconfig"},
        {"system", "/etc/gitconfig", "cinnabar.helper", false, "the system's file /etc/gitconfig"},
        {"local", "/r/.git/config", "cinnabar.helper", true, "the repository's file /r/.git/config"},
        {"local", "/r/.git/included.cfg", "annex.freezecontent-command", true,
         "the repository's file /r/.git/included.cfg"},
        {"worktree", "/r/.git/config.worktree", "cinnabar.helper", true,
         "the repository's file /r/.git/config.worktree"},
        // A section git reads: an unknown key there may be one of a later git's.
        {"global", "/h/.gitconfig", "core.futurehelper", true, "your file /h/.gitconfig"},
        {"system", "/etc/gitconfig", "status.x.newcommand", true, "the system's file /etc/gitconfig"},
    };
    test::forEachCase(cases, [&](const Case& c) {
        int asked = 0;
        const gitconfig::KnownSections known = [&]() -> const std::set<std::string>* {
            ++asked;
            return c.gitCanTell ? &sections : nullptr;
        };
        const auto verdict = gitconfig::judge({{c.scope, "file:" + c.file, c.key, "x"}}, known);
        if (c.refusal.empty()) {
            ASSERT_TRUE(verdict.ok()) << verdict.error();
        } else {
            ASSERT_FALSE(verdict.ok());
            EXPECT_EQ(verdict.error(), c.refusal + " sets " + c.key + ", which starts a program");
        }
        EXPECT_LE(asked, 1);
    });
    // Only a key that would be refused makes anyone ask git.
    int asked = 0;
    const auto count = [&]() -> const std::set<std::string>* {
        ++asked;
        return &sections;
    };
    EXPECT_TRUE(gitconfig::judge({{"global", "file:/h/.gitconfig", "user.name", "Ada"},
                                  {"local", "file:.git/config", "filter.a.clean", "x"}},
                                 count)
                    .ok());
    EXPECT_EQ(asked, 0);
}

TEST(GitConfigPolicy, GitsOwnListOfKeysNamesItsSections) {
    const std::string help = "add.ignoreErrors\nalias.*\nbranch.<name>.remote\nColor.Diff.<slot>\n"
                             "includeIf.<condition>.path\n\n'git help config' for more information\n";
    EXPECT_EQ(gitconfig::sectionsFromHelp(help),
              (std::set<std::string>{"add", "alias", "branch", "color", "includeif"}));
    EXPECT_EQ(gitconfig::sectionsFromHelp(""), std::nullopt);
    EXPECT_EQ(gitconfig::sectionsFromHelp("usage: git help [--all]\n"), std::nullopt);
}

} // namespace
} // namespace ravlen
