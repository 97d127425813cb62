// The two choices the model makes for the window's styling: the accent of a pane and the motion.

#include "DesignSystem/AccentEngine.h"
#include "common/AppTestSupport.h"

#include <gtest/gtest.h>

namespace ravlen {
namespace {

using testing::ModelFixture;

TEST(StylingChoices, AccentPrefersTheRemoteHostThenTheOverrideThenTheTheme) {
    ModelFixture fixture;
    AppModel& model = fixture.makeModel();
    // The order of the tabs matters: the panes below are looked up by tab index, 0 for the ssh tab
    // and 1 for the local shell.
    WindowState* window = model.windows().openWindow(
        std::vector<TabModel>{testing::tabOf(SessionKind::ssh("build-box")), testing::shellTab()});
    const PaneID sshPane = testing::firstPane(*window, 0);
    const PaneID localPane = testing::firstPane(*window, 1);
    const TerminalTheme theme = model.state().theme();
    const RGBColor override{1, 2, 3};
    struct Case {
        const char* name;
        bool dynamic;
        std::optional<RGBColor> override;
        std::optional<PaneID> pane;
        RGBColor expected;
    };
    // Each row removes one source of the accent. The first has a host and an override, and the
    // host wins. Turning dynamic off leaves the override, and clearing that too leaves the theme.
    // The local pane shows that dynamic alone changes nothing without a remote host.
    const Case cases[] = {
        {"ssh pane, dynamic", true, override, sshPane, AccentEngine::accent("build-box", theme)},
        {"ssh pane, dynamic off", false, override, sshPane, override},
        {"ssh pane, dynamic off, no override", false, std::nullopt, sshPane, theme.accent},
        {"local pane, dynamic", true, override, localPane, override},
        {"no pane", true, std::nullopt, std::nullopt, theme.accent},
    };
    for (const Case& c : cases) {
        // Starts from the current settings and writes both fields every time, so no case inherits
        // a choice from the one before.
        AppSettings settings = model.state().settings();
        settings.dynamicAccent = c.dynamic;
        settings.accentOverride = c.override;
        model.state().setSettings(settings);
        EXPECT_EQ(model.accent(c.pane), c.expected) << c.name;
    }
}

TEST(StylingChoices, MotionIsReducedByTheDesktopOrTheSetting) {
    struct Case {
        bool desktop;
        MotionPreference setting;
        bool reduced;
    };
    // Either source is enough to reduce motion, and the setting cannot switch off a desktop
    // request: desktop true with the system preference still expects reduced.
    const Case cases[] = {{false, MotionPreference::system, false},
                          {true, MotionPreference::system, true},
                          {false, MotionPreference::reduced, true},
                          {true, MotionPreference::reduced, true}};
    for (const Case& c : cases) {
        ModelFixture fixture;
        auto probe = std::make_shared<FixedAppearanceProbe>(SystemAppearance{false, false, c.desktop});
        // The probe goes into the environment before the model is made from it, and the refresh
        // below brings its answer into the model's state.
        fixture.environment.appearance = probe;
        AppModel& model = fixture.makeModel();
        model.refreshSystemAppearance();
        AppSettings settings = model.state().settings();
        settings.motion = c.setting;
        model.state().setSettings(settings);
        // The expected value is read from the state, after both the desktop's answer and the
        // setting have been applied.
        EXPECT_EQ(model.state().motion().reduced, c.reduced)
            << "desktop " << c.desktop << " setting " << static_cast<int>(c.setting);
    }
}

} // namespace
} // namespace ravlen
