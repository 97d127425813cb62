#pragma once
// The note floating over the bottom of a pane's terminal when the pane has something to report: a
// stored note (why an ssh connection ended), else the status of a session that exited or failed.
// "Restart" or "Reconnect" shows while the session is not running; only a stored note can be
// dismissed. The view hides itself when there is nothing to say.

// Qt's headers first: moc fails to parse <compare> (through the identifiers) when it comes before them.
#include <QPointer>
#include <QWidget>

#include "Support/Identifiers.h"
#include "Views/Kit/CoalescedCall.h"
#include "Views/Kit/WindowColours.h"
#include "Views/Panes/PaneSessionWatch.h"

class QPushButton;

namespace ravlen {

class AppModel;
class IconButton;
class LineLimitedLabel;
class SymbolView;

class PaneNoteView : public QWidget {
    Q_OBJECT

public:
    static constexpr int maximumLines = 3;
    // The room around the floating surface on every side.
    static constexpr int margin = 6;

    PaneNoteView(const PaneID& pane, AppModel& model, QWidget* parent = nullptr);

    const PaneID& pane() const { return pane_; }
    void sync();

    bool hasNote() const { return hasNote_; }
    LineLimitedLabel* textLabel() const { return text_; }
    QPushButton* actionButton() const { return action_; }
    IconButton* dismissButton() const { return dismiss_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void scheduleSync();

    PaneID pane_;
    QPointer<AppModel> model_;
    WindowColours palette_;
    bool hasNote_ = false;
    CoalescedCall syncCall_{*this, [this] { sync(); }};
    PaneSessionWatch sessionWatch_;

    SymbolView* icon_ = nullptr;
    LineLimitedLabel* text_ = nullptr;
    QPushButton* action_ = nullptr;
    IconButton* dismiss_ = nullptr;
};

} // namespace ravlen
