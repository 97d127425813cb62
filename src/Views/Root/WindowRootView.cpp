/*
 * Keeps the pieces of a window in step with the window state and the model. Change signals ask for
 * a coalesced sync, which hands colours and settings to the pieces, measures the rows, lets
 * RootLayout compute the rectangles and gives them to the animator. Replacing a slot or resizing
 * lays out at once and ends any running animation. Beside that path, tab, focus and completion
 * changes advance a counter that sets the phase of the backdrop, and enter and leave events on the
 * top strips drive the peek.
 */
#include "Views/Root/WindowRootView.h"

#include "AppCore/AppModel.h"
#include "Views/Chrome/ChromeBackground.h"
#include "Views/Chrome/InspectorCard.h"
#include "Views/Kit/ChromeWidget.h"
#include "Views/Kit/WindowChrome.h"
#include "Views/Panes/PaneCanvasView.h"
#include "Views/Root/BannerStack.h"
#include "Views/Root/ChromeAnimator.h"
#include "Views/Root/InspectorView.h"
#include "Views/Root/PaletteOverlay.h"
#include "Views/TabBar/TabBarView.h"
#include "Views/TabBar/TabItemView.h"
#include "Views/Window/TitledWindow.h"
#include "Views/Window/WindowDragArea.h"

#include <QEvent>

#include <algorithm>

