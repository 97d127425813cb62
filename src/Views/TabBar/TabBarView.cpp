/*
 * Assembles the tab strip from the sidebar button, the scrolling row of tabs, the private badge
 * and the toolbar, and keeps them in step with the window and the settings. Change signals
 * schedule one coalesced sync, which passes colours and settings to the pieces, lays them out and,
 * after a change of selection, scrolls to the selected tab. Two flags carry over to that sync what
 * was asked for: a full refresh of the row and a scroll. The strip also takes drops beyond either
 * end of the tabs and passes them to the nearest tab.
 */
#include "Views/TabBar/TabBarView.h"

#include "AppCore/ActionDoor.h"
#include "AppCore/AppState.h"
#include "AppCore/PaneSessions.h"
#include "AppCore/WindowState.h"
#include "Views/Kit/Fonts.h"
#include "Views/Kit/IconButton.h"
#include "Views/Kit/Motion.h"
#include "Views/Kit/PlainText.h"
#include "Views/Kit/WindowChrome.h"
#include "Views/TabBar/ActionTexts.h"
#include "Views/TabBar/CapsuleLabel.h"
#include "Views/TabBar/InsertionTransition.h"
#include "Views/TabBar/TabItemView.h"
#include "Views/TabBar/TabRow.h"
#include "Views/TabBar/TabScrollArea.h"
#include "Views/TabBar/ToolbarCustomizationMenu.h"
#include "Views/TabBar/ToolbarRow.h"

#include <QContextMenuEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QScrollArea>
#include <QScrollBar>
#include <QVariantAnimation>

#include <algorithm>
#include <utility>

