/*
 * Checks where windows end up when they are moved between displays or a display goes away, and how
 * the terminal's cell is measured from the font. The window tests fill the fixture's list of
 * screens, build a model, open windows at given frames and read the resulting frames back from the
 * window controllers. Replacing that list under a living model plays the part of a display change.
 * Opening a window schedules an autosave, so a test that checks for one first advances the clock
 * to let it pass.
 */
#include "common/PaneModelSupport.h"

#include "WindowManager/PlacementEngine.h"

#include <QFontMetricsF>
#include <gtest/gtest.h>

namespace ravlen::testing {
namespace {

class Screens : public ::testing::Test, public ModelFixture {};

// The three displays stand side by side with their bottom edges at y = 0: x runs from 0 to 1440,
// on to 4000 and on to 5920. The y axis points up.
const ScreenDescriptor laptop(1, "Laptop", Rect{0, 0, 1440, 900}, 2, true);
const ScreenDescriptor wide(2, "Wide", Rect{1440, 0, 2560, 1440}, 1, false);
const ScreenDescriptor third(3, "Third", Rect{4000, 0, 1920, 1080}, 1, false);

// Opens a window with one shell tab at exactly this frame. The screen number is passed on as
// given, even where the frame lies on another display.
WindowState* windowAt(AppModel& model, const Rect& frame, std::uint32_t screen) {
    return model.windows().openWindow(std::vector<TabModel>{shellTab()}, std::nullopt, std::nullopt,
                                      Placement{frame, screen, PlacementReason::sameScreen});
}

TEST_F(Screens, AWindowKeepsItsRelativePlaceOnAnotherDisplay) {
    screens = {laptop, wide};
    AppModel& model = makeModel();
    struct Case {
        const char* name;
        Rect frame;
        std::uint32_t target;
        Rect expected;
    };
    // Place and size scale with the display. The quarter starts at half the laptop's height, so y
    // = 1440 * 450 / 900 = 720 and the size doubles in proportion to 1280 by 720. On the way back,
    // x = (2720 - 1440) / 2560 * 1440 = 720. No display has the id 9, so that window stays put.
    const Case cases[] = {
        {"the top-left quarter of a 1440-wide display", Rect{0, 450, 720, 450}, 2,
         Rect{1440, 720, 1280, 720}},
        {"the right half back to the laptop", Rect{2720, 0, 1280, 1440}, 1, Rect{720, 0, 720, 900}},
        {"an unknown display", Rect{0, 450, 720, 450}, 9, Rect{0, 450, 720, 450}},
    };
    for (const Case& item : cases) {
        // Opened with screen 1 in each row, though the second frame lies on the wide display: the
        // move has to go by the frame.
        WindowState* window = windowAt(model, item.frame, 1);
        scheduler.advance(std::chrono::seconds(1));
        model.windows().moveWindow(*window, item.target);
        EXPECT_EQ(window->controller()->frame(), item.expected) << item.name;
        // A move that changes nothing must not schedule a save either.
        EXPECT_EQ(model.windows().autosaveScheduled(), item.frame != item.expected) << item.name;
    }
    EXPECT_EQ(controllers.front()->animated, true);

    // Hidden windows move at once.
    controllers.clear();
    // Set before the second model is made. The controllers were cleared so that front() is this
    // model's window.
    environment.showsWindows = false;
    AppModel& hidden = makeModel();
    WindowState* window = windowAt(hidden, Rect{0, 450, 720, 450}, 1);
    hidden.windows().moveWindow(*window, 2);
    EXPECT_EQ(controllers.front()->animated, false);
}

TEST_F(Screens, TheNextDisplayCyclesThroughEveryDisplay) {
    screens = {laptop};
    AppModel& model = makeModel();
    WindowState* window = windowAt(model, Rect{100, 100, 600, 400}, 1);
    // With a single display the next one is the same one, and the frame must not change.
    model.windows().moveWindowToNextScreen(*window);
    EXPECT_EQ(window->controller()->frame(), (Rect{100, 100, 600, 400}));

    screens = {laptop, wide, third};
    std::vector<std::uint32_t> visited;
    for (int step = 0; step < 3; ++step) {
        model.windows().moveWindowToNextScreen(*window);
        // Finds the display from the frame itself, so the test sees where the window really went.
        // Each stop has to lie on a display, or there is no id to read.
        visited.push_back(PlacementEngine::screenContaining(window->controller()->frame(), screens)->id);
    }
    // The window starts on display 1, so the third step wraps round to it.
    EXPECT_EQ(visited, (std::vector<std::uint32_t>{2, 3, 1}));
}

TEST_F(Screens, RescuedWindowsAreAnnouncedOnlyWhenTheDisplaysChanged) {
    struct Case {
        const char* name;
        std::vector<ScreenDescriptor> before;
        std::vector<ScreenDescriptor> after;
        std::vector<Rect> frames;
        std::size_t rescued;
        std::optional<std::string> banner;
    };
    const Rect onWide{2000, 300, 800, 600};
    const Rect alsoOnWide{2400, 500, 800, 600};
    const Rect onLaptop{100, 100, 800, 600};
    // The last row separates the two conditions: a window out of reach is brought back even though
    // the list is the same, but without a banner.
    const Case cases[] = {
        {"two windows on an unplugged display",
         {laptop, wide},
         {laptop},
         {onLaptop, onWide, alsoOnWide},
         2,
         "2 windows moved back on screen after a display change."},
        {"one window on an unplugged display",
         {laptop, wide},
         {laptop},
         {onLaptop, onWide},
         1,
         "1 window moved back on screen after a display change."},
        {"an unchanged list", {laptop}, {laptop}, {onLaptop}, 0, std::nullopt},
        {"an unchanged list with a window out of reach",
         {laptop},
         {laptop},
         {onLaptop, onWide},
         1,
         std::nullopt},
    };
    for (const Case& item : cases) {
        screens = item.before;
        controllers.clear();
        AppModel& model = makeModel();
        auto quick = std::make_unique<CountingQuickTerminal>(std::vector<TabModel>{});
        // The model takes ownership below; this pointer stays for reading the counter.
        CountingQuickTerminal* terminal = quick.get();
        model.setQuickTerminal(std::move(quick));
        for (const Rect& frame : item.frames)
            windowAt(model, frame, 1);
        // Makes the first window the key one, which is where the banner is looked for.
        controllers.front()->key = true;
        scheduler.advance(std::chrono::seconds(1));
        // The save from opening the windows must be over, or the check after the display change
        // would prove nothing.
        ASSERT_FALSE(model.windows().autosaveScheduled()) << item.name;

        screens = item.after;
        const auto placements = model.windows().handleScreenChange();
        EXPECT_EQ(placements.size(), item.rescued) << item.name;
        // A returned placement must already be applied to its window, and must be reachable on the
        // displays that are left.
        for (const auto& [id, placement] : placements) {
            EXPECT_EQ(model.windows().windowWithID(id)->controller()->frame(), placement.frame) << item.name;
            EXPECT_TRUE(PlacementEngine::isReachable(placement.frame, item.after)) << item.name;
        }
        const WindowState* key = model.windows().list().front();
        EXPECT_EQ(key->banner() ? std::optional(key->banner()->text) : std::nullopt, item.banner)
            << item.name;
        // The save and the quick terminal's notice depend on the change of displays, not on the
        // rescue: the last row moves a window and expects neither.
        const bool changed = item.before != item.after;
        EXPECT_EQ(model.windows().autosaveScheduled(), changed) << item.name;
        EXPECT_EQ(terminal->screenChanges, changed ? 1 : 0) << item.name;
        EXPECT_EQ(model.windows().lastKnownScreens(), item.after) << item.name;
    }
}

TEST_F(Screens, ACellIsMeasuredFromTheFontAndNeverSmallerThanFourByEight) {
    AppModel& model = makeModel();
    struct Case {
        double fontSize;
        bool smallest;
    };
    // At size 1 both measures fall below the minimum, so the cell is exactly 4 by 8. The other two
    // sizes lie above it and must come through as measured.
    const Case cases[] = {{13, false}, {24, false}, {1, true}};
    for (const Case& item : cases) {
        AppSettings settings = model.state().settings();
        settings.fontSize = item.fontSize;
        model.state().setSettings(settings);
        // Measures the same font again, independently of the model: the advance of a "W" for the
        // width, and ascent, descent and leading together for the height.
        const QFontMetricsF metrics(TerminalSession::font(settings.fontName, settings.fontSize));
        const Size measured{metrics.horizontalAdvance(QStringLiteral("W")),
                            metrics.ascent() + metrics.descent() + metrics.leading()};
        const Size cell = model.windows().cellSize();
        if (item.smallest) {
            EXPECT_EQ(cell, (Size{4, 8})) << item.fontSize;
        } else {
            EXPECT_EQ(cell, measured) << item.fontSize;
            EXPECT_GE(cell.width, 4) << item.fontSize;
            EXPECT_GE(cell.height, 8) << item.fontSize;
        }
    }
}

} // namespace
} // namespace ravlen::testing
