/*
 * Keeps the pane views and divider handles of a window's canvas in step with the selected tab.
 * State changes ask for a sync through one coalesced call, while construction and resizing run it
 * at once. A sync works from the outside in: content rectangle, the content widget of the tab,
 * panes to remove, panes to place, and dividers last, because each step raises what it places and
 * the handles must end up on top. The two maps point at children of the content widget, so they
 * have to be emptied whenever that widget is replaced.
 */
#include "Views/Panes/PaneCanvasView.h"

#include "AppCore/AppModel.h"
#include "Views/Kit/SnapshotScale.h"
#include "Views/Panes/DividerHandleView.h"
#include "Views/Panes/PaneView.h"

#include <QTimer>

#include <algorithm>

namespace ravlen {

namespace {

constexpr QPointF centre(0.5, 0.5);
// Shared by the outgoing and the incoming content, so both halves of a tab switch take the same
// time.
constexpr double tabSwitchSeconds = 0.16;

} // namespace

PaneCanvasView::PaneCanvasView(WindowState& state, AppModel& model, QWidget* parent)
    : QWidget(parent), state_(state), model_(model) {
    setAttribute(Qt::WA_NoSystemBackground);
    content_ = new QWidget(this);
    content_->setAttribute(Qt::WA_NoSystemBackground);
    for (auto signal : {&WindowState::tabsChanged, &WindowState::selectedTabIDChanged,
                        &WindowState::focusModeChanged, &WindowState::isQuickTerminalChanged,
                        &WindowState::presentationModeChanged, &WindowState::broadcastTabsChanged}) {
        connect(&state_, signal, this, [this] { scheduleSync(); });
    }
    // Settings, appearance and motion changes reach the pane views this way too, since
    // placePanes() syncs each view it keeps.
    for (auto signal : {&AppState::settingsChanged, &AppState::systemIsDarkChanged,
                        &AppState::increaseContrastChanged, &AppState::reduceMotionChanged}) {
        connect(&model_.state(), signal, this, [this] { scheduleSync(); });
    }
    sync();
}

PaneCanvasView::~PaneCanvasView() = default;

void PaneCanvasView::setBottomInset(bool inset) {
    if (inset != bottomInset_) {
        bottomInset_ = inset;
        scheduleSync();
    }
}

CanvasMetrics PaneCanvasView::metrics() const {
    return CanvasMetrics::forWindow(state_.focusMode(), state_.isQuickTerminal());
}

Rect PaneCanvasView::contentRect() const {
    return metrics().contentRect(width(), height(), bottomInset_);
}

// Panes without a view are skipped: while one pane of three is zoomed, the result holds that one
// view.
std::vector<PaneView*> PaneCanvasView::paneViews() const {
    std::vector<PaneView*> views;
    if (const TabModel* tab = state_.selectedTab()) {
        for (const PaneID& pane : tab->layout.panes()) {
            if (PaneView* view = paneView(pane)) {
                views.push_back(view);
            }
        }
    }
    return views;
}

PaneView* PaneCanvasView::paneView(const PaneID& pane) const {
    const auto found = panes_.find(pane);
    return found == panes_.end() ? nullptr : found->second;
}

std::vector<DividerHandleView*> PaneCanvasView::dividerViews() const {
    std::vector<DividerHandleView*> views;
    for (const auto& [key, view] : dividers_) {
        views.push_back(view);
    }
    return views;
}

void PaneCanvasView::scheduleSync() {
    syncCall_.schedule();
}

// Brings the widgets in line with the state in one pass. It can run at any time and repeatedly:
// with the same tab and layout it reuses the views and only sets their geometry again.
void PaneCanvasView::sync() {
    syncCall_.cancel();
    const CanvasMetrics spacing = metrics();
    const Rect content = spacing.contentRect(width(), height(), bottomInset_);
    reportBounds(content);

    const TabModel* tab = state_.selectedTab();
    const std::optional<TabID> tabID = tab ? std::optional(tab->id) : std::nullopt;
    // Pieces come and go with an animation only in a canvas already on screen.
    const bool animated = isVisible() && contentBuilt_;
    // The contentBuilt_ test matters for a first sync without a tab: contentTab_ starts empty and
    // would compare equal to the missing tab.
    const bool switched = !contentBuilt_ || tabID != contentTab_;
    if (switched) {
        replaceContent(animated);
        contentTab_ = tabID;
    }
    contentBuilt_ = true;
    content_->setGeometry(rect());
    if (tab == nullptr) {
        removePanes({}, false);
        clearDividers();
        return;
    }

    std::unordered_map<PaneID, Rect> frames;
    if (tab->zoomedPane) {
        // A zoomed pane that is not in the layout shows nothing until the zoom is cleared.
        if (tab->layout.contains(*tab->zoomedPane)) {
            frames.emplace(*tab->zoomedPane, content);
        }
    } else {
        frames = tab->layout.frames(content, spacing.gap);
    }
    // Layout order filtered to the panes that have a frame. With A, B and C in the layout and B
    // zoomed, the order is just B, so the views of A and C are removed and built anew when the
    // zoom ends.
    std::vector<PaneID> order;
    for (const PaneID& pane : tab->layout.panes()) {
        if (frames.contains(pane)) {
            order.push_back(pane);
        }
    }
    // On a tab switch the content animates as a whole, so its panes must not animate a second time
    // inside it.
    const bool piecesAnimate = animated && !switched;
    removePanes(order, piecesAnimate);
    placePanes(order, frames, spacing.cornerRadius, piecesAnimate);
    if (tab->zoomedPane) {
        clearDividers();
    } else {
        // Uses the same rectangle and gap as the frames above, so handles and panes agree on where
        // the splits lie.
        placeDividers(tab->layout.dividers(content, spacing.gap, CanvasMetrics::dividerHitThickness));
    }
}

// Runs before sync() can return early, so the controller hears of the bounds even with no tab
// selected. Without a controller the report is dropped.
void PaneCanvasView::reportBounds(const Rect& content) {
    if (WindowController* controller = state_.controller()) {
        controller->setCanvasBounds(content);
    }
}

// Swaps the content widget for an empty one, which sync() then fills. The leaving animation has to
// start first, while the old widget still exists to be captured, and the maps are emptied before
// the delete that destroys the views they point at.
void PaneCanvasView::replaceContent(bool animated) {
    QWidget* old = content_;
    if (animated) {
        const Motion motion = model_.state().motion();
        SnapshotScale::leave(*old, SnapshotScale::tabSwitchScale, centre, motion,
                             Animations::easeOut(motion, tabSwitchSeconds));
    }
    // The old panes' containers hand their terminals back as they go.
    panes_.clear();
    dividers_.clear();
    delete old;
    content_ = new QWidget(this);
    content_->setAttribute(Qt::WA_NoSystemBackground);
    content_->setGeometry(rect());
    // A child added to a parent that is already visible stays hidden until it is shown explicitly.
    content_->show();
    content_->lower();
    if (animated) {
        // Played once the new content is laid out, so the snapshot shows it.
        QTimer::singleShot(0, content_, [this, content = content_] {
            // The timer is bound to this content widget, so a further tab switch that deletes the
            // widget also drops the call. The canvas itself may have been hidden in the meantime,
            // hence the visibility test.
            if (content == content_ && isVisible()) {
                const Motion motion = model_.state().motion();
                SnapshotScale::enter(*content, SnapshotScale::tabSwitchScale, centre, motion,
                                     Animations::easeOut(motion, tabSwitchSeconds));
            }
        });
    }
}

// Deletes the views of panes not in `kept`; an empty list removes them all. The animation is
// started before the delete because it needs the view to capture.
void PaneCanvasView::removePanes(const std::vector<PaneID>& kept, bool animated) {
    for (auto entry = panes_.begin(); entry != panes_.end();) {
        if (std::find(kept.begin(), kept.end(), entry->first) != kept.end()) {
            ++entry;
            continue;
        }
        PaneView* gone = entry->second;
        if (animated) {
            const Motion motion = model_.state().motion();
            SnapshotScale::leave(*gone, SnapshotScale::insertionScale, centre, motion,
                                 Animations::animation(motion, MotionSpec::smooth));
        }
        delete gone;
        entry = panes_.erase(entry);
    }
}

// Creates missing views and moves existing ones. Each pane in `order` must have an entry in
// `frames`, since at() throws otherwise.
void PaneCanvasView::placePanes(const std::vector<PaneID>& order,
                                const std::unordered_map<PaneID, Rect>& frames, double radius,
                                bool animated) {
    std::vector<PaneView*> entering;
    for (const PaneID& pane : order) {
        // A reference into the map: an unknown pane gets a null entry here, which the branch below
        // fills in place.
        PaneView*& view = panes_[pane];
        const QRect geometry = CanvasMetrics::pixelRect(frames.at(pane));
        if (view == nullptr) {
            view = new PaneView(pane, state_, model_, content_);
            view->setGeometry(geometry);
            view->setRadius(radius);
            view->show();
            if (animated) {
                entering.push_back(view);
            }
        } else {
            // Snapped: the terminal takes its new size at once, never frame by frame.
            view->setGeometry(geometry);
            view->setRadius(radius);
            view->sync();
        }
        view->raise();
    }
    // Entering views animate only after the loop, when all panes have their final geometry.
    const Motion motion = model_.state().motion();
    for (PaneView* view : entering) {
        SnapshotScale::enter(*view, SnapshotScale::insertionScale, centre, motion,
                             Animations::animation(motion, MotionSpec::smooth));
    }
}

// Moves each handle that can be reused from dividers_ to `placed`; what is left behind is stale.
// If S/0 and S/1 exist and only S/0 is wanted, S/0 moves over and S/1 is deleted. A handle whose
// split changed its axis also stays behind and is replaced by a new one.
void PaneCanvasView::placeDividers(const std::vector<DividerHandle>& handles) {
    std::map<DividerKey, DividerHandleView*> placed;
    for (const DividerHandle& handle : handles) {
        const DividerKey key{handle.splitID, handle.index};
        const auto found = dividers_.find(key);
        DividerHandleView* view = nullptr;
        if (found != dividers_.end() && found->second->handle().axis == handle.axis) {
            // The same handle follows its divider, so a drag in progress keeps going.
            view = found->second;
            dividers_.erase(found);
            view->setHandle(handle);
        } else {
            // The model is passed twice, once as the pane presentation and once as the action
            // door.
            view = new DividerHandleView(handle, state_, model_.state(), model_.windows(), model_, model_,
                                         content_);
            view->show();
        }
        view->raise();
        placed.emplace(key, view);
    }
    // Must come before the assignment, which would otherwise drop the pointers to the stale
    // handles without deleting them.
    clearDividers();
    dividers_ = std::move(placed);
}

void PaneCanvasView::clearDividers() {
    for (const auto& [key, view] : dividers_) {
        delete view;
    }
    dividers_.clear();
}

// Lays out at once rather than through the coalesced call, so the panes do not lag behind the
// canvas size.
void PaneCanvasView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    sync();
}

// A sync that ran while the window had no controller reported nothing, so the bounds are given
// again here.
void PaneCanvasView::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    reportBounds(contentRect());
}

} // namespace ravlen