namespace ravlen {

namespace {

constexpr double privateBadgePoints = 11;
constexpr double badgeFill = 0.16;

} // namespace

TabBarView::TabBarView(WindowState& state, AppState& app, const PaneSessions& panes, Scheduler& scheduler,
                       const PanePresentation& shown, ActionDoor& door, TabRow::ItemMaker makeItem,
                       QWidget* parent)
    : WindowDragArea(parent), state_(state), app_(app), panes_(panes), shown_(shown), door_(door) {
    setObjectName(QStringLiteral("tabBar"));
    // Drops on the tabs themselves go to the tabs; this takes those in the gaps around them.
    setAcceptDrops(true);

    sidebar_ = new IconButton(this, &scheduler);
    sidebar_->setObjectName(QStringLiteral("sidebarButton"));
    sidebar_->setSymbol("sidebar.left");
    sidebar_->setHelp(QStringLiteral("Toggle Sidebar"));
    sidebar_->setIconSize(12);
    sidebar_->setRichTip(true);
    sidebar_->setTipAlignment(Qt::AlignBottom | Qt::AlignHCenter);
    connect(sidebar_, &IconButton::triggered, this,
            [this] { door_.perform(AppAction::toggleSidebar, &state_); });

    scroll_ = new TabScrollArea(this);
    scroll_->setAutoFillBackground(false);
    scroll_->viewport()->setAutoFillBackground(false);
    row_ = new TabRow(state, app, scheduler, door, std::move(makeItem), *this);
    // The scroll area takes ownership of the row here and turns its background fill on, so the
    // call that turns the fill off has to come later.
    scroll_->setWidget(row_);
    // The scroll area fills its content by default; the strip's backdrop shows through instead.
    row_->setAutoFillBackground(false);
    connect(row_, &TabRow::sessionChanged, this, &TabBarView::scheduleSync);

    privateBadge_ = new CapsuleLabel(this);
    privateBadge_->setObjectName(QStringLiteral("privateBadge"));
    privateBadge_->setText(QStringLiteral("Private"));
    privateBadge_->setToolTip(
        PlainText::toolTip(QStringLiteral("Private mode: nothing about sessions is written to disk")));
    privateBadge_->setAccessibleName(QStringLiteral("Private"));
    privateBadge_->hide();

    toolbar_ = new ToolbarRow(state, app, scheduler, door, this);
    toolbar_->setObjectName(QStringLiteral("toolbar"));

    scrollAnimation_ = new QVariantAnimation(this);
    connect(scrollAnimation_, &QVariantAnimation::valueChanged, this,
            [this](const QVariant& value) { scroll_->horizontalScrollBar()->setValue(value.toInt()); });

    // The first sync comes last because it touches each of the pieces made above. It does not
    // animate, so the strip starts in its final state.
    connectSignals();
    sync(false);
}

void TabBarView::connectSignals() {
    // The row's width decides whether the new-tab button follows the tabs or waits at the end.
    connect(row_, &TabRow::piecesPlaced, this, &TabBarView::layoutPieces);
    // The new-tab button is placed in the strip's coordinates and does not scroll along by itself,
    // so it is placed again whenever the row moves.
    connect(scroll_->horizontalScrollBar(), &QScrollBar::valueChanged, this, &TabBarView::placeNewTabButton);
    const auto resync = [this] { scheduleSync(); };
    // A change of the tabs alone schedules a sync without asking for a full refresh, unlike the
    // signals that go through the resync helper.
    connect(&state_, &WindowState::tabsChanged, this, [this] { syncCall_.schedule(); });
    for (auto signal : {&WindowState::sidebarVisibleChanged, &WindowState::inspectorChanged,
                        &WindowState::searchVisibleChanged, &WindowState::focusModeChanged,
                        &WindowState::broadcastTabsChanged, &WindowState::isQuickTerminalChanged,
                        &WindowState::isFullScreenChanged, &WindowState::titleBarHeightChanged,
                        &WindowState::trafficLightInsetChanged, &WindowState::workspaceFullScreenChanged}) {
        connect(&state_, signal, this, resync);
    }
    connect(&state_, &WindowState::selectedTabIDChanged, this, [this] {
        // Remembering the change limits scrolling to syncs that follow a new selection. Otherwise
        // a tick or a settings change would pull the strip back from where the user had scrolled
        // it.
        selectionChanged_ = true;
        scheduleSync();
    });
    for (auto signal : {&AppState::settingsChanged, &AppState::systemIsDarkChanged,
                        &AppState::increaseContrastChanged, &AppState::reduceMotionChanged}) {
        connect(&app_, signal, this, resync);
    }
    connect(&panes_, &PaneSessions::completionsChanged, this, resync);
    // The tick moves sampled processes and durations; most ticks change nothing a tab shows.
    connect(&panes_, &PaneSessions::tickChanged, this, [this] {
        if (row_->showsStaleTexts()) {
            scheduleSync();
        }
    });
}

void TabBarView::scheduleSync() {
    // The flag stays set until a sync takes it, so a full refresh that was asked for is not lost
    // when a change of the tabs shares the same scheduled call.
    everything_ = true;
    syncCall_.schedule();
}

// This leaves the strip in its final state: a full sync without animation, then an end to
// transitions that were already running. A scroll under way jumps to its end value, since stopping
// alone would leave the bar part way.
void TabBarView::syncNow() {
    everything_ = true;
    sync(false);
    InsertionTransition::finishAll(*this);
    row_->finishAnimation();
    if (scrollAnimation_->state() == QAbstractAnimation::Running) {
        const int end = scrollAnimation_->endValue().toInt();
        scrollAnimation_->stop();
        scroll_->horizontalScrollBar()->setValue(end);
    }
}

int TabBarView::buttonRoom() const {
    if (state_.isFullScreen() || state_.isQuickTerminal()) {
        return 0;
    }
    // The inset is rounded to the nearest pixel, so 69.6 reserves 70.
    return static_cast<int>(std::lround(state_.trafficLightInset()));
}

void TabBarView::sync(bool animate) {
    syncCall_.cancel();
    const WindowColours palette = windowColours(shown_, state_);
    const ChromeContext chrome = windowChrome(app_);
    const AppSettings& settings = app_.settings();
    const ChromeMetrics metrics = ChromeMetrics::metrics(settings.density);
    // Nothing animates while the strip is not on screen.
    const bool moving = animate && isVisible();

    sidebar_->setThemePalette(palette);
    sidebar_->setChrome(chrome);
    sidebar_->setShortcut(ActionTexts::shortcut(AppAction::toggleSidebar, settings));
    sidebar_->setActive(state_.sidebarVisible());
    sidebar_->setVisible(!state_.isQuickTerminal());

    row_->setThemePalette(palette);
    row_->setChrome(chrome);
    // The exchange hands the refresh flag over and clears it in one step, so the next sync starts
    // without it. The height is at least 1 because the strip can still have none before its first
    // layout.
    row_->sync(metrics, std::max(1, height()), moving, std::exchange(everything_, false));

    const RGBColor warning = palette.warningTone();
    privateBadge_->setThemePalette(palette);
    privateBadge_->setLook({Fonts::system(privateBadgePoints, QFont::Medium), QMargins(8, 3, 8, 3),
                            toQColor(warning, badgeFill), toQColor(warning), "eye.slash"});
    // Whether the badge arrives has to be worked out before its visibility is set below. The check
    // is relative to the strip, so it gives the badge's own state even while the strip is hidden.
    const bool privateBadgeArrives = settings.privateMode && !privateBadge_->isVisibleTo(this);
    // The leaving transition has to start while the badge is still shown, so it comes before the
    // badge is hidden.
    if (!settings.privateMode && privateBadge_->isVisibleTo(this) && moving) {
        InsertionTransition::leave(*privateBadge_, chrome.motion);
    }
    privateBadge_->setVisible(settings.privateMode);

    toolbar_->setThemePalette(palette);
    toolbar_->setChrome(chrome);
    toolbar_->sync(moving);
    layoutPieces();
    // The entering transition waits until the badge is visible and has been given its place.
    if (privateBadgeArrives && moving) {
        InsertionTransition::enter(*privateBadge_, chrome.motion);
    }

    // Scrolling comes after the layout because it depends on the visible width and the scroll
    // bar's range.
    if (selectionChanged_) {
        selectionChanged_ = false;
        // Clearing the selection scrolls nothing.
        if (state_.selectedTabID()) {
            scrollToSelected(moving);
        }
    }
}

// Places the pieces from their size hints, so their looks and shortcuts must be up to date first.
// Which pieces take part follows from the window state and the settings, not from the visibility
// of the widgets.
void TabBarView::layoutPieces() {
    TabBarLayout::Input input;
    input.size = size();
    if (!state_.isQuickTerminal()) {
        input.sidebarButton = sidebar_->sizeHint();
    }
    if (app_.settings().privateMode) {
        input.privateBadge = privateBadge_->sizeHint();
    }
    input.toolbar = toolbar_->sizeHint();
    input.buttonRoom = buttonRoom();
    layout_ = TabBarLayout::compute(input);
    if (layout_.sidebarButton) {
        sidebar_->setGeometry(*layout_.sidebarButton);
    }
    // While the tabs overflow, the new-tab button keeps its room at the end of the strip's part for
    // tabs, and the row scrolls in what is left.
    QRect tabs = layout_.tabs;
    // This local hides the method of the same name for the rest of the function. It is the room
    // for the new-tab button, not for the window's buttons. With 34 of it and 600 for tabs, a row
    // of 580 overflows, as 614 is more than 600, and the scroll area shrinks to 566.
    const int buttonRoom = row_->newTabButton()->sizeHint().width() + TabRow::endPadding;
    if (row_->width() + buttonRoom > tabs.width()) {
        tabs.setWidth(std::max(0, tabs.width() - buttonRoom));
    }
    scroll_->setGeometry(tabs);
    // The button's position is derived from the scroll area's geometry, so that has to be set
    // first.
    placeNewTabButton();
    if (layout_.privateBadge) {
        privateBadge_->setGeometry(*layout_.privateBadge);
    }
    toolbar_->setGeometry(layout_.toolbar);
}

void TabBarView::placeNewTabButton() {
    // At its place after the last tab, but never past the visible end of the row.
    const QRect place = row_->newTabPlace();
    // With the scroll area at 100, a place at 900 in the row and 300 scrolled away, the button
    // belongs at 700. If the scroll area ends at 600, the button stays at 600.
    const int x = scroll_->x() + place.x() - scroll_->horizontalScrollBar()->value();
    const int end = scroll_->x() + scroll_->width();
    IconButton* button = row_->newTabButton();
    button->setGeometry(QRect(QPoint(std::min(x, end), scroll_->y() + place.y()), place.size()));
    // The button can overlap the scroll area, so it is raised to stay on top and clickable.
    button->raise();
}

void TabBarView::scrollToSelected(bool animate) {
    const TabItemView* item = state_.selectedTabID() ? row_->item(*state_.selectedTabID()) : nullptr;
    if (item == nullptr) {
        return;
    }
    // Just far enough to show the whole tab, from whichever side it is hidden on.
    QScrollBar& bar = *scroll_->horizontalScrollBar();
    const int visible = scroll_->viewport()->width();
    // A running scroll counts as if it had arrived. Judging from a passing position could pick a
    // target that the scroll was about to make unnecessary.
    const int current = scrollAnimation_->state() == QAbstractAnimation::Running
                            ? scrollAnimation_->endValue().toInt()
                            : bar.value();
    const QRect home = row_->homeOf(item);
    int target = current;
    // A tab from 700 to 820 with 600 visible and nothing scrolled gives 820 - 600 = 220. The 1 is
    // added because QRect's right edge is its last pixel. The left side is tested first, so it
    // wins for a tab that sticks out on both sides.
    if (home.left() < current) {
        target = home.left();
    } else if (home.right() + 1 > current + visible) {
        target = home.right() + 1 - visible;
    }
    target = std::clamp(target, bar.minimum(), bar.maximum());
    // A scroll still running would overwrite the position set below, so it is stopped first.
    scrollAnimation_->stop();
    if (!animate || target == bar.value()) {
        bar.setValue(target);
        return;
    }
    Animations::run(*scrollAnimation_, bar.value(), target,
                    InsertionTransition::stripCurve(windowChrome(app_).motion));
}

void TabBarView::resizeEvent(QResizeEvent* event) {
    WindowDragArea::resizeEvent(event);
    // The row gets its height before it places its tabs, and the strip follows because its split
    // depends on the row's width.
    row_->setFixedHeight(std::max(1, height()));
    row_->relayout();
    layoutPieces();
}

QMenu* TabBarView::makeCustomizationMenu(QWidget* parent) {
    return new ToolbarCustomizationMenu(app_, parent);
}

void TabBarView::contextMenuEvent(QContextMenuEvent* event) {
    QMenu* menu = makeCustomizationMenu(this);
    // The popup call returns while the menu is still open, so the menu cannot live on the stack.
    // It deletes itself when it closes.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(event->globalPos());
    event->accept();
}

// Gives the first tab for a point left of all tabs and the last for a point right of them. A point
// between two tabs, or a strip without tabs, gives null, and the drop is refused.
TabItemView* TabBarView::tabForGapAt(QPoint point) const {
    const std::vector<TabItemView*> items = row_->items();
    if (items.empty()) {
        return nullptr;
    }
    const auto placed = [this](const TabItemView* item) {
        // Mapping to the strip takes scrolling into account, so the edges compare directly with
        // the event's position.
        return QRect(item->mapTo(this, QPoint()), item->size());
    };
    if (point.x() < placed(items.front()).left()) {
        return items.front();
    }
    if (point.x() > placed(items.back()).right()) {
        return items.back();
    }
    return nullptr;
}

void TabBarView::dragEnterEvent(QDragEnterEvent* event) {
    // Entering follows the same rule as moving, so the first answer matches the later ones.
    dragMoveEvent(event);
}

void TabBarView::dragMoveEvent(QDragMoveEvent* event) {
    const TabItemView* target = tabForGapAt(event->position().toPoint());
    // Here the tab is only asked whether it would take the text. The move itself waits for the
    // drop.
    if (target != nullptr && event->mimeData()->hasText() && target->takesDrop(event->mimeData()->text())) {
        event->acceptProposedAction();
    } else {
        event->setDropAction(Qt::IgnoreAction);
        event->ignore();
    }
}

void TabBarView::dropEvent(QDropEvent* event) {
    // Moving a tab to the index of the first tab puts it first, and to the index of the last one puts it
    // last, since the index counts the places without the moved tab.
    TabItemView* target = tabForGapAt(event->position().toPoint());
    // With four tabs the last index is 3. Three remain once the moved tab is taken out, so index 3
    // is the place after them. The drop is accepted only if the tab reports that it took the text.
    if (target != nullptr && event->mimeData()->hasText() && target->dropText(event->mimeData()->text())) {
        event->acceptProposedAction();
    } else {
        event->setDropAction(Qt::IgnoreAction);
        event->ignore();
    }
}

} // namespace ravlen
