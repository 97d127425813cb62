// Quitting: the question when sessions are busy, and ending every session.

#include "AppCore/AppModel.h"

#include <set>

namespace ravlen {

// With the setting off or no session busy, quit runs at once; otherwise it is handed to a question
// and runs only when that is confirmed, so the caller must not assume the application is quitting
// on return.
void AppModel::confirmQuit(std::function<void()> quit) {
    const std::vector<TerminalSession*> busy = panes_->busySessions();
    if (!state_->settings().confirmQuitRunning || busy.empty()) {
        quit();
        return;
    }
    // The set drops repeats and sorts: vim, make and vim are listed as "make, vim", while the
    // count still says 3. A session without a known process name is counted but not listed.
    std::set<std::string> names;
    for (const TerminalSession* running : busy) {
        if (const auto& name = running->foregroundProcessName())
            names.insert(*name);
    }
    std::string joined;
    for (const std::string& name : names)
        joined += (joined.empty() ? "" : ", ") + name;
    Question question;
    question.title = "Quit Ravlen?";
    question.message =
        std::to_string(busy.size()) + " session(s) are still running (" + joined + "). Quitting ends them.";
    question.confirmButton = "Quit";
    if (const WindowState* active = windows_->activeWindowState())
        question.window = active->id();
    question.onConfirmed = std::move(quit);
    ask(std::move(question));
}

void AppModel::terminateAllSessions() {
    panes_->terminateAll();
}

} // namespace ravlen
