// The displays as the offscreen platform describes them from a configuration file of two screens.
// Runs in its own process: the platform reads its screens once, when the application starts.

#include "AppCore/ScreenReader.h"
#include "AppCore/ScreenSpace.h"
#include "Support/Hash.h"

#include <QGuiApplication>
#include <QScreen>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <fstream>

namespace ravlen {
namespace {

// Works out the expected id separately from the reader: the upper half of the 64-bit hash is XORed
// into the lower half. A hash of 0x0000000100000003 would give 3 ^ 1 = 2.
std::uint32_t folded(std::string_view name) {
    const std::uint64_t hash = fnv1a64(name);
    return static_cast<std::uint32_t>(hash ^ (hash >> 32));
}

TEST(ScreenReader, DescribesEveryScreenPrimaryFirstInTheBottomLeftSpace) {
    // Both sizes are asserted, not just expected, because the lines below index the list.
    ASSERT_EQ(QGuiApplication::screens().size(), 2);
    const auto screens = ScreenReader::current();
    ASSERT_EQ(screens.size(), 2u);

    EXPECT_EQ(screens[0].name, "left");
    EXPECT_EQ(screens[0].id, folded("left"));
    EXPECT_TRUE(screens[0].isMain);
    EXPECT_EQ(screens[0].frame, (Rect{0, 0, 1920, 1080}));
    EXPECT_EQ(screens[0].visibleFrame, screens[0].frame);
    EXPECT_EQ(screens[0].scale, 1);

    // Top-aligned and taller than the primary screen: it reaches 360 points below the primary's bottom.
    EXPECT_EQ(screens[1].name, "right");
    EXPECT_EQ(screens[1].id, folded("right"));
    EXPECT_FALSE(screens[1].isMain);
    EXPECT_EQ(screens[1].frame, (Rect{1920, -360, 2560, 1440}));
    EXPECT_NE(screens[0].id, screens[1].id);
}

TEST(ScreenSpace, ConvertsBothWaysAroundThePrimaryScreensBottomEdge) {
    const QRect primary(0, 0, 1920, 1080);
    struct Case {
        QRect qt;
        Rect design;
    };
    // The design y is the primary's height less the Qt rectangle's lower edge: 1080 - (80 + 680) =
    // 320. A screen area above the primary has a negative y in Qt, and 1080 - (-200 + 200) = 1080
    // puts it right on the primary's top edge.
    const Case cases[] = {{QRect(100, 80, 1040, 680), Rect{100, 320, 1040, 680}},
                          {QRect(1920, 0, 2560, 1440), Rect{1920, -360, 2560, 1440}},
                          {QRect(0, -200, 800, 200), Rect{0, 1080, 800, 200}}};
    for (const Case& item : cases) {
        EXPECT_EQ(ScreenSpace::fromQt(item.qt, primary), item.design) << item.qt.x() << "," << item.qt.y();
        EXPECT_EQ(ScreenSpace::toQt(item.design, primary), item.qt) << item.qt.x() << "," << item.qt.y();
    }
    // A point has no height to take off: 1080 - 1070 = 10. Counting from QRect::bottom(), which is
    // 1079 here, would give 9.
    EXPECT_EQ(ScreenSpace::fromQt(QPoint(10, 1070), primary), (ScreenPoint{10, 10}));
}

} // namespace
} // namespace ravlen

int main(int argc, char** argv) {
    // Declared before the application, so the folder is removed only after the application is
    // gone.
    QTemporaryDir folder;
    const QString configuration = folder.filePath("screens.json");
    // The stream is a temporary: it is flushed and closed at the end of this statement, so the
    // file is complete before the platform reads it.
    std::ofstream(configuration.toStdString())
        << R"({"synchronousWindowSystemEvents": false, "windowFrameMargins": false, "screens": [
             {"name": "left", "x": 0, "y": 0, "width": 1920, "height": 1080, "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1},
             {"name": "right", "x": 1920, "y": 0, "width": 2560, "height": 1440, "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})";
    // Has to be set before the QGuiApplication is constructed, since that is when the platform is
    // chosen and loaded.
    qputenv("QT_QPA_PLATFORM", ("offscreen:configfile=" + configuration).toUtf8());
    QGuiApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
