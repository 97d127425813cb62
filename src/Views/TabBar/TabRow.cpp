/*
 * Lays out a window's tab items side by side, keeps them in step with the window's tab list and
 * paints the selected tab's plate behind them. Layout and motion are kept apart: placeFrom()
 * writes where a piece belongs into homes_, and placePiece() works out where it is seen now by
 * mixing that home with its entry in slideStarts_. A full sync therefore notes the old places
 * first, brings the items up to date, lays them out, and starts the slides last. The plate runs on
 * an animation of its own but reads the same homes, so it heads for a tab's final place even while
 * that tab is still sliding.
 */
#include "Views/TabBar/TabRow.h"

#include "AppCore/ActionDoor.h"
#include "AppCore/AppState.h"
#include "AppCore/WindowState.h"
#include "Views/Kit/IconButton.h"
#include "Views/Kit/Motion.h"
#include "Views/Kit/Surfaces.h"
#include "Views/TabBar/ActionTexts.h"
#include "Views/TabBar/InsertionTransition.h"
#include "Views/TabBar/TabItemView.h"

#include <QPainter>
#include <QVariantAnimation>

namespace ravlen {

namespace {

constexpr double plateShadowRadius = 2;
constexpr QPointF plateShadowOffset{0, 1};
constexpr double plateShadowShare = 0.6;

QRectF interpolate(const QRectF& from, const QRectF& to, double progress) {
    const auto mix = [progress](double a, double b) { return a + (b - a) * progress; };
    return QRectF(mix(from.x(), to.x()), mix(from.y(), to.y()), mix(from.width(), to.width()),
                  mix(from.height(), to.height()));
}

} // namespace

// The row keeps references to the state, the app and the door, so all three must outlive it. Both
// animations are children of the row and go with it, while the button belongs to buttonHost.
TabRow::TabRow(WindowState& state, const AppState& app, Scheduler& scheduler, ActionDoor& door,
               ItemMaker makeItem, QWidget& buttonHost, QWidget* parent)
    : ChromeWidget(parent), state_(state), app_(app), door_(door), makeItem_(std::move(makeItem)) {
    newTab_ = new IconButton(&buttonHost, &scheduler);
    newTab_->setObjectName(QStringLiteral("newTabButton"));
    newTab_->setSymbol("plus");
    newTab_->setHelp(QStringLiteral("New Tab"));
    newTab_->setIconSize(12);
    newTab_->setRichTip(false);
    newTab_->setTipAlignment(Qt::AlignBottom | Qt::AlignHCenter);
    connect(newTab_, &IconButton::triggered, this, [this] { door_.perform(AppAction::newTab, &state_); });

    plateAnimation_ = new QVariantAnimation(this);
    connect(plateAnimation_, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        // The tab may have moved or grown since the slide began: aim at where it is now.
        if (const auto now = plateTarget()) {
            plate_ = interpolate(plateStart_, *now, value.toDouble());
        }
        update();
    });
    connect(plateAnimation_, &QVariantAnimation::finished, this, [this] {
        plate_ = plateTarget();
        update();
    });
    slideAnimation_ = new QVariantAnimation(this);
    connect(slideAnimation_, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        slideProgress_ = value.toDouble();
        placePieces();
    });
    // With the starts gone and the progress at 1, later layouts put the pieces straight at their
    // homes.
    connect(slideAnimation_, &QVariantAnimation::finished, this, [this] {
        slideProgress_ = 1;
        slideStarts_.clear();
        placePieces();
    });
}

TabItemView* TabRow::item(const TabID& tab) const {
    const auto found = items_.find(tab);
    return found == items_.end() ? nullptr : found->second;
}

std::vector<TabItemView*> TabRow::items() const {
    return ordered_;
}

// show() is needed because Qt leaves a child hidden when it is added to a parent already on
// screen. A size change reported in the middle of a sync lays the row out at once, so callers must
// save any old place they need beforehand.
TabItemView* TabRow::makeItemView(const TabID& tab) {
    TabItemView* view = makeItem_(tab, this);
    connect(view, &TabItemView::sizeChanged, this, &TabRow::relayout);
    connect(view, &TabItemView::sessionChanged, this, &TabRow::sessionChanged);
    view->setChrome(chrome());
    view->show();
    return view;
}

