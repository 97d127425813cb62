/*
 * Checks how launch settings are gathered and how folder paths travel to a running instance.
 * LaunchOptions::parse merges arguments with stored values and collects notes on what it could not
 * use, while readStored fetches those values from a file under XDG_CONFIG_HOME. The tests of
 * readStored point that variable at a temporary folder and put it back at their end, as it is
 * shared by the whole process. The SingleInstance tests cover its bus names and the conversion
 * between paths and file URIs, and need no bus.
 */
#include "App/LaunchOptions.h"
#include "App/SingleInstance.h"
#include "common/TemporaryDirectory.h"

#include <QFile>
#include <gtest/gtest.h>

#include <filesystem>
#include <sys/stat.h>

namespace ravlen {
namespace {

TEST(LaunchOptions, TheCommandLineWinsOverTheFileAndBooleansReadInThreeWordings) {
    struct Case {
        std::vector<std::string> arguments;
        std::map<std::string, std::string> stored;
        bool fresh;
        std::size_t notes;
    };
    // Case does not matter in the accepted words. An argument beats the file, so "no" turns off a
    // stored "true". A bad value, a missing value and an unknown option each leave fresh off and
    // add one note rather than stopping the launch.
    const Case cases[] = {
        {{"-RavlenFresh", "YES"}, {}, true, 0},
        {{"-RavlenFresh", "true"}, {}, true, 0},
        {{"-RavlenFresh", "1"}, {}, true, 0},
        {{"-RavlenFresh", "no"}, {{"RavlenFresh", "true"}}, false, 0},
        {{}, {{"RavlenFresh", "True"}}, true, 0},
        {{"-RavlenFresh", "maybe"}, {}, false, 1},
        {{"-RavlenFresh"}, {}, false, 1},
        {{"--bogus"}, {}, false, 1},
    };
    for (const Case& each : cases) {
        const LaunchOptions options = LaunchOptions::parse(each.arguments, each.stored, "/home/u");
        // The last argument names the failing case; back() must not be called on the empty list of
        // the file-only case.
        EXPECT_EQ(options.fresh, each.fresh) << (each.arguments.empty() ? "" : each.arguments.back());
        EXPECT_EQ(options.notes.size(), each.notes) << (each.arguments.empty() ? "" : each.arguments.back());
    }
}

// Read before any window: a FIFO in the file's place would hold the launch for ever.
TEST(LaunchOptions, TheStoredFileIsReadOnlyWhenItIsARegularFile) {
    test::TemporaryDirectory folder;
    // A null result means the variable was not set, which differs from set but empty; the end of
    // the test tells the two apart when restoring it.
    const QByteArray saved = qgetenv("XDG_CONFIG_HOME");
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(QString::fromStdString(folder.path().string())));
    const auto file = folder / "Ravlen" / "Ravlen.conf";

    folder.write("Ravlen/Ravlen.conf", "[General]\nRavlenFresh=YES\n");
    // Reading a regular file first proves that this is the path readStored uses, so the empty
    // result below comes from the FIFO and not from a wrong folder.
    EXPECT_EQ(LaunchOptions::readStored(), (std::map<std::string, std::string>{{"RavlenFresh", "YES"}}));
    std::filesystem::remove(file);
    // Opening a FIFO for reading normally blocks until a writer comes, and none does here, so a
    // plain open would hang the test.
    ASSERT_EQ(::mkfifo(file.c_str(), 0600), 0);
    EXPECT_TRUE(LaunchOptions::readStored().empty());
    EXPECT_EQ(std::filesystem::status(file).type(), std::filesystem::file_type::fifo);

    if (saved.isNull())
        qunsetenv("XDG_CONFIG_HOME");
    else
        qputenv("XDG_CONFIG_HOME", saved);
}

// Read before any window: a huge file would delay it or take all memory. Sparse files cost no disk.
TEST(LaunchOptions, AStoredFileLargerThanAStoreIsReportedOnStderrAndLeftInPlace) {
    test::TemporaryDirectory folder;
    const QByteArray saved = qgetenv("XDG_CONFIG_HOME");
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(QString::fromStdString(folder.path().string())));
    const auto file = folder.write("Ravlen/Ravlen.conf", "[General]\nRavlenFresh=YES\n");

    // One byte over the bound, 8388609, and 2 GiB. The cast comes before the shift because 2 << 30
    // does not fit a 32-bit int.
    for (const std::uintmax_t size : {(std::uintmax_t(8) << 20) + 1, std::uintmax_t(2) << 30}) {
        SCOPED_TRACE(size);
        // Growing the file keeps the valid setting at its start and adds zero bytes, so only the
        // size can be the reason for an empty result.
        std::filesystem::resize_file(file, size);
        ::testing::internal::CaptureStderr();
        EXPECT_TRUE(LaunchOptions::readStored().empty());
        EXPECT_EQ(
            ::testing::internal::GetCapturedStderr(),
            "ravlen: " + file.string() +
                " is larger than 8 MiB, so it was not read, and was left as it is. Defaults are in use.\n");
        EXPECT_EQ(std::filesystem::file_size(file), size);
    }
    // At the bound it is still read.
    std::filesystem::resize_file(file, std::uintmax_t(8) << 20);
    // At exactly 8388608 bytes the setting is found, and the zero bytes after it add no further
    // entry.
    EXPECT_EQ(LaunchOptions::readStored(), (std::map<std::string, std::string>{{"RavlenFresh", "YES"}}));

