#pragma once
// The strip at the top of a pane in a tab of several panes: what runs there (kind icon, title, role,
// host, status) and the pane's handle: click focuses, double click zooms, dragging carries the pane
// elsewhere, a pane dropped on it swaps or moves beside it, and its context menu holds the pane's
// commands. Everything it shows is recomputed from the model and the window in `sync()`, which
// updates the child widgets in place.

#include "DesignSystem/ChromeDensity.h"
#include "Support/Identifiers.h"
#include "Views/Kit/CoalescedCall.h"
#include "Views/Kit/WindowColours.h"
#include "Views/Panes/PaneSessionWatch.h"
#include "Views/Panes/PaneTexts.h"

#include <QPainterPath>
#include <QPoint>
#include <QPointer>
#include <QWidget>

#include <optional>
#include <string>

class QLabel;
class QMimeData;
class QMenu;
class QVariantAnimation;

namespace ravlen {

class AppModel;
class IconButton;
class MiddleElidedLabel;
class RoleBadge;
class StatusDot;
class SymbolView;
class WindowState;

class PaneHeaderView : public QWidget {
    Q_OBJECT

public:
    PaneHeaderView(const PaneID& pane, WindowState& window, AppModel& model, QWidget* parent = nullptr);
    ~PaneHeaderView() override;

    // 28 points when the chrome is expanded, 24 when compact.
    static int heightFor(ChromeDensity density);

    const PaneID& pane() const { return pane_; }
    void sync();
    // The card's outline in the header's coordinates (it sits at the card's top left): the header fills
    // only what lies inside it, so its strip follows the card's rounded top corners. Empty: its whole
    // rectangle.
    void setOutline(const QPainterPath& outline);

    // What a drag of this header carries: the pane's payload as plain text.
    static QMimeData* dragData(const PaneID& pane);
    // The context menu, as a right click shows it.
    QMenu* makeMenu();

    bool isHovering() const { return hovering_; }
    // Whether the buttons are shown (or fading in) rather than hidden (or fading out).
    bool showsButtons() const { return buttonsShown_; }
    bool isFocused() const { return focused_; }
    SymbolView* kindIcon() const { return kindIcon_; }
    MiddleElidedLabel* titleLabel() const { return title_; }
    RoleBadge* roleBadge() const { return role_; }
    QLabel* hostLabel() const { return hostText_; }
    SymbolView* completionIcon() const { return flag_; }
    StatusDot* statusDot() const { return dot_; }
    QLabel* statusLabel() const { return statusText_; }
    IconButton* zoomButton() const { return zoom_; }
    IconButton* closeButton() const { return close_; }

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

private:
    void buildChildren();
    void observe();
    void scheduleSync();
    void syncColours(const WindowColours& palette);
    void syncStatus(const WindowColours& palette);
    void syncButtons();
    void fadeButtons(bool shown);
    void setButtonsOpacity(double opacity);
    void focusPane();
    void zoomPane();
    void closePane();
    void startDrag(QPoint hotSpot);
    bool acceptsDrop(const QMimeData* data) const;

    PaneID pane_;
    QPointer<WindowState> window_;
    QPointer<AppModel> model_;
    WindowColours palette_;
    QPainterPath outline_;
    bool focused_ = false;
    bool hovering_ = false;
    CoalescedCall syncCall_{*this, [this] { sync(); }};
    std::optional<QPoint> pressPosition_;
    std::optional<Uuid> shownCompletion_; // the completion badge shown now
    // What the header shows of the values the model's tick may move, as of the last sync.
    struct TickFacts {
        std::string kindSymbol;
        std::string title;
        std::optional<std::string> remoteHost;
        PaneTexts::HeaderStatus status;
        bool operator==(const TickFacts&) const = default;
    };
    TickFacts tickFacts() const;
    TickFacts shownTickFacts_;

    PaneSessionWatch sessionWatch_;

    SymbolView* kindIcon_ = nullptr;
    MiddleElidedLabel* title_ = nullptr;
    RoleBadge* role_ = nullptr;
    QWidget* host_ = nullptr;
    SymbolView* hostIcon_ = nullptr;
    QLabel* hostText_ = nullptr;
    QWidget* statusItem_ = nullptr;
    SymbolView* flag_ = nullptr;
    StatusDot* dot_ = nullptr;
    QLabel* statusText_ = nullptr;
    QWidget* buttons_ = nullptr;
    QVariantAnimation* buttonsFade_ = nullptr;
    bool buttonsShown_ = false;
    IconButton* zoom_ = nullptr;
    IconButton* close_ = nullptr;
};

} // namespace ravlen
