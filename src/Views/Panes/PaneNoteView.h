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

class QHBoxLayout;
class QPushButton;

namespace ravlen {

class AppModel;
class IconButton;
class LineLimitedLabel;
class SymbolView;

class PaneNoteView : public QWidget {
    Q_OBJECT

public:
    // Enough for every word of the notes the panes make in a narrow pane; the pane's height bounds the
    // note too.
    static constexpr int maximumLines = 8;
    // Narrower than this, the action button goes under the text, which keeps the note's whole width.
    static constexpr int stackedBelowWidth = 400;
    // The room around the floating surface on every side.
    static constexpr int margin = 6;

    PaneNoteView(const PaneID& pane, AppModel& model, QWidget* parent = nullptr);

    const PaneID& pane() const { return pane_; }
    void sync();
    // Arranges the note for that width, before its height for the width is asked (heightForWidth).
    void fitWidth(int width);
    bool isStacked() const { return stacked_; }

    bool hasNote() const { return hasNote_; }
    LineLimitedLabel* textLabel() const { return text_; }
    QPushButton* actionButton() const { return action_; }
    IconButton* dismissButton() const { return dismiss_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void scheduleSync();

    PaneID pane_;
    QPointer<AppModel> model_;
    WindowColours palette_;
    bool hasNote_ = false;
    bool stacked_ = false;
    CoalescedCall syncCall_{*this, [this] { sync(); }};
    PaneSessionWatch sessionWatch_;

    SymbolView* icon_ = nullptr;
    LineLimitedLabel* text_ = nullptr;
    QPushButton* action_ = nullptr;
    IconButton* dismiss_ = nullptr;
    QHBoxLayout* topRow_ = nullptr;
    QHBoxLayout* actionRow_ = nullptr;
};

} // namespace ravlen
