#pragma once
// The application object above the model: menus, the settings window and bringing the application
// forward. The model holds none while it is not the running application's.

namespace ravlen {

class AppShell {
public:
    virtual ~AppShell() = default;

    // Builds the menus again so changed shortcuts show.
    virtual void rebuildMenu() = 0;
    virtual void openSettings() = 0;
    virtual void activate() = 0;
};

} // namespace ravlen
