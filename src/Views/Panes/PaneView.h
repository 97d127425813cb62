#pragma once
// One pane of the selected tab as the canvas places it: a rounded card in the theme's background with
// a header strip on top (only in a tab of several panes, with headers on and outside presentation
// mode), the pane's terminal below it, a note floating over the bottom of the terminal, and a ring over
// the card that shows focus and broadcasting. Made once per pane by the canvas and kept while the pane
// is shown, so moves and resizes never re-create its terminal's container.

// Qt's headers first: moc cannot parse the standard library's concepts header before them.
#include <QWidget>

#include "Support/Identifiers.h"
#include "Views/Panes/PaneHeaderView.h"
#include "Views/Panes/PaneNoteView.h"
#include "Views/Panes/PaneRing.h"

namespace ravlen {

class AppModel;
class PaneRingView;
class TerminalContainerView;
class WindowState;

class PaneView final : public QWidget {
    Q_OBJECT

public:
    PaneView(PaneID pane, WindowState& state, AppModel& model, QWidget* parent = nullptr);
    ~PaneView() override;

    const PaneID& pane() const { return pane_; }
    double radius() const { return radius_; }
    void setRadius(double radius);
    // Reads the model and the window state: header, corners, background and ring.
    void sync();

    // What the pane shows, derived from the tab that holds it.
    struct Look {
        bool focused = false;
        bool multi = false;
        bool broadcasting = false;
        bool showHeader = false;
        bool emphasised() const { return focused && multi; }
        bool operator==(const Look&) const = default;
    };
    Look look() const;

    TerminalContainerView* terminalContainer() const { return container_; }
    // None while the header is not shown.
    PaneHeaderView* header() const { return header_; }
    // Always there; it hides itself when the pane has nothing to report.
    PaneNoteView* note() const { return note_; }
    PaneRingView* ring() const { return ring_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    PaneHeaderView* makeHeader();
    PaneNoteView* makeNote();
    void showHeader(bool shown);
    void layoutChildren();
    void clipHeaderToCard();

    PaneID pane_;
    WindowState& state_;
    AppModel& model_;
    double radius_ = 10;
    Look look_;
    bool synced_ = false;
    PaneHeaderView* header_ = nullptr;
    TerminalContainerView* container_ = nullptr;
    PaneNoteView* note_ = nullptr;
    PaneRingView* ring_ = nullptr;
};

} // namespace ravlen
