/*
 * Wires the application's parts together and passes questions to the user one at a time. State is
 * built first, then sessions, windows and broadcast input, each taking what it needs from the
 * others through callbacks that lead back here. Typed input, for example, goes from a pane's
 * session to the broadcaster, which finds the other sessions through the same model.
 */
#include "AppCore/AppModel.h"

#include <QPointer>

namespace ravlen {

AppModel::AppModel(AppEnvironment environment, QObject* parent)
    : QObject(parent), environment_(std::move(environment)) {
    if (!environment_.scheduler)
        environment_.scheduler = &Scheduler::system();
    state_ = std::make_unique<AppState>(environment_);
    state_->setSettingsReaction([this](const AppSettings& previous) { settingsDidChange(previous); });
    // Sessions and windows need each other, so neither can be given a finished reference to the
    // other. These callbacks read `windows_` and `broadcast_` only when called; both are still
    // null here, so none that uses them may run before the constructor has filled them.
    panes_ = std::make_unique<PaneSessions>(
        *state_, environment_, scheduler(),
        PaneSessions::Lookups{
            .descriptor = [this](const PaneID& pane) { return windows_->descriptor(pane); },
            .windowContaining = [this](const PaneID& pane) { return windows_->windowContaining(pane); },
            .activeWindow = [this] { return windows_->activeWindowState(); },
            .userInput = [this](const PaneID& pane,
                                const std::string& bytes) { broadcast_->handleUserInput(pane, bytes); },
            .dropText = [this](const PaneID& pane, const std::string& text, double x,
                               double y) { dropText(pane, text, x, y); },
            .ask = [this](Question question) { ask(std::move(question)); },
        });
    windows_ = std::make_unique<AppWindows>(
        *state_, environment_, scheduler(),
        AppWindows::Lookups{
            .ensureSession = [this](const PaneDescriptor& pane) { return panes_->ensureSession(pane); },
            .session = [this](const PaneID& pane) { return panes_->session(pane); },
            .discardSession = [this](const PaneID& pane) { panes_->discardSession(pane); },
            .quickTerminal = [this] { return quickTerminal_.get(); },
            .makeController = [this](WindowState& window,
                                     const Rect& frame) -> std::unique_ptr<WindowController> {
                // The factory is looked up at each call, so one installed in this environment
                // later is used; until then a window gets no controller.
                if (!environment_.windowFactory)
                    return nullptr;
                return environment_.windowFactory(window, *this, frame);
            },
            .focusCurrentPane = [this](WindowState& window) { focusCurrentPane(window); },
            .forgetTab = [this](const TabID& tab) { broadcast_->forgetTab(tab); },
            .ask = [this](Question question) { ask(std::move(question)); },
        });
    // Both maps are keyed by window id and create entries on demand. Erasing here destroys the
    // window's models, so references handed out for them end with the window; an id that never had
    // a model erases nothing.
    connect(windows_.get(), &AppWindows::windowRemoved, this, [this](const WindowID& id) {
        gitWindows_.erase(id);
        assistants_.erase(id);
    });
    broadcast_ = std::make_unique<BroadcastInput>(
        BroadcastInput::Lookups{[this](const PaneID& pane) { return panes_->session(pane); },
                                [this](const PaneID& pane) { return windows_->windowContaining(pane); },
                                [this](const PaneID& pane) { return remoteHost(pane); }});
}

// The owners go before the windows (children): the sessions first cut their views off from them.
AppModel::~AppModel() = default;

void AppModel::setQuickTerminal(std::unique_ptr<QuickTerminal> quickTerminal) {
    quickTerminal_ = std::move(quickTerminal);
}

// Wraps both answers so that either one reopens the door for the next question before running the
// caller's own callback.
void AppModel::ask(Question question) {
    // One alert at a time: a question that comes while another waits (a timer, a window's close
    // request) is answered no rather than stacked.
    if (questionWaiting_ || !environment_.ask) {
        question.answer(false);
        return;
    }
    // Set before asking, because the environment may answer inside the call, as the default `ask`
    // does. Set afterwards, the flag would stay true and every later question would be refused.
    questionWaiting_ = true;
    // An alert may be answered after the model is gone; the guarded pointer then reads null and
    // the flag is left alone.
    QPointer<AppModel> model(this);
    auto settled = [model] {
        if (model)
            model->questionWaiting_ = false;
    };
    auto confirmed = std::move(question.onConfirmed);
    auto cancelled = std::move(question.onCancelled);
    question.onConfirmed = [settled, confirmed] {
        // Cleared first so the callback may itself ask: a second question from a confirmed first
        // one is shown, not cancelled.
        settled();
        if (confirmed)
            confirmed();
    };
    question.onCancelled = [settled, cancelled] {
        settled();
        if (cancelled)
            cancelled();
    };
    environment_.ask(std::move(question));
}

} // namespace ravlen
