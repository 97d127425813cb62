#pragma once
// The row inside the strip's scroll area: one item per tab in the window's order, the new-tab button's
// place after them, and behind them the selected tab's plate and, in the compact title bar, its accent
// mark. Plate and mark are drawn at one rectangle that slides to the newly selected tab; when tabs
// come, go or change places, the others and the button's place slide to their new places on the same
// animation. The button itself lives in the strip, which shows it at its place or, while the tabs
// overflow, at the visible end of the row, so it is always in reach.

#include "DesignSystem/ChromeDensity.h"
#include "Support/Identifiers.h"
#include "Views/Kit/ChromeWidget.h"
#include "WorkspaceKit/TabModel.h"

#include <QRectF>

#include <functional>
#include <map>
#include <optional>
#include <vector>

class QVariantAnimation;

namespace ravlen {

class ActionDoor;
class AppState;
class IconButton;
class Scheduler;
class TabItemView;
class WindowState;

class TabRow : public ChromeWidget {
    Q_OBJECT

public:
    static constexpr int endPadding = 2;
    static constexpr int spacing = 3;
    static constexpr QSizeF markSize{18, 2};
    static constexpr double markLift = 2;

    // Makes the item of one tab. The items carry out the tab operations themselves, so the row's owner,
    // which holds those, makes them.
    using ItemMaker = std::function<TabItemView*(const TabID& tab, QWidget* parent)>;

    // Reads the density and the new-tab chord from `app`; the new-tab button carries out its action in
    // `state`'s window through `door` and is made a child of `buttonHost`, which places it (see
    // `newTabPlace`).
    TabRow(WindowState& state, const AppState& app, Scheduler& scheduler, ActionDoor& door,
           ItemMaker makeItem, QWidget& buttonHost, QWidget* parent = nullptr);

    // Items for the window's tabs as they are now: kept per tab, made for new tabs, dropped for gone
    // ones, put in order. `animate` slides the selection plate to its new place, and the tabs that move
    // to theirs; a tab that arrives alone and in view fades in, tabs arriving together (a fleet's step)
    // appear in place. Unless `everything` (the tabs alone changed), only the items of tabs that differ
    // from what their items last showed are synced again, so adding tabs to thousands costs the new ones.
    void sync(const ChromeMetrics& metrics, int height, bool animate, bool everything = true);
    // Whether an item would show another activity, title or subtitle if synced now.
    bool showsStaleTexts() const;
    // Places the items again at their natural widths; the plate follows at once. The row's width
    // ends after the last tab and its spacing, where the new-tab button's place begins.
    void relayout();
    // Ends the plate's and the items' slides.
    void finishAnimation();
    // Where an item or the new-tab button belongs, though it may still be sliding there.
    QRect homeOf(const QWidget* piece) const;

    TabItemView* item(const TabID& tab) const;
    std::vector<TabItemView*> items() const;
    IconButton* newTabButton() const { return newTab_; }
    // Where the new-tab button belongs in the row's coordinates now, though it may be sliding there.
    QRect newTabPlace() const { return newTabPlace_; }
    // The plate's rectangle now, and where it is heading; none without a selected tab.
    std::optional<QRectF> plateRect() const { return plate_; }
    std::optional<QRectF> plateTarget() const;
    // The compact mark's rectangle for a plate, centred at its bottom edge and lifted 2 points.
    static QRectF markRect(const QRectF& plate);

signals:
    void sessionChanged();
    // The pieces moved: after a layout and on every step of a slide.
    void piecesPlaced();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    TabItemView* makeItemView(const TabID& tab);
    // Items for the tabs after those the row shows, which are as they were.
    void appendItems(int height, bool animate, bool transitions, std::optional<QRectF> from);
    void syncNewTabButton();
    // Places the items from the `first` on, after those before it, then the new-tab button.
    void placeFrom(std::size_t first);
    void movePlate(std::optional<QRectF> start, bool animate);
    void slidePieces(const std::map<QWidget*, QRect>& starts);
    void placePieces();
    void placePiece(QWidget* piece, const QRect& home);

    WindowState& state_;
    const AppState& app_;
    ActionDoor& door_;
    ItemMaker makeItem_;
    std::map<TabID, TabItemView*> items_;
    std::vector<TabItemView*> ordered_;
    IconButton* newTab_ = nullptr;
    QRect newTabPlace_;
    ChromeMetrics metrics_ = ChromeMetrics::metrics(ChromeDensity::compact);
    std::optional<QRectF> plate_;
    QRectF plateStart_; // where the running plate slide began
    QVariantAnimation* plateAnimation_ = nullptr;
    std::map<QWidget*, QRect> homes_;
    std::map<const TabItemView*, TabModel> shownTabs_; // what each item was last synced with
    std::map<QWidget*, QRect> slideStarts_;
    double slideProgress_ = 1;
    // The window's tab count and tab edits at the last sync.
    std::size_t syncedTabs_ = 0;
    std::uint64_t syncedEdits_ = 0;
    QVariantAnimation* slideAnimation_ = nullptr;
};

} // namespace ravlen