    if (saved.isNull())
        qunsetenv("XDG_CONFIG_HOME");
    else
        qputenv("XDG_CONFIG_HOME", saved);
}

TEST(LaunchOptions, FoldersDataFolderPresetAndRequests) {
    // "~" is resolved against the given home, so "~/rav" becomes /home/u/rav. Plain words are
    // folders until --open-folder-service, after which both go to serviceFolders. --new-window
    // takes no value, so the /tmp after it is still a folder. Relative paths and URIs are kept as
    // given here, and perform comes from the stored values.
    const LaunchOptions options =
        LaunchOptions::parse({"-RavlenDataDir", "~/rav", "-RavlenPreset", "grid6", "projects", "--new-window",
                              "/tmp", "--open-folder-service", "/etc/hosts", "file:///srv"},
                             {{"RavlenPerform", "newTab"}}, "/home/u");
    EXPECT_EQ(options.dataDir, "/home/u/rav");
    EXPECT_EQ(options.preset, "grid6");
    EXPECT_EQ(options.perform, "newTab");
    EXPECT_TRUE(options.newWindow);
    EXPECT_EQ(options.folders, (std::vector<std::string>{"projects", "/tmp"}));
    EXPECT_EQ(options.serviceFolders, (std::vector<std::string>{"/etc/hosts", "file:///srv"}));

    // An empty value counts as not given, rather than as a folder with an empty name.
    EXPECT_EQ(LaunchOptions::parse({"-RavlenDataDir", ""}, {}, "/home/u").dataDir, std::nullopt);
}

TEST(LaunchOptions, LaunchActionsTakeSlotsOnlyForActionsTheyName) {
    // Slots start at 800 and lie 600 apart. The empty and unknown names use none, so newTab gets
    // the second slot, 1400, and not the fourth.
    EXPECT_EQ(launchSteps("find,,bogus,newTab"), (std::vector<LaunchStep>{{"find", 800}, {"newTab", 1400}}));
    // Names are matched exactly: the leading space makes this one unknown.
    EXPECT_EQ(launchSteps(" newTab"), std::vector<LaunchStep>{});
    // The third action lands at 800 + 2 * 600 = 2000.
    EXPECT_EQ(launchSteps("newTab,splitRight,splitDown").back(), (LaunchStep{"splitDown", 2000}));
}

TEST(SingleInstance, BusNamesAndAcceptedPaths) {
    EXPECT_EQ(SingleInstance::busName("/home/u/.local/share/Ravlen", true), "org.ravlen.Ravlen");
    const QString other = SingleInstance::busName("/tmp/a", false);
    EXPECT_TRUE(other.startsWith("org.ravlen.Ravlen.Folder_")) << other.toStdString();
    // The name comes from the normalized path: "/tmp/x/../a" is "/tmp/a", so both spellings must
    // reach the same instance.
    EXPECT_EQ(other, SingleInstance::busName("/tmp/x/../a", false));
    EXPECT_NE(other, SingleInstance::busName("/tmp/b", false));

    struct Case {
        QString given;
        std::optional<std::string> path;
    };
    // Absolute paths pass as they are. File URIs are percent-decoded and may name no host or
    // localhost; another host, another scheme or a relative path gives nothing.
    const Case cases[] = {
        {"/srv/work", "/srv/work"},
        {"file:///srv/my%20work", "/srv/my work"},
        {"file://localhost/srv", "/srv"},
        {"relative/path", std::nullopt},
        {"file://elsewhere/srv", std::nullopt},
        {"http://example.invalid/srv", std::nullopt},
        {"rm -rf ~", std::nullopt},
    };
    for (const Case& each : cases)
        EXPECT_EQ(SingleInstance::localPath(each.given), each.path) << each.given.toStdString();
}

// A later launch hands its folders over the session bus, which carries UTF-8 only: the URI must carry a
// folder's bytes whatever they are, so 0xFF never arrives as U+FFFD, the name of a sibling folder.
TEST(SingleInstance, AFileURICarriesAPathsBytesToTheRunningInstance) {
    // The second path holds the real bytes of U+FFFD, the sibling that the first must not turn
    // into. "%41" must come back as three characters and not as "A", while "#" and "?" would
    // otherwise start a URI's fragment or query.
    const std::string paths[] = {
        "/p/\xff-repo",    "/p/\xef\xbf\xbd-repo", "/p/\x80\x81 two", "/p/caf\xc3\xa9",
        "/p/%41 not an A", "/p/a#b?c;d",           "/p/\x01\x1b[31m", "/",
    };
    for (const std::string& path : paths) {
        const QString uri = SingleInstance::fileURI(path);
        EXPECT_TRUE(uri.startsWith("file:///")) << uri.toStdString();
        const auto carried = SingleInstance::localPath(uri);
        ASSERT_TRUE(carried) << uri.toStdString();
        EXPECT_EQ(*carried, path) << uri.toStdString();
    }
    // A decoded zero byte would end the path early in system calls, turning this into "/p/a", so
    // the whole URI is refused.
    EXPECT_EQ(SingleInstance::localPath("file:///p/a%00b"), std::nullopt);
}

} // namespace
} // namespace ravlen
