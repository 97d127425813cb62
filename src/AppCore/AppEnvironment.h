#pragma once
// What the application model takes from the outside world. Tests build one with fakes; the running
// application starts from `live` and adds what only the views can make (the window factory and the
// alert that asks a question).

#include "AIAssistant/SecretStore.h"
#include "AppCore/AppearanceProbe.h"
#include "AppCore/Clipboard.h"
#include "AppCore/Desktop.h"
#include "AppCore/ExportDestinations.h"
#include "AppCore/Notifier.h"
#include "AppCore/Question.h"
#include "AppCore/ScreenSpace.h"
#include "AppCore/WindowController.h"
#include "SSHKit/SSHConfigFileSystem.h"
#include "SessionStore/StoreLocations.h"
#include "TerminalCore/Scheduler.h"
#include "WindowManager/ScreenDescriptor.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace ravlen {

struct AppEnvironment {
    StoreLocations locations;             // the data folder of every store file
    std::shared_ptr<SecretStore> secrets; // the providers' API keys
    std::function<std::vector<ScreenDescriptor>()> screens;
    bool showsWindows = true; // windows are put on screen
    // Shows a yes-or-no question without waiting for it; one of its answers runs later, exactly once
    // (cancelled when the alert goes unanswered).
    std::function<void(Question)> ask;
    bool persists = true; // state is written to disk

    // Delayed steps and the clock; sessions get it too.
    Scheduler* scheduler = &Scheduler::system();
    WindowControllerFactory windowFactory;
    std::shared_ptr<Clipboard> clipboard;
    std::shared_ptr<Desktop> desktop;
    std::shared_ptr<Notifier> notifier;
    std::shared_ptr<AppearanceProbe> appearance;
    // Asks where an exported session goes; none while no view can ask.
    std::shared_ptr<ExportDestinations> exportDestinations;
    std::function<bool()> isAppActive;
    // The pointer in the display space; none when unknown.
    std::function<std::optional<ScreenPoint>()> pointer;
    std::string homeFolder;
    // What the application's reads of ~/.ssh/config go through.
    SSHConfigFileSystem sshConfigFiles = SSHConfigFileSystem::live();

    // The running application's: the keyring, the attached screens, the system scheduler, clipboard,
    // desktop, notification server and appearance portal, Qt's application state and cursor, the
    // user's home folder; it shows windows and persists. `ask` answers no and `windowFactory` is
    // empty until the views install theirs.
    static AppEnvironment live(StoreLocations locations);
};

} // namespace ravlen