void TabRow::sync(const ChromeMetrics& metrics, int height, bool animate, bool everything) {
    // New metrics can change the size of items whose tabs are unchanged, so they rule out both the
    // append path and the skipping of equal tabs.
    everything = everything || !(metrics == metrics_);
    metrics_ = metrics;
    // Where the plate stands before the items change: syncing them lays the row out again.
    const std::optional<QRectF> from = plate_;
    const bool transitions = animate && isVisible();
    const std::size_t seen = std::exchange(syncedTabs_, state_.tabs().size());
    const std::uint64_t edits = std::exchange(syncedEdits_, state_.tabEdits());
    // The short path relies on tabEdits() to tell when the tabs already shown have changed; a
    // higher count alone does not prove it. With 5 tabs synced, 5 items and now 8 tabs, an
    // unchanged edit number means that tabs 5 to 7 are new and the rest can be left alone.
    const bool onlyAppended =
        !everything && edits == state_.tabEdits() && seen == ordered_.size() && seen < state_.tabs().size();
    if (onlyAppended) {
        appendItems(height, animate, transitions, from);
        return;
    }
    std::vector<TabID> before;
    for (const TabItemView* view : ordered_) {
        before.push_back(view->tabID());
    }
    std::map<TabID, TabItemView*> kept;
    std::vector<TabItemView*> made;
    ordered_.clear();
    for (const TabModel& tab : state_.tabs()) {
        // items_ still holds the old items here and is replaced only after the leftovers are
        // dropped, so a tab that changed places finds its item again.
        TabItemView* view = item(tab.id);
        if (view == nullptr) {
            view = makeItemView(tab.id);
            made.push_back(view);
        }
        kept[tab.id] = view;
        ordered_.push_back(view);
    }
    for (const auto& [id, view] : items_) {
        if (!kept.contains(id)) {
            // The leaving transition is started while the item is still shown, before hide()
            // below.
            if (transitions) {
                InsertionTransition::leave(*view, chrome().motion);
            }
            view->hide();
            view->deleteLater();
            // deleteLater() keeps the object until the event loop gets to it, but its address must
            // leave these maps now: placePieces() walks homes_ and would later move a deleted
            // widget.
            homes_.erase(view);
            slideStarts_.erase(view);
            shownTabs_.erase(view);
        }
    }
    items_ = std::move(kept);
    std::vector<TabID> after;
    for (const TabItemView* view : ordered_) {
        after.push_back(view->tabID());
    }
    // The pieces that stay start from where they are seen now; new ones appear in place.
    std::map<QWidget*, QRect> starts;
    // Read before the item syncs and the layout below, since both can move the pieces.
    if (transitions && after != before) {
        for (const auto& [piece, home] : homes_) {
            // The button stands in the strip; its slide runs in the row's coordinates.
            starts[piece] = piece == newTab_ ? newTabPlace_ : piece->geometry();
        }
    }
    for (std::size_t index = 0; index < ordered_.size(); ++index) {
        TabItemView* view = ordered_[index];
        const TabModel& tab = state_.tabs()[index];
        view->setChrome(chrome());
        auto shown = shownTabs_.find(view);
        // An item made in this sync has no entry in shownTabs_, so it gets its first sync even
        // when `everything` is false.
        if (!everything && shown != shownTabs_.end() && shown->second == tab)
            continue;
        view->sync(tab, metrics);
        if (shown == shownTabs_.end())
            shownTabs_.emplace(view, tab);
        else
            shown->second = tab;
    }

    syncNewTabButton();
    // The height is set before the layout because placeFrom() centres the pieces on height().
    setFixedHeight(height);
    relayout();
    // Only what moves slides: tabs added after the last stay where they were.
    std::erase_if(starts, [this](const auto& start) { return homeOf(start.first) == start.second; });
    if (!starts.empty()) {
        slidePieces(starts);
    }
    // The visible region is asked for only then: Qt finds it by walking every tab.
    if (transitions && made.size() == 1 && homeOf(made.front()).intersects(visibleRegion().boundingRect())) {
        InsertionTransition::enter(*made.front(), chrome().motion);
    }
    // Unless a plate slide was running, the layout has already put plate_ on its new target, so
    // the slide has to begin from the place saved at the top.
    movePlate(from, animate);
    update();
}

