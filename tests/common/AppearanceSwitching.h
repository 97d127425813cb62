#pragma once
// The application's appearance switched through its setting, as the user switches it, with the
// application palette following it; the palette the executable started with is put back afterwards,
// since its other tests paint with that one.

#include "AppCore/AppModel.h"
#include "Views/Kit/ApplicationAppearance.h"

#include <QApplication>

#include <memory>

namespace ravlen::testing {

struct AppearanceSwitching {
    ~AppearanceSwitching() {
        follower.reset();
        QApplication::setPalette(before);
    }

    // From now on the application palette follows the state's appearance.
    void follow(AppState& state) { follower = std::make_unique<ApplicationAppearance>(state); }

    static void choose(AppState& state, AppearanceMode mode) {
        AppSettings settings = state.settings();
        settings.appearance = mode;
        state.setSettings(settings);
        // Widgets hear of a new application palette through posted change events.
        QCoreApplication::sendPostedEvents();
    }

    const QPalette before = QApplication::palette();
    std::unique_ptr<ApplicationAppearance> follower;
};

} // namespace ravlen::testing
