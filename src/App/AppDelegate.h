#pragma once
// The running application around the model: launching (the data folder, the environment, the first
// windows, the watched desktop settings and displays, the launch actions), the menus and shortcuts of
// every window, folders handed over by later launches, the settings window and the About box, and
// quitting: asked for from the menu or its chord, or without asking on SIGTERM, SIGINT and SIGHUP.

#include "App/LaunchOptions.h"
#include "AppCore/AppShell.h"
#include "WorkspaceKit/WorkspacePreset.h"

#include <QObject>
#include <QPointer>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class QWidget;

namespace ravlen {

class AppModel;
class SingleInstance;
class WindowActions;

class AppDelegate final : public QObject, public AppShell {
    Q_OBJECT

public:
    explicit AppDelegate(LaunchOptions options, QObject* parent = nullptr);
    ~AppDelegate() override;

    // The launch steps, once, inside the event loop.
    void launch();
    AppModel* model() const { return model_.get(); }

    // Later launches' and the folder service's requests, as the instance's queue reaches them.
    void answerHandOvers(SingleInstance& instance);
    // Folders handed to the application: directories open one window each; anything else is dropped.
    void openFolders(const std::vector<std::string>& paths);
    // From the folder service: a directory opens a window, a file its folder.
    void openFolderService(const std::vector<std::string>& paths);
    // A launch without a request: a default window when none is open, minimised windows brought
    // back, then the most recent one raised.
    void reopen();
    void newWindow();

    // Quit from the menu or its shortcut: asks first when sessions are busy and the settings say so.
    void requestQuit();
    // Quit without asking (a stop signal, the last window closed).
    void quitNow();

    void showSettings();
    void showAbout();
    void minimiseAll();
    void raiseAll();

    // AppShell
    void rebuildMenu() override;
    void openSettings() override { showSettings(); }
    void activate() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void openFolder(const std::string& path);
    void watchDisplays();
    void scheduleScreenChange();
    void performLaunchActions();
    void windowsChanged();
    void shutDown();

    LaunchOptions options_;
    std::unique_ptr<AppModel> model_;
    std::vector<std::string> pendingFolders_;
    std::vector<QPointer<WindowActions>> windowActions_;
    QPointer<QWidget> settingsWindow_;
    bool screenChangePending_ = false;
    bool quitting_ = false;
};

} // namespace ravlen
