/*
 * Checks how LaunchPlanner turns a LaunchRequest, a base environment and facts about the system
 * into the PTYLaunchConfiguration that PTYProcess::spawn takes. Most tests pass fixed facts, so
 * the expected shell, home, user and locale do not depend on the machine. One test reads the real
 * facts, and another starts the planned program and compares the environment it prints with the
 * plan. The last test covers equality and hashing of the requests themselves.
 */
#include "PTYProcess/LaunchPlanner.h"
#include "PTYProcess/PTYProcess.h"
#include "ProcessTestSupport.h"

#include <gtest/gtest.h>

#include <fstream>
#include <locale.h>
#include <unistd.h>
#include <unordered_set>

namespace ravlen {
namespace {

using LaunchPlanner::Environment;

// In order these are the default shell, the account's home, the login name and the default LANG,
// each with a value that is easy to recognise in a result.
const LaunchPlanner::SystemFacts facts{"/bin/zsh", "/home/account", "someone", "xx_XX.UTF-8"};

// Fixes everything the request tests do not vary: no requested directory, 80 by 24, and the facts
// above.
PTYLaunchConfiguration planWith(const LaunchRequest& request,
                                const Environment& base = {{"HOME", "/home/base"}},
                                const Environment& extra = {}) {
    return LaunchPlanner::plan(request, std::nullopt, 80, 24, "1.2.3", base, extra,
                               LaunchPlanner::isExistingDirectory, facts);
}

TEST(LaunchPlanner, BuildsExecutableArgumentsAndShellForEachKindOfRequest) {
    struct Case {
        std::string name;
        LaunchRequest request;
        std::string executable;
        std::vector<std::string> arguments;
        std::string shell;
    };
    // The first argument is the last part of the executable's path, with "-" in front for a login
    // shell: "/bin/zsh" gives "-zsh". A command line stays one argument after -c, so the pipe in
    // it is left for the shell to interpret. A program is run directly, and its SHELL is still the
    // default shell.
    const std::vector<Case> cases = {
        {"default login shell", LaunchRequest::shell(std::nullopt, true), "/bin/zsh", {"-zsh"}, "/bin/zsh"},
        {"chosen shell",
         LaunchRequest::shell("/usr/bin/fish", false),
         "/usr/bin/fish",
         {"fish"},
         "/usr/bin/fish"},
        {"command line",
         LaunchRequest::commandLine("ls -la | wc -l", "/opt/homebrew/bin/bash"),
         "/opt/homebrew/bin/bash",
         {"bash", "-l", "-i", "-c", "ls -la | wc -l"},
         "/opt/homebrew/bin/bash"},
        {"command line, default shell",
         LaunchRequest::commandLine("top", std::nullopt),
         "/bin/zsh",
         {"zsh", "-l", "-i", "-c", "top"},
         "/bin/zsh"},
        {"program",
         LaunchRequest::program("/usr/bin/ssh", {"-p", "2222"}),
         "/usr/bin/ssh",
         {"ssh", "-p", "2222"},
         "/bin/zsh"},
        {"relative shell is passed on for the spawn to refuse",
         LaunchRequest::shell("zsh", false),
         "zsh",
         {"zsh"},
         "zsh"},
    };
    for (const Case& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        const PTYLaunchConfiguration configuration = planWith(testCase.request);
        EXPECT_EQ(configuration.executable, testCase.executable);
        EXPECT_EQ(configuration.arguments, testCase.arguments);
        EXPECT_EQ(configuration.environment.at("SHELL"), testCase.shell);
    }
}

TEST(LaunchPlanner, StartsInTheRequestedDirectoryOnlyWhenItExists) {
    testing::TemporaryDirectory folder;
    const std::string existing = folder.path().string();
    const std::string file = (folder.path() / "file").string();
    // A path that exists but is a plain file must be turned down just like a missing one.
    std::ofstream(file) << "x";
    struct Case {
        std::optional<std::string> requested;
        Environment base;
        std::string expected;
    };
    // The order is the requested directory, then HOME from the base environment, then the
    // account's home. An empty request counts as absent. /home/base is expected although the test
    // never creates it, so the fallback is not held to the same check as the request.
    const std::vector<Case> cases = {
        {existing, {{"HOME", "/home/base"}}, existing},
        {existing + "/missing", {{"HOME", "/home/base"}}, "/home/base"},
        {file, {{"HOME", "/home/base"}}, "/home/base"},
        {std::nullopt, {{"HOME", "/home/base"}}, "/home/base"},
        {std::string(), {{"HOME", "/home/base"}}, "/home/base"},
        {existing + "/missing", {}, "/home/account"},
    };
    for (const Case& testCase : cases) {
        SCOPED_TRACE(testCase.requested.value_or("(absent)"));
        const auto configuration =
            LaunchPlanner::plan(LaunchRequest::shell(std::nullopt, false), testCase.requested, 80, 24, "1",
                                testCase.base, {}, LaunchPlanner::isExistingDirectory, facts);
        EXPECT_EQ(configuration.workingDirectory, testCase.expected);
    }
}

TEST(LaunchPlanner, ClampsTheSizeToTwoColumnsOneRowAndSixteenBits) {
    struct Case {
        int columns, rows;
        std::uint16_t expectedColumns, expectedRows;
    };
    // Both ends are clamped before the values are narrowed to 16 bits. A plain cast would turn
    // 70000 into 4464 and -5 into 65531.
    const std::vector<Case> cases = {
        {0, 0, 2, 1}, {-5, -5, 2, 1},   {2, 1, 2, 1},
        {3, 2, 3, 2}, {80, 24, 80, 24}, {70000, 70000, 65535, 65535},
    };
    for (const Case& testCase : cases) {
        SCOPED_TRACE(std::to_string(testCase.columns) + "x" + std::to_string(testCase.rows));
        const auto configuration =
            LaunchPlanner::plan(LaunchRequest::shell(std::nullopt, false), std::nullopt, testCase.columns,
                                testCase.rows, "1", {}, {}, LaunchPlanner::isExistingDirectory, facts);
        EXPECT_EQ(configuration.columns, testCase.expectedColumns);
        EXPECT_EQ(configuration.rows, testCase.expectedRows);
    }
}

TEST(LaunchPlanner, EnvironmentDropsTerminalVariablesAndFillsTheAccountsOwn) {
    // The entries from TERM to VTE_VERSION describe the terminal or session the app itself was
    // started from and would mislead a program in the new one. DISPLAY is kept, since programs
    // still need it to open windows.
    const Environment base = {
        {"TERM", "dumb"},
        {"PWD", "/somewhere"},
        {"OLDPWD", "/before"},
        {"SHLVL", "3"},
        {"_", "/usr/bin/app"},
        {"DYLD_INSERT_LIBRARIES", "x"},
        {"XPC_SERVICE_NAME", "x"},
        {"DESKTOP_STARTUP_ID", "id"},
        {"WINDOWID", "42"},
        {"VTE_VERSION", "7000"},
        {"KEEP", "kept"},
        {"DISPLAY", ":0"},
        {"HOME", ""},
    };
    // The whole map is compared, so a variable that slips through fails the test as surely as one
    // that is absent. USER, LOGNAME, PATH and LANG are filled in because the base has none of
    // them.
    const Environment expected = {
        {"KEEP", "kept"},
        {"DISPLAY", ":0"},
        {"HOME", ""}, // present, even empty, is kept
        {"TERM", "xterm-256color"},
        {"COLORTERM", "truecolor"},
        {"TERM_PROGRAM", "Ravlen"},
        {"TERM_PROGRAM_VERSION", "1.2.3"},
        {"SHELL", "/bin/fish"},
        {"USER", "someone"},
        {"LOGNAME", "someone"},
        {"PATH", "/usr/local/bin:/usr/bin:/bin:/usr/sbin:/sbin"},
        {"LANG", "xx_XX.UTF-8"},
    };
    EXPECT_EQ(LaunchPlanner::environment(base, "/bin/fish", "1.2.3", {}, facts), expected);
}

TEST(LaunchPlanner, EnvironmentLeavesAChosenLocaleAndLetsExtraVariablesWin) {
    struct Case {
        std::string name;
        Environment base;
        Environment extra;
        std::map<std::string, std::optional<std::string>> expected; // absent value: must not be set
    };
    // LANG is filled in only when none of LANG, LC_ALL and LC_CTYPE is present; adding it beside a
    // lone LC_CTYPE would also change the categories the user left alone. The extra variables are
    // applied last, so they replace even the TERM that the planner sets.
    const std::vector<Case> cases = {
        {"LC_ALL only", {{"LC_ALL", "de_DE.UTF-8"}}, {}, {{"LC_ALL", "de_DE.UTF-8"}, {"LANG", std::nullopt}}},
        {"LC_CTYPE only", {{"LC_CTYPE", "C.UTF-8"}}, {}, {{"LANG", std::nullopt}}},
        {"LANG kept", {{"LANG", "fr_FR.UTF-8"}}, {}, {{"LANG", "fr_FR.UTF-8"}}},
        {"no locale", {}, {}, {{"LANG", "xx_XX.UTF-8"}, {"HOME", "/home/account"}}},
        {"extra TERM replaces",
         {},
         {{"TERM", "vt100"}, {"RAVLEN_PANE", "1"}},
         {{"TERM", "vt100"}, {"RAVLEN_PANE", "1"}}},
        {"extra PATH replaces", {{"PATH", "/bin"}}, {{"PATH", "/opt/bin"}}, {{"PATH", "/opt/bin"}}},
    };
    for (const Case& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        const Environment result =
            LaunchPlanner::environment(testCase.base, "/bin/zsh", "1", testCase.extra, facts);
        // Only the listed names are checked here; other variables in the result are ignored.
        for (const auto& [name, value] : testCase.expected) {
            SCOPED_TRACE(name);
            if (value) {
                // at() throws on an absent key, so this check has to come first.
                ASSERT_TRUE(result.contains(name));
                EXPECT_EQ(result.at(name), *value);
            } else {
                EXPECT_FALSE(result.contains(name));
            }
        }
    }
}

TEST(LaunchPlanner, DefaultLangNeedsTwoLetterLanguageAndRegion) {
    struct Case {
        std::string localeName;
        std::string expected;
    };
    // Encoding and modifier are cut off and UTF-8 is put in their place: "de_DE@euro" becomes
    // "de_DE.UTF-8". A name without a region, or with a three-letter language as in "ast_ES",
    // falls back to en_US.
    const std::vector<Case> cases = {
        {"fr_CA.UTF-8", "fr_CA.UTF-8"}, {"de_DE@euro", "de_DE.UTF-8"},   {"pt_BR", "pt_BR.UTF-8"},
        {"en", "en_US.UTF-8"},          {"ast_ES.UTF-8", "en_US.UTF-8"}, {"C", "en_US.UTF-8"},
        {"C.UTF-8", "en_US.UTF-8"},     {"POSIX", "en_US.UTF-8"},        {"", "en_US.UTF-8"},
    };
    for (const Case& testCase : cases) {
        SCOPED_TRACE(testCase.localeName);
        EXPECT_EQ(LaunchPlanner::defaultLang(LocaleCodes::fromName(testCase.localeName)), testCase.expected);
    }
}

TEST(LaunchPlanner, TheSystemsFactsNameAnExecutableShellAndAnInstalledLocale) {
    const auto current = LaunchPlanner::SystemFacts::current();
    EXPECT_EQ(access(current.defaultShell.c_str(), X_OK), 0) << current.defaultShell;
    EXPECT_FALSE(current.loginName.empty());
    // newlocale returns null for a locale that is not installed, which makes it a test of the
    // name. The mask limits the check to the character type category.
    locale_t locale = newlocale(LC_CTYPE_MASK, current.defaultLang.c_str(), nullptr);
    EXPECT_NE(locale, nullptr) << current.defaultLang;
    // freelocale must not be given a null locale.
    if (locale != nullptr) {
        freelocale(locale);
    }
}

TEST(LaunchPlanner, PlannedProgramRunsWithExactlyThePlannedEnvironment) {
    testing::TemporaryDirectory folder;
    const Environment base = {
        {"TERM", "dumb"}, {"PWD", "/elsewhere"}, {"HOME", folder.path().string()}, {"KEEP", "kept"}};
    // /usr/bin/env without arguments prints its environment, one variable a line. No directory is
    // requested, so the program starts in the HOME of the base, which has to be a real folder
    // here.
    const auto configuration = LaunchPlanner::plan(LaunchRequest::program("/usr/bin/env", {}), std::nullopt,
                                                   0, 0, "9.9", base, {{"EXTRA", "1"}});
    EXPECT_EQ(configuration.workingDirectory, folder.path().string());
    EXPECT_FALSE(configuration.environment.contains("PWD"));

    testing::Recorder recorder;
    auto process = PTYProcess::spawn(configuration, recorder.outputHandler(), recorder.exitHandler());
    ASSERT_TRUE(process) << process.error().description();
    // All output is delivered before the exit, so the recorded text is complete once this returns.
    ASSERT_EQ(recorder.waitForExit(), PTYExitStatus::exited(0));
    Environment seen;
    for (const std::string& line : testing::terminalLines(recorder.output())) {
        // The split is at the first "=", so a value may contain more of them. A line without one
        // would be stored under its whole text and fail the comparison below.
        const std::size_t equals = line.find('=');
        seen[line.substr(0, equals)] = line.substr(equals + 1);
    }
    EXPECT_EQ(seen, configuration.environment);
    EXPECT_EQ(seen.at("TERM"), "xterm-256color");
    EXPECT_EQ(seen.at("TERM_PROGRAM_VERSION"), "9.9");
    EXPECT_EQ(seen.at("EXTRA"), "1");
}

TEST(LaunchRequest, EqualRequestsHashAlikeAndCasesDiffer) {
    // Neighbours differ in one detail, such as the login flag, a shell given or not, or one
    // argument, so an equality that skipped a field would merge two of them.
    const std::vector<LaunchRequest> distinct = {
        LaunchRequest::shell(std::nullopt, true),    LaunchRequest::shell(std::nullopt, false),
        LaunchRequest::shell("/bin/sh", false),      LaunchRequest::commandLine("ls", std::nullopt),
        LaunchRequest::commandLine("ls", "/bin/sh"), LaunchRequest::program("/bin/ls", {}),
        LaunchRequest::program("/bin/ls", {"-l"}),
    };
    std::unordered_set<LaunchRequest> set(distinct.begin(), distinct.end());
    // The set merges by equality, not by hash, so a mere hash collision would not lower this
    // count.
    EXPECT_EQ(set.size(), distinct.size());
    for (const LaunchRequest& request : distinct) {
        const LaunchRequest copy = request;
        EXPECT_EQ(copy, request);
        EXPECT_EQ(std::hash<LaunchRequest>{}(copy), std::hash<LaunchRequest>{}(request));
        EXPECT_TRUE(set.contains(copy));
    }
}

} // namespace
} // namespace ravlen