// Expects ordered_ to match the window's first tabs one for one, which sync() establishes before
// calling; the index of the first new tab is simply the number of items.
void TabRow::appendItems(int height, bool animate, bool transitions, std::optional<QRectF> from) {
    // The tabs before are as they were: only the new ones get items, places and a sync, so a fleet's step
    // costs its own tabs however many the window holds.
    const std::vector<TabModel>& tabs = state_.tabs();
    const std::size_t first = ordered_.size();
    for (std::size_t index = first; index < tabs.size(); ++index) {
        TabItemView* view = makeItemView(tabs[index].id);
        view->sync(tabs[index], metrics_);
        items_[tabs[index].id] = view;
        ordered_.push_back(view);
        shownTabs_.emplace(view, tabs[index]);
    }
    syncNewTabButton();
    setFixedHeight(height);
    // Saved before placeFrom() overwrites it. The button gets a slide of its own only when none is
    // running: slidePieces() replaces slideStarts_, so tabs still on their way would jump to their
    // homes. A running slide picks up the new homes at its next step.
    const QRect buttonWas = newTabPlace_;
    placeFrom(first);
    // Only the button moves; a tab that arrives alone and in view comes in as in a full sync.
    if (transitions && buttonWas != homes_[newTab_] &&
        slideAnimation_->state() != QAbstractAnimation::Running)
        slidePieces({{newTab_, buttonWas}});
    TabItemView* alone = tabs.size() - first == 1 ? ordered_.back() : nullptr;
    if (transitions && alone && homeOf(alone).intersects(visibleRegion().boundingRect()))
        InsertionTransition::enter(*alone, chrome().motion);
    movePlate(from, animate);
    update();
}

void TabRow::syncNewTabButton() {
    newTab_->setThemePalette(themePalette());
    newTab_->setChrome(chrome());
    newTab_->setShortcut(ActionTexts::shortcut(AppAction::newTab, app_.settings()));
}

// Compares items and tabs by position, so the counts are checked first; that also keeps
// tabs[index] in range.
bool TabRow::showsStaleTexts() const {
    const std::vector<TabModel>& tabs = state_.tabs();
    if (tabs.size() != ordered_.size()) {
        return true;
    }
    for (std::size_t index = 0; index < ordered_.size(); ++index) {
        if (ordered_[index]->showsStaleTexts(tabs[index])) {
            return true;
        }
    }
    return false;
}

void TabRow::relayout() {
    placeFrom(0);
}

void TabRow::placeFrom(std::size_t first) {
    // The items before `first` must already have homes. QRect::right() is the last pixel inside,
    // hence the + 1: a tab at x 2 that is 100 wide has right() 101, so the next one starts at 101
    // + 1 + 3 = 105.
    int x = first == 0 ? endPadding : homes_[ordered_[first - 1]].right() + 1 + spacing;
    const int tabHeight = static_cast<int>(metrics_.tabHeight);
    for (std::size_t index = first; index < ordered_.size(); ++index) {
        TabItemView* view = ordered_[index];
        const int width = view->sizeHint().width();
        homes_[view] = QRect(x, (height() - tabHeight) / 2, width, tabHeight);
        x += width + spacing;
    }
    const QSize button = newTab_->sizeHint();
    homes_[newTab_] = QRect(QPoint(x, (height() - button.height()) / 2), button);
    // x already includes the spacing after the last tab. With that one tab the row is 105 wide and
    // the button's home begins at 105, just outside the row.
    setFixedWidth(x);
    if (first == 0) {
        placePieces();
    } else {
        // The pieces before `first` keep their homes, so only the new ones and the button move.
        for (std::size_t index = first; index < ordered_.size(); ++index)
            placePiece(ordered_[index], homes_[ordered_[index]]);
        placePiece(newTab_, homes_[newTab_]);
        emit piecesPlaced();
    }
    // Widths change with hover and titles; the plate stays on its tab unless it is sliding.
    if (plateAnimation_->state() != QAbstractAnimation::Running) {
        plate_ = plateTarget();
    }
    update();
}

QRect TabRow::homeOf(const QWidget* piece) const {
    // The map is keyed by non-const pointers; the cast serves the lookup alone. A piece not laid
    // out yet answers with its present geometry.
    const auto found = homes_.find(const_cast<QWidget*>(piece));
    return found == homes_.end() ? piece->geometry() : found->second;
}

void TabRow::placePieces() {
    for (const auto& [piece, home] : homes_)
        placePiece(piece, home);
    // Sent once after the last piece, so a listener finds them all at the same step of the slide.
    emit piecesPlaced();
}

