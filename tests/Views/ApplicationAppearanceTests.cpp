// The appearance setting for the whole application: the palette every window, menu and dialog takes,
// switched in the same turn as the setting or the desktop's preference.

#include "AppCore/AppModel.h"
#include "AppCore/AppearanceProbe.h"
#include "Views/Kit/ApplicationAppearance.h"
#include "Views/Kit/WindowColours.h"
#include "common/AppTestSupport.h"
#include "common/AppearanceSwitching.h"

#include <QApplication>
#include <QFileDialog>
#include <QMenu>
#include <QMessageBox>

#include <gtest/gtest.h>

namespace ravlen {
namespace {

bool colourLooksDark(const QColor& colour) {
    // Lightness is the mean of the largest and smallest RGB channels, from 0 to 1. A grey of 32
    // out of 255 gives about 0.13 and is dark, while white gives 1.0 and is not.
    return colour.lightnessF() < 0.5;
}

// Joins a model with a desktop probe the tests can change. The probe member is initialised before
// the constructor body runs, so it can be placed in the environment ahead of makeModel().
struct WholeApplicationAppearance : ::testing::Test, testing::ModelFixture, testing::AppearanceSwitching {
    WholeApplicationAppearance() {
        environment.appearance = probe;
        makeModel();
    }

    // Hides the inherited function of the same name, so tests need not pass the model's state each
    // time.
    void choose(AppearanceMode mode) { AppearanceSwitching::choose(model->state(), mode); }

    std::shared_ptr<FixedAppearanceProbe> probe = std::make_shared<FixedAppearanceProbe>();
};

TEST_F(WholeApplicationAppearance, TheChosenAppearanceColoursTheApplicationAtOnce) {
    // Starting from light makes the later step to dark a real change, whatever the desktop
    // prefers.
    choose(AppearanceMode::light);
    follow(model->state());
    EXPECT_FALSE(colourLooksDark(QApplication::palette().color(QPalette::Window)));

    // No turn of the event loop in between: the palette changes with the setting.
    choose(AppearanceMode::dark);
    EXPECT_TRUE(colourLooksDark(QApplication::palette().color(QPalette::Window)));
    EXPECT_FALSE(colourLooksDark(QApplication::palette().color(QPalette::WindowText)));
    EXPECT_TRUE(colourLooksDark(QApplication::palette().color(QPalette::Base)));

    choose(AppearanceMode::light);
    EXPECT_FALSE(colourLooksDark(QApplication::palette().color(QPalette::Window)));
    EXPECT_TRUE(colourLooksDark(QApplication::palette().color(QPalette::WindowText)));
}

TEST_F(WholeApplicationAppearance, SystemFollowsTheDesktopsPreference) {
    choose(AppearanceMode::system);
    probe->set(SystemAppearance{false, false, false});
    model->refreshSystemAppearance();
    follow(model->state());
    EXPECT_FALSE(colourLooksDark(QApplication::palette().color(QPalette::Window)));

    probe->set(SystemAppearance{true, false, false});
    // Changing the probe is followed by a refresh, which makes the model take up the new
    // preference. The setting itself stays on system throughout.
    model->refreshSystemAppearance();
    EXPECT_TRUE(colourLooksDark(QApplication::palette().color(QPalette::Window)));

    // A forced appearance wins over the desktop's.
    choose(AppearanceMode::light);
    // The probe still reports a dark desktop here, so a light window colour can only come from the
    // setting.
    EXPECT_FALSE(colourLooksDark(QApplication::palette().color(QPalette::Window)));
}

TEST_F(WholeApplicationAppearance, MenusDialogsAndMessageBoxesTakeThePalette) {
    follow(model->state());
    // The window lives on the stack and is the parent of the three widgets below, so Qt deletes
    // them with it.
    QWidget window;
    auto* menu = new QMenu(&window);
    auto* box = new QMessageBox(&window);
    auto* files = new QFileDialog(&window);
    // A native dialog would be drawn by the platform and not from the Qt palette checked here.
    files->setOption(QFileDialog::DontUseNativeDialog);
    // The widgets exist before the first switch, so they must pick up changes rather than just
    // start with the right palette. Returning to dark covers both directions on the same objects.
    for (const AppearanceMode mode : {AppearanceMode::dark, AppearanceMode::light, AppearanceMode::dark}) {
        choose(mode);
        const bool dark = mode == AppearanceMode::dark;
        for (QWidget* widget : std::initializer_list<QWidget*>{&window, menu, box, files}) {
            SCOPED_TRACE(widget->metaObject()->className());
            EXPECT_EQ(colourLooksDark(widget->palette().color(QPalette::Window)), dark);
            // Text must be the opposite of its background: in dark mode the window colour is dark
            // and its text is light.
            EXPECT_EQ(colourLooksDark(widget->palette().color(QPalette::WindowText)), !dark);
        }
    }
    // Selections are marked in the accent.
    EXPECT_EQ(menu->palette().color(QPalette::Highlight), toQColor(model->state().theme().accent));
}

} // namespace
} // namespace ravlen
