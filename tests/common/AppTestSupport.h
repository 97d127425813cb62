#pragma once
// A model on a temporary data folder and home, a manual clock, recording window controllers, a
// scripted confirmation and a recording notifier.

#include "AppCore/AppModel.h"
#include "TerminalCore/ManualScheduler.h"
#include "common/RecordingController.h"
#include "common/TemporaryDirectory.h"
#include "common/WaitUntil.h"

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace ravlen::testing {

using test::TemporaryDirectory;
using test::waitUntil;

class RecordingNotifier final : public Notifier {
public:
    explicit RecordingNotifier(bool authorized = true) { setAuthorized(authorized); }
    void refreshAuthorization() override {}
    void requestAuthorization(std::function<void(bool)> done) override { done(authorized()); }
    void post(const std::string& title, const std::string& body) override {
        posted.emplace_back(title, body);
    }
    std::vector<std::pair<std::string, std::string>> posted;
};

// A question the model asked, as the alert would show it.
struct AskedQuestion {
    std::string title;
    std::string message;
    std::string button;
};

// Everything a model test needs around the model; `makeModel` builds one on the current environment.
struct ModelFixture {
    ModelFixture() {
        std::filesystem::create_directories(home());
        environment.locations = StoreLocations(data());
        environment.secrets = std::make_shared<InMemorySecretStore>();
        environment.screens = [this] { return screens; };
        environment.showsWindows = true;
        // Answered at once with `answer`, as if the user chose at the first look.
        environment.ask = [this](const Question& question) {
            questions.push_back({question.title, question.message, question.confirmButton});
            question.answer(answer);
        };
        environment.persists = true;
        environment.scheduler = &scheduler;
        environment.windowFactory = [this](WindowState&, AppModel&, const Rect& frame) {
            auto controller = std::make_unique<RecordingController>(frame);
            controllers.push_back(controller.get());
            return controller;
        };
        environment.notifier = notifier;
        environment.isAppActive = [this] { return appActive; };
        environment.pointer = [this] { return pointer; };
        environment.homeFolder = home().string();
    }

    std::filesystem::path data() const { return std::filesystem::path(folder.path()) / "data"; }
    std::filesystem::path home() const { return std::filesystem::path(folder.path()) / "home"; }

    void writeFile(const std::filesystem::path& path, const std::string& text) const {
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path) << text;
    }

    // Whether the last session's file is there once its writes off the GUI thread (the autosave's) have
    // ended.
    bool lastSessionWritten() const {
        model->state().waitForLastSessionWrites();
        return std::filesystem::exists(data() / "last-session.json");
    }

    // Local shells run /bin/sh, so the tests do not depend on the account's shell.
    AppModel& makeModel() {
        model = std::make_unique<AppModel>(environment);
        AppSettings settings = model->state().settings();
        settings.shellPath = "/bin/sh";
        settings.loginShell = false;
        model->state().setSettings(settings);
        return *model;
    }

    TemporaryDirectory folder;
    ManualScheduler scheduler;
    std::shared_ptr<RecordingNotifier> notifier = std::make_shared<RecordingNotifier>();
    AppEnvironment environment;
    std::vector<ScreenDescriptor> screens;
    std::vector<AskedQuestion> questions;
    bool answer = true;
    bool appActive = false;
    std::optional<ScreenPoint> pointer;
    std::vector<RecordingController*> controllers; // owned by their window states
    std::unique_ptr<AppModel> model;
};

// A tab of one local-shell pane, optionally with a working directory.
inline TabModel shellTab(std::optional<std::string> directory = std::nullopt) {
    PaneDescriptor pane;
    pane.id = PaneID::random();
    pane.kind = SessionKind::localShell();
    pane.workingDirectory = std::move(directory);
    return TabModel::single(pane);
}

inline TabModel tabOf(SessionKind kind) {
    PaneDescriptor pane;
    pane.id = PaneID::random();
    pane.kind = std::move(kind);
    return TabModel::single(pane);
}

inline PaneID firstPane(const WindowState& window, std::size_t tab = 0) {
    return window.tabs().at(tab).panes.front().id;
}

// The window's tabs in their order.
inline std::vector<TabID> tabIDs(const WindowState& window) {
    std::vector<TabID> ids;
    for (const TabModel& tab : window.tabs())
        ids.push_back(tab.id);
    return ids;
}

} // namespace ravlen::testing
