#pragma once
// The area of a window in which the selected tab's panes are drawn. It asks the tab's layout tree for
// the rectangle of every pane and every divider inside one content rectangle and places the pane views
// and divider handles at them on one flat stack, dividers above panes. Pane views are kept per pane and
// only moved and resized when the layout changes, so their terminals are never re-created; their
// geometry never animates. Panes coming and going, zoom changes and tab switches fade (and scale, from
// a snapshot) instead. The content rectangle is reported to the window's controller.

#include "AppCore/WindowState.h"
#include "Support/Identifiers.h"
#include "Views/Kit/CoalescedCall.h"
#include "Views/Panes/CanvasMetrics.h"

#include <QWidget>

#include <map>
#include <optional>
#include <utility>

namespace ravlen {

class AppModel;
class DividerHandleView;
class PaneView;

class PaneCanvasView final : public QWidget {
    Q_OBJECT

public:
    PaneCanvasView(WindowState& state, AppModel& model, QWidget* parent = nullptr);
    ~PaneCanvasView() override;

    // A margin along the bottom edge, kept when no bar is shown below the canvas.
    bool bottomInset() const { return bottomInset_; }
    void setBottomInset(bool inset);

    // Lays out now instead of on the next turn.
    void syncNow() { sync(); }

    CanvasMetrics metrics() const;
    Rect contentRect() const;
    // The views of the selected tab's panes, in layout order, and the divider handles.
    std::vector<PaneView*> paneViews() const;
    PaneView* paneView(const PaneID& pane) const;
    std::vector<DividerHandleView*> dividerViews() const;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    using DividerKey = std::pair<Uuid, std::int64_t>;

    void scheduleSync();
    void sync();
    void reportBounds(const Rect& content);
    void replaceContent(bool animated);
    void removePanes(const std::vector<PaneID>& kept, bool animated);
    void placePanes(const std::vector<PaneID>& order, const std::unordered_map<PaneID, Rect>& frames,
                    double radius, bool animated);
    void placeDividers(const std::vector<DividerHandle>& handles);
    void clearDividers();

    WindowState& state_;
    AppModel& model_;
    bool bottomInset_ = false;
    CoalescedCall syncCall_{*this, [this] { sync(); }};
    // The selected tab's content: its pane views and divider handles live here, so a tab switch replaces
    // the whole of it at once.
    QWidget* content_ = nullptr;
    bool contentBuilt_ = false;
    std::optional<TabID> contentTab_;
    std::map<PaneID, PaneView*> panes_;
    std::map<DividerKey, DividerHandleView*> dividers_;
};

} // namespace ravlen
