#pragma once
// The place of a pane's terminal in a pane view. The first container to show a session makes its terminal
// view and attaches it to the session, which owns it for the session's whole life; a container only
// borrows it: it adopts the view from wherever it was (another pane view, another window), gives it its
// frame, starts the session once it is on screen and large enough (on the turn after, when the window
// has been drawn), and hands the view back before it goes, since Qt would otherwise delete the view with
// it.

// Qt's headers first: moc cannot parse the standard library's concepts header before them.
#include <QPointer>
#include <QRect>
#include <QWidget>

#include "AppCore/PaneFloor.h"
#include "Support/Identifiers.h"

namespace ravlen {

class AppModel;
class RavTerminalView;

class TerminalContainerView final : public QWidget {
    Q_OBJECT

public:
    // A process starts only in a container strictly larger than this.
    static constexpr int minimumStartWidth = PaneFloor::terminalStartWidth;
    static constexpr int minimumStartHeight = PaneFloor::terminalStartHeight;

    // Adopts the pane's terminal view (made on first use) when the pane has a session.
    TerminalContainerView(PaneID pane, AppModel& model, QWidget* parent = nullptr);
    ~TerminalContainerView() override;

    // The terminal's frame in a container of `size`: 6 points from the left edge, 2 from the others,
    // at least 1 x 1.
    static QRect terminalFrame(QSize size);

    const PaneID& pane() const { return pane_; }
    // The view while this container still holds it.
    RavTerminalView* hostedView() const;

    // Rounds the terminal's corners with the card: all four, or only the bottom two under a header;
    // radius 0 clips nothing.
    void setCorners(double radius, bool roundsTop);
    // Adopts the session's view when it is not here yet, making it when the session has none.
    void adoptSessionView();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void attach(RavTerminalView& view);
    void layoutHostedView();
    void startIfLargeEnough();
    // On a later turn, once what this turn posted is done, and on a turn of its own: the window's first
    // drawing comes first, the process starts at the size the layout settles on, and a window of many
    // panes starts one program a turn.
    void startLater();
    void claimFocus();
    void applyClipShape();

    PaneID pane_;
    QPointer<AppModel> model_;
    QPointer<RavTerminalView> hosted_; // the session may delete its view first
    bool startQueued_ = false;
    double radius_ = 0;
    bool roundsTop_ = true;
};

} // namespace ravlen