namespace ravlen {

namespace {

// The floor of 1 matters for the search bar: RootLayout reads a height of 0 as closed, so a bar
// with an empty size hint would get no rectangle.
int heightAt(QWidget& widget, int width) {
    const int preferred =
        widget.hasHeightForWidth() ? widget.heightForWidth(width) : widget.sizeHint().height();
    return std::max({1, preferred, widget.minimumHeight()});
}

constexpr double quickTerminalOpacity = 0.97;

// The old piece is deleted before the new one is stored, so the widget passed in must not be the
// one already in the slot. The new piece stays hidden until a later step places or shows it, which
// keeps it from flashing at its default position.
void adopt(QWidget*& slot, QWidget* widget, QWidget* parent) {
    delete slot;
    slot = widget;
    if (widget != nullptr) {
        widget->setParent(parent);
        widget->hide();
    }
}

} // namespace

// Everything that sync() touches without a null check has to exist before the call at the end. The
// sidebar, search bar, status bar and sheet host may be missing, and sync() tests for them.
WindowRootView::WindowRootView(WindowState& state, AppModel& model, QWidget* parent)
    : QWidget(parent), state_(state), model_(model) {
    backdrop_ = new ChromeBackground(this);
    titleBar_ = new TabBarView(
        state, model.state(), model.panes(), model.scheduler(), model, model,
        [&state, &model](const TabID& tab, QWidget* parent) {
            return new TabItemView(tab, state, model, parent);
        },
        this);
    titleBar_->installEventFilter(this);
    auto* peek = new WindowDragArea(this);
    peek->setAccessibleName(QString());
    peek->installEventFilter(this);
    peekStrip_ = peek;
    banners_ = std::make_unique<BannerStack>(*this, state, model.state(), model.scheduler(), model);
    canvas_ = new QWidget(backdrop_);
    inspectorCard_ = new InspectorCard(this);
    inspectorCard_->hide();
    paletteOverlay_ = new PaletteOverlay(this);
    connect(paletteOverlay_, &PaletteOverlay::dimClicked, this, &WindowRootView::dimClicked);
    animator_ = new ChromeAnimator(this);
    for (QWidget* piece : {titleBar_, peekStrip_}) {
        piece->hide();
    }

    // Recorded before the signals are connected, so the first tabsChanged doesn't take the pane
    // that already had focus for a new one and move the backdrop.
    lastFocusedPane_ = state.focusedPane();
    connectSignals();
    sync(false);
}

WindowRootView::~WindowRootView() = default;

// Layout changes go through scheduleSync(), so several signals in a row end in one layout pass.
// The handlers for the selected tab, focus, completions and titles run directly; tabsChanged is
// connected to both kinds.
void WindowRootView::connectSignals() {
    const auto resync = [this] { scheduleSync(); };
    for (auto signal :
         {&WindowState::tabsChanged, &WindowState::sidebarVisibleChanged, &WindowState::inspectorChanged,
          &WindowState::paletteVisibleChanged, &WindowState::searchVisibleChanged,
          &WindowState::focusModeChanged, &WindowState::presentationModeChanged,
          &WindowState::broadcastTabsChanged, &WindowState::bannerChanged,
          &WindowState::isQuickTerminalChanged, &WindowState::isFullScreenChanged,
          &WindowState::titleBarHeightChanged, &WindowState::chromePeekChanged}) {
        connect(&state_, signal, this, resync);
    }
    for (auto signal :
         {&AppState::settingsChanged, &AppState::systemIsDarkChanged, &AppState::increaseContrastChanged,
          &AppState::reduceMotionChanged, &AppState::storageWarningsChanged}) {
        connect(&model_.state(), signal, this, resync);
    }
    connect(&state_, &WindowState::selectedTabIDChanged, this, [this] {
        selectedTabChanged();
        scheduleSync();
    });
    connect(&state_, &WindowState::tabsChanged, this, [this] { focusOrCompletionMayHaveChanged(); });
    connect(&model_.panes(), &PaneSessions::completionsChanged, this,
            [this] { focusOrCompletionMayHaveChanged(); });
    connect(&model_.panes(), &PaneSessions::tickChanged, this, [this] { updateControllerTitle(); });
}

WindowColours WindowRootView::currentPalette() const {
    return windowColours(model_, state_);
}

ChromeContext WindowRootView::currentChrome() const {
    return windowChrome(model_.state());
}

// The height stored in the window state counts only for an ordinary window that has reported a
// positive one. Full screen, the quick terminal and a height of 0 or less use the value for the
// current density. Fractions are cut off.
int WindowRootView::titleRowHeight() const {
    const ChromeMetrics metrics = ChromeMetrics::metrics(model_.state().settings().density);
    if (state_.isFullScreen() || state_.isQuickTerminal() || state_.titleBarHeight() <= 0) {
        return static_cast<int>(metrics.titleBarHeight);
    }
    return static_cast<int>(state_.titleBarHeight());
}

void WindowRootView::setWindowTranslucent(bool translucent) {
    backdrop_->setWindowTranslucent(translucent);
}

// A new bar needs the event filter too, since its leave event is what ends a peek in focus mode.
void WindowRootView::setTitleBar(QWidget* bar) {
    adopt(titleBar_, bar, this);
    if (bar != nullptr) {
        bar->installEventFilter(this);
    }
    syncNow();
}

void WindowRootView::setSidebar(QWidget* sidebar) {
    adopt(sidebar_, sidebar, this);
    syncNow();
}

void WindowRootView::setCanvas(QWidget* canvas) {
    // Inside the backdrop, which covers the root view exactly: see ChromeBackground.h.
    adopt(canvas_, canvas, backdrop_);
    syncNow();
}

void WindowRootView::setSearchBar(QWidget* bar) {
    adopt(searchBar_, bar, this);
    syncNow();
}

void WindowRootView::setStatusBar(QWidget* bar) {
    adopt(statusBar_, bar, this);
    syncNow();
}

// The palette lives in the overlay and not in a slot of the root view, so the layout doesn't
// change and no sync is needed.
void WindowRootView::setCommandPalette(QWidget* palette) {
    paletteOverlay_->setPaletteView(palette);
}

void WindowRootView::setSheetHost(QWidget* host) {
    adopt(sheetHost_, host, this);
    if (host != nullptr) {
        // The host shows itself while the window has a sheet.
        host->setGeometry(rect());
        host->setVisible(state_.sheet().has_value());
        host->raise();
    }
}

void WindowRootView::scheduleSync() {
    syncCall_.schedule();
}

void WindowRootView::syncNow() {
    sync(false);
    animator_->finish();
}

// Focus mode counts as having no inspector, so entering it drops the panel and leaving it builds a
// fresh one.
void WindowRootView::syncInspector() {
    const std::optional<InspectorKind> kind = state_.focusMode() ? std::nullopt : state_.inspector();
    if (kind == inspectorKind_) {
        return;
    }
    inspectorKind_ = kind;
    // A new kind is a new panel; the same kind keeps its panel and whatever the user typed in it. A closed
    // or hidden inspector drops its panel at once, so the panel's background work (git reads, known-host
    // passes) stops with it.
    QWidget* previous = inspectorCard_->content();
    // The card receives its new content before the old panel is deleted, so it isn't left holding
    // a deleted widget in between.
    inspectorCard_->setContent(kind ? new InspectorView(*kind, state_, model_) : nullptr);
    delete previous;
}

// Order matters here: the inspector is settled before the layout asks whether it is shown, the
// banner rows are updated before they are measured, and stacking comes last, after the pieces are
// placed. With animate false the pieces are placed directly, and the change counts as handled: a
// later sync(true) won't animate it.
void WindowRootView::sync(bool animate) {
    // This pass reads the current state in full, so a sync still waiting would only repeat it.
    syncCall_.cancel();
    const WindowColours palette = currentPalette();
    const ChromeContext chrome = currentChrome();
    const bool focus = state_.focusMode();
    const bool bar = state_.showsTitleBar();
    const bool sidebarShown = !focus && state_.sidebarVisible() && sidebar_ != nullptr;
    const bool statusShown = !focus && model_.state().settings().showStatusBar && statusBar_ != nullptr;
    const bool searchShown = state_.searchVisible() && searchBar_ != nullptr;
    syncInspector();
    const bool inspectorShown = inspectorKind_.has_value();

    backdrop_->setThemePalette(palette);
    backdrop_->setChrome(chrome);
    AppSettings backdropSettings = model_.state().settings();
    if (state_.isQuickTerminal()) {
        // The quick terminal floats over other windows: never quite opaque.
        backdropSettings.backgroundOpacity =
            std::min(backdropSettings.backgroundOpacity, quickTerminalOpacity);
    }
    backdrop_->setSettings(backdropSettings);
    backdrop_->setPhase(ambientPhase_);
    inspectorCard_->setThemePalette(palette);
    inspectorCard_->setChrome(chrome);
    paletteOverlay_->setThemePalette(palette);
    paletteOverlay_->setChrome(chrome);
    // The slot takes any QWidget; one that isn't a ChromeWidget is left to style itself.
    if (auto* searchBar = qobject_cast<ChromeWidget*>(searchBar_)) {
        searchBar->setThemePalette(palette);
        searchBar->setChrome(chrome);
    }
    QPalette colours = this->palette();
    colours.setColor(QPalette::WindowText, palette.primary());
    colours.setColor(QPalette::Highlight, palette.accent());
    setPalette(colours);

    const std::vector<QWidget*> rows = banners_->sync(palette, chrome);
    // Must match the side padding RootLayout::compute() uses, because a banner's height can depend
    // on its width. In an 800 wide window the rows are measured at 788, or at 800 in focus mode.
    const int side = focus ? 0 : RootLayout::bannerSidePadding;
    RootLayoutInput input;
    input.size = size();
    input.bar = bar;
    input.quickTerminal = state_.isQuickTerminal();
    input.focusMode = focus;
    input.titleHeight = titleRowHeight();
    for (QWidget* row : rows) {
        input.bannerHeights.push_back(heightAt(*row, std::max(0, width() - 2 * side)));
    }
    input.sidebar = sidebarShown;
    input.inspector = inspectorShown;
    input.searchHeight = searchShown ? heightAt(*searchBar_, width()) : 0;
    input.statusHeight =
        statusShown
            ? static_cast<int>(ChromeMetrics::metrics(model_.state().settings().density).statusBarHeight)
            : 0;
    layout_ = RootLayout::compute(input);

    const std::optional<Uuid> bannerID = state_.banner() ? std::optional(state_.banner()->id) : std::nullopt;
    const ChromeLayout chromeLayout{bar,         sidebarShown,         inspectorShown,         statusShown,
                                    searchShown, bannerID.has_value(), state_.isBroadcasting()};
    // ChromeLayout only says whether there is a banner. Comparing identifiers as well catches one
    // banner replacing another, where that flag stays true.
    const bool chromeChanged = lastChrome_ != chromeLayout || bannerID != lastBannerID_;
    lastChrome_ = chromeLayout;
    lastBannerID_ = bannerID;

    // The canvas never animates: terminals take their new size at once.
    backdrop_->setGeometry(rect());
    backdrop_->lower();
    // The constructor's placeholder canvas is a plain widget, for which the cast gives null.
    if (auto* panes = qobject_cast<PaneCanvasView*>(canvas_)) {
        panes->setBottomInset(layout_.bottomInset);
    }
    canvas_->setGeometry(layout_.canvas);
    canvas_->show();

    std::vector<ChromePlacement> placements;
    placements.push_back({titleBar_, layout_.titleRow, Edge::top});
    placements.push_back({peekStrip_, layout_.peekStrip, Edge::top});
    // Rows that are not shown are passed on without a rectangle, so the animator can take them
    // away. A shown row finds its rectangle by position: the heights were pushed in the order of
    // rows, so the row at index 1 has layout_.banners[1].
    for (QWidget* row : banners_->allRows()) {
        const auto shown = std::find(rows.begin(), rows.end(), row);
        placements.push_back(
            {row,
             shown == rows.end()
                 ? std::nullopt
                 : std::optional(layout_.banners[static_cast<std::size_t>(shown - rows.begin())]),
             Edge::top});
    }
    if (sidebar_ != nullptr) {
        placements.push_back({sidebar_, layout_.sidebar, Edge::leading});
    }
    // The widget is larger than the card by the shadow margin on each side, while the layout knows
    // the card alone. The shadow may thus reach over the canvas without making it narrower.
    std::optional<QRect> card;
    if (layout_.inspectorCard) {
        const int margin = InspectorCard::shadowMargin;
        card = layout_.inspectorCard->adjusted(-margin, -margin, margin, margin);
    }
    placements.push_back({inspectorCard_, card, Edge::trailing});
    if (searchBar_ != nullptr) {
        placements.push_back({searchBar_, layout_.search, Edge::bottom});
    }
    if (statusBar_ != nullptr) {
        placements.push_back({statusBar_, layout_.status, Edge::bottom});
    }
    const MotionCurve curve = Animations::animation(chrome.motion, MotionSpec::gentle);
    // Motion needs a caller that allows it, a change in what is shown and a visible window. A sync
    // caused by new colours alone therefore places the pieces without moving them.
    animator_->apply(placements, curve, chrome.motion.reduced, animate && chromeChanged && isVisible());
    // Each raise() puts a widget above its siblings, so the sequence sets the stacking: title bar,
    // then the open palette, then the sheet host on top.
    if (titleBar_ != nullptr) {
        titleBar_->raise();
    }

    paletteOverlay_->setGeometry(rect());
    paletteOverlay_->setShown(state_.paletteVisible());
    if (state_.paletteVisible()) {
        paletteOverlay_->raise();
    }
    if (sheetHost_ != nullptr) {
        sheetHost_->setGeometry(rect());
        sheetHost_->raise();
    }
}

// The pieces must follow the window edge directly, so a running animation towards the old size is
// ended as well.
void WindowRootView::resizeEvent(QResizeEvent*) {
    sync(false);
    animator_->finish();
}

// One switch can advance the phase by more than one. From 4 it goes to 5 for the tab, to 6 if the
// focused pane differs and to 7 if that pane carries a completion not seen last.
void WindowRootView::selectedTabChanged() {
    updateControllerTitle();
    ++ambientPhase_;
    backdrop_->setPhase(ambientPhase_);
    focusOrCompletionMayHaveChanged();
}

// Safe to call when nothing has changed: both values are compared with the last ones seen, and the
// phase then stays as it is.
void WindowRootView::focusOrCompletionMayHaveChanged() {
    const std::optional<PaneID> focused = state_.focusedPane();
    if (focused != lastFocusedPane_) {
        lastFocusedPane_ = focused;
        ++ambientPhase_;
    }
    // Stays empty without a focused pane or when that pane has no completion. The identifier is
    // compared, so a second completion in the same pane counts as new.
    std::optional<Uuid> completion;
    if (focused) {
        const auto found = model_.panes().completions().find(*focused);
        if (found != model_.panes().completions().end()) {
            completion = found->second.id;
        }
    }
    if (completion != lastCompletionID_) {
        // A new badge moves the glow; a badge going away does not.
        if (completion) {
            ++ambientPhase_;
        }
        lastCompletionID_ = completion;
    }
    backdrop_->setPhase(ambientPhase_);
}

void WindowRootView::updateControllerTitle() {
    // The cast gives null both for a missing controller and for one that isn't a TitledWindow, so
    // neither needs its own check.
    if (auto* titled = dynamic_cast<TitledWindow*>(state_.controller())) {
        titled->updateTitle();
    }
}

void WindowRootView::peekChanged() {
    if (WindowController* controller = state_.controller()) {
        controller->setTrafficLights(state_.showsTitleBar());
    }
}

// Entering the strip turns the peek on, and leaving the title bar turns it off. Both lay out with
// syncNow(), since the row under the pointer is being exchanged and shouldn't wait for the next
// turn; that call also cancels a sync the state change has scheduled. Events are only watched here
// and still reach their widgets.
bool WindowRootView::eventFilter(QObject* watched, QEvent* event) {
    if (watched == peekStrip_ && event->type() == QEvent::Enter) {
        state_.setChromePeek(true);
        peekChanged();
        syncNow();
    } else if (watched == titleBar_ && (event->type() == QEvent::Enter || event->type() == QEvent::Leave)) {
        if (event->type() == QEvent::Leave && state_.chromePeek()) {
            state_.setChromePeek(false);
            syncNow();
        }
        // Runs on every enter and leave, also without a peek, so the window buttons are brought
        // back in line with the title bar.
        peekChanged();
    }
    return QWidget::eventFilter(watched, event);
}

// Clearing the flag doesn't hide the overlay itself: the change signal schedules a sync, which
// calls setShown(false) and starts the fade.
void WindowRootView::dimClicked() {
    state_.setPaletteVisible(false);
    model_.focusCurrentPane(state_);
}

} // namespace ravlen