void TabRow::placePiece(QWidget* piece, const QRect& home) {
    const auto start = slideStarts_.find(piece);
    // The home is read afresh at each step, so a layout during a slide redirects the piece instead
    // of being undone by the next step.
    const QRect place = start == slideStarts_.end()
                            ? home
                            : interpolate(QRectF(start->second), QRectF(home), slideProgress_).toRect();
    if (piece == newTab_) {
        // The button has another parent and other coordinates, so its place is only recorded here,
        // for whoever listens to piecesPlaced.
        newTabPlace_ = place;
    } else if (piece->geometry() != place) {
        piece->setGeometry(place);
    }
}

// Replaces any slide under way; pieces missing from `starts` go to their homes at once. Placing at
// progress 0 takes the others back to their starts, since the layout before has usually moved them
// home already.
void TabRow::slidePieces(const std::map<QWidget*, QRect>& starts) {
    slideStarts_ = starts;
    slideProgress_ = 0;
    placePieces();
    Animations::run(*slideAnimation_, 0.0, 1.0, InsertionTransition::stripCurve(chrome().motion));
}

// Uses the home rather than the geometry, which may be a passing place in a slide. A selected tab
// without an item counts as no target.
std::optional<QRectF> TabRow::plateTarget() const {
    if (!state_.selectedTabID()) {
        return std::nullopt;
    }
    const TabItemView* selected = item(*state_.selectedTabID());
    if (selected == nullptr) {
        return std::nullopt;
    }
    return QRectF(homeOf(selected));
}

void TabRow::movePlate(std::optional<QRectF> start, bool animate) {
    const std::optional<QRectF> target = plateTarget();
    // Stopped first so that an older slide cannot write plate_ again. Without a start, a target or
    // any distance between them the plate is set in place.
    plateAnimation_->stop();
    if (!animate || !start || !target || *start == *target || !isVisible()) {
        plate_ = target;
        update();
        return;
    }
    plateStart_ = *start;
    plate_ = plateStart_;
    Animations::run(*plateAnimation_, 0.0, 1.0, InsertionTransition::stripCurve(chrome().motion));
}

// stop() does not emit finished, so the work of both finished handlers is done here by hand.
void TabRow::finishAnimation() {
    if (plateAnimation_->state() == QAbstractAnimation::Running) {
        plateAnimation_->stop();
    }
    slideAnimation_->stop();
    slideStarts_.clear();
    slideProgress_ = 1;
    placePieces();
    plate_ = plateTarget();
    update();
}

// QRectF::bottom() is y + height, without QRect's missing pixel. A plate at (2, 4) sized 100 by 28
// has its centre at x 52 and its bottom at 32, so the mark is at (43, 28), sized 18 by 2.
QRectF TabRow::markRect(const QRectF& plate) {
    return QRectF(plate.center().x() - markSize.width() / 2, plate.bottom() - markLift - markSize.height(),
                  markSize.width(), markSize.height());
}

// A parent paints before its children, which puts the plate behind the items. Within it the order
// is shadow, fill, border, mark, each over the one before.
void TabRow::paintEvent(QPaintEvent*) {
    if (!plate_) {
        return;
    }
    const TerminalTheme& theme = themePalette().theme;
    const bool expanded = app_.settings().density == ChromeDensity::expanded;
    const double radius = expanded ? 10 : 8;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);

    // The cast cuts off the fraction: 0.32 * 0.6 * 255 gives an alpha of 48 in a dark theme, 0.12
    // * 0.6 * 255 gives 18 in a light one.
    const double shadow = (theme.isDark ? 0.32 : 0.12) * plateShadowShare;
    Surfaces::paintShadow(painter, *plate_, radius, QColor(0, 0, 0, static_cast<int>(shadow * 255)),
                          plateShadowRadius, plateShadowOffset);
    painter.setPen(Qt::NoPen);
    painter.setBrush(toQColor(theme.background, theme.isDark ? 0.9 : 1.0));
    painter.drawPath(Surfaces::roundedRect(*plate_, radius));
    const double border = theme.isHighContrast ? 0.6 : (theme.isDark ? 0.10 : 0.12);
    Surfaces::strokeInside(painter, *plate_, radius, themePalette().primary(border));

    if (!expanded) {
        // The selected item's palette may differ from the row's, so its accent is preferred; the
        // row's own serves when there is no such item.
        const TabItemView* selected = state_.selectedTabID() ? item(*state_.selectedTabID()) : nullptr;
        const QColor accent =
            selected != nullptr ? selected->themePalette().accent() : themePalette().accent();
        painter.setPen(Qt::NoPen);
        painter.setBrush(accent);
        painter.drawPath(Surfaces::capsule(markRect(*plate_)));
    }
}

} // namespace ravlen
