#include "common/AppTestSupport.h"

#include "AppCore/ScreenReader.h"
#include "AppCore/ScreenSpace.h"

#include <QGuiApplication>
#include <QScreen>
#include <gtest/gtest.h>

namespace ravlen::testing {
namespace {

class TwoScreens : public ::testing::Test, public ModelFixture {};

// The screen a window's frame in the display space lands on once converted back to Qt's coordinates.
QString qtScreenOf(const Rect& frame) {
    const QRect onScreen = ScreenSpace::toQt(frame, ScreenSpace::primaryGeometry());
    const QScreen* screen = QGuiApplication::screenAt(onScreen.center());
    return screen ? screen->name() : QString();
}

TEST_F(TwoScreens, TheNextDisplayIsTheOtherQtScreenAndBack) {
    ASSERT_EQ(QGuiApplication::screens().size(), 2);
    environment.screens = [] { return ScreenReader::current(); };
    AppModel& model = makeModel();
    const auto described = ScreenReader::current();
    ASSERT_EQ(described.size(), 2u);
    EXPECT_TRUE(described[0].isMain);
    // The right screen hangs 280 points below the primary's bottom edge in the display space.
    EXPECT_EQ(described[1].frame, (Rect{1280, -280, 1920, 1080}));

    // The top-left quarter of the left screen.
    WindowState* window = model.windows().openWindow(
        std::vector<TabModel>{shellTab()}, std::nullopt, std::nullopt,
        Placement{Rect{0, 400, 640, 400}, described[0].id, PlacementReason::sameScreen});
    EXPECT_EQ(qtScreenOf(window->controller()->frame()), "Left");
    model.windows().moveWindowToNextScreen(*window);
    EXPECT_EQ(window->controller()->frame(), (Rect{1280, 260, 960, 540}));
    EXPECT_EQ(ScreenSpace::toQt(window->controller()->frame(), ScreenSpace::primaryGeometry()),
              QRect(1280, 0, 960, 540));
    EXPECT_EQ(qtScreenOf(window->controller()->frame()), "Right");
    model.windows().moveWindowToNextScreen(*window);
    EXPECT_EQ(window->controller()->frame(), (Rect{0, 400, 640, 400}));
    EXPECT_EQ(qtScreenOf(window->controller()->frame()), "Left");
}

} // namespace
} // namespace ravlen::testing
