#pragma once
// One tab in the title-bar strip: its activity dot, title (and in the expanded title bar a subtitle),
// the pane count, the broadcast mark and a close button that shows while hovered or selected. A click
// selects the tab, a drag carries it to another tab of the same window (a pane or other text dragged
// over it is refused), and its menu renames, detaches or closes it. The selection's highlight and mark are
// drawn by the strip behind the item, so they can slide from tab to tab. Made once per tab and updated in
// place.

#include "DesignSystem/ChromeDensity.h"
#include "Support/Identifiers.h"
#include "Views/Kit/ChromeWidget.h"
#include "Views/Kit/SessionActivity.h"
#include "Views/Panes/PaneSessionWatch.h"

#include <QPoint>

#include <map>
#include <optional>

class QHBoxLayout;
class QLabel;
class QMenu;
class QVariantAnimation;

namespace ravlen {

class AppModel;
class CapsuleLabel;
class IconButton;
class StatusDot;
class SymbolView;
class WindowState;
struct TabModel;

class TabItemView : public ChromeWidget {
    Q_OBJECT

public:
    static constexpr int minimumWidth = 96;
    static constexpr int maximumWidth = 240;
    static constexpr int leadingSpace = 10;
    static constexpr int trailingSpace = 10;
    static constexpr int trailingSpaceWithClose = 3;
    static constexpr int contentSpacing = 7;

    TabItemView(const TabID& tab, WindowState& state, AppModel& model, QWidget* parent = nullptr);

    const TabID& tabID() const { return tabID_; }
    // Reads the tab, the window state and the model again; the item keeps its widgets.
    void sync(const TabModel& tab, const ChromeMetrics& metrics);
    // Whether sync() would change the activity, title or subtitle shown for `tab`.
    bool showsStaleTexts(const TabModel& tab) const;

    bool isSelected() const { return selected_; }
    bool isHovering() const { return hovering_; }
    SessionActivity activity() const { return activity_; }
    double cornerRadius() const;
    QString title() const { return title_; }
    QLabel* titleLabel() const { return titleLabel_; }
    QLabel* subtitleLabel() const { return subtitleLabel_; }
    StatusDot* dot() const { return dot_; }
    CapsuleLabel* paneCountBadge() const { return paneCount_; }
    SymbolView* broadcastMark() const { return broadcastMark_; }
    IconButton* closeButton() const { return close_; }
    int trailingMargin() const;

    // The tab's menu, for the caller to show and own.
    QMenu* makeContextMenu(QWidget* parent);
    // Whether a drop of `text` here would move a tab: only a tab of this window, never a pane or other
    // text. A drag that would not is shown as refused while it hovers.
    bool takesDrop(const QString& text) const;
    // What a drop of `text` on this item does; false when it was refused and nothing changed.
    bool dropText(const QString& text);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

signals:
    // Hovering changed the item's natural width; the strip lays out again.
    void sizeChanged();
    // A session of the tab changed something the item shows; the strip syncs on the next turn.
    void sessionChanged();

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void chromeChanged() override;

private:
    void setHovering(bool hovering);
    void refreshCloseButton();
    void refreshTexts();
    int widthBesideTexts() const;
    void watchSessions(const TabModel& tab);
    void startDrag();
    void closeTab();
    // The tab a drop of `text` here would move; none when the drop is refused.
    std::optional<TabID> tabMovedBy(const QString& text) const;

    const TabID tabID_;
    WindowState& state_;
    AppModel& model_;
    QHBoxLayout* row_ = nullptr;
    StatusDot* dot_ = nullptr;
    QLabel* titleLabel_ = nullptr;
    QLabel* subtitleLabel_ = nullptr;
    CapsuleLabel* paneCount_ = nullptr;
    SymbolView* broadcastMark_ = nullptr;
    IconButton* close_ = nullptr;
    QVariantAnimation* hoverAnimation_ = nullptr;

    QString title_;
    QString subtitle_;
    ChromeMetrics metrics_ = ChromeMetrics::metrics(ChromeDensity::compact);
    SessionActivity activity_ = SessionActivity::ended;
    bool selected_ = false;
    bool expanded_ = false;
    bool hovering_ = false;
    double hoverProgress_ = 0;
    std::optional<QPoint> pressedAt_;
    std::map<PaneID, PaneSessionWatch> sessionWatches_; // one per pane of the tab
};

} // namespace ravlen
