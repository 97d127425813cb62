/*
 * Shows the computed status bar content as a row of child widgets. Signals from the model, the
 * window and the watched session ask for a coalesced sync, which gathers the inputs, computes the
 * content, updates the item widgets, starts or ends the completion capsule's fade and then lays
 * everything out. The stored content is shared state: the tick compares against it, the layout
 * takes its order from it, and the end of a fade reads it to decide whether the capsule goes.
 * Resizing repeats the layout alone.
 */
#include "Views/StatusBar/StatusBarView.h"

#include "AppCore/AppModel.h"
#include "AppCore/WindowState.h"
#include "DesignSystem/ChromeDensity.h"
#include "TerminalCore/TerminalSession.h"
#include "Views/Kit/Motion.h"
#include "Views/Kit/WindowChrome.h"
#include "Views/StatusBar/StatusBarFit.h"
#include "Views/StatusBar/StatusItemView.h"

#include <QVariantAnimation>

#include <algorithm>

namespace ravlen {

namespace {

// There is no default case, so a compiler can warn about a tint that was added but not handled.
// The secondary tint leaves the switch and shares the last return with values outside the enum.
QColor colourOf(StatusBarItems::Tint tint, const WindowColours& palette) {
    switch (tint) {
    case StatusBarItems::Tint::accent:
        return palette.accent();
    case StatusBarItems::Tint::warning:
        return toQColor(palette.warningTone());
    case StatusBarItems::Tint::secondary:
        break;
    }
    return palette.secondaryText();
}

int barHeight(const AppModel& model) {
    return static_cast<int>(ChromeMetrics::metrics(model.state().settings().density).statusBarHeight);
}

} // namespace

// The capsule and its animation are made before the first sync, which may already have a
// completion to show. That sync runs directly, so the bar has its height and content without
// waiting for a signal.
StatusBarView::StatusBarView(WindowState& state, AppModel& model, QWidget* parent)
    : QWidget(parent), state_(state), model_(model),
      // A discarded session leaves the model before it is deleted; the bar then turns blank.
      sessionWatch_(
          *this, [this] { scheduleSync(); },
          {&TerminalSession::statusChanged, &TerminalSession::workingDirectoryChanged,
           &TerminalSession::reportedRemoteHostChanged, &TerminalSession::columnsChanged,
           &TerminalSession::rowsChanged, &TerminalSession::hasForegroundJobChanged,
           &TerminalSession::foregroundProcessNameChanged, &TerminalSession::foregroundSinceChanged,
           &TerminalSession::resourcesChanged, &TerminalSession::cpuLoadChanged},
          PaneSessionWatch::Deletion::heard) {
    setAttribute(Qt::WA_NoSystemBackground);
    capsule_ = new StatusItemView(true, this);
    capsule_->hide();
    capsuleAnimation_ = new QVariantAnimation(this);
    // The motion setting is read at each step, so turning reduced motion on during a fade drops
    // the scale from the next step on.
    connect(capsuleAnimation_, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        capsule_->setPresence(value.toDouble(), !model_.state().motion().reduced);
    });
    // The signal does not tell which way the fade went. The stored content does: with no
    // completion left it was a fade out, and the capsule can go.
    connect(capsuleAnimation_, &QVariantAnimation::finished, this, [this] {
        if (!content_.completion) {
            capsule_->hide();
        }
    });
    connectSignals();
    sync();
}

void StatusBarView::connectSignals() {
    const auto resync = [this] { scheduleSync(); };
    // The tick moves durations and sampled facts; most ticks change nothing the bar shows.
    connect(&model_.panes(), &PaneSessions::tickChanged, this, [this] {
        // Computing and comparing is the cheap part, so it is done at once, and the update of
        // widgets and layout is left out while the result is equal. Gathering also re-aims the
        // session watch, even when nothing differs.
        if (StatusBarItems::compute(gatherInputs()) != content_) {
            scheduleSync();
        }
    });
    connect(&model_.panes(), &PaneSessions::completionsChanged, this, resync);
    // One braced list needs member pointers of a single type, so a signal with other parameters
    // has to get its own connect call.
    for (auto signal : {&AppState::settingsChanged, &AppState::systemIsDarkChanged,
                        &AppState::increaseContrastChanged, &AppState::reduceMotionChanged}) {
        connect(&model_.state(), signal, this, resync);
    }
    for (auto signal : {&WindowState::tabsChanged, &WindowState::selectedTabIDChanged}) {
        connect(&state_, signal, this, resync);
    }
    for (auto signal :
         {&GitStatusCache::infosChanged, &GitStatusCache::missingChanged, &GitStatusCache::refusalsChanged}) {
        connect(&model_.git(), signal, this, resync);
    }
}

void StatusBarView::scheduleSync() {
    syncCall_.schedule();
}

void StatusBarView::syncNow() {
    sync();
}

// Besides reading, this points the session watch at the focused pane's session, or at null, so
// that later change signals come from the session on display. Without a session the result holds
// just the time and the home folder, and the empty session field stands for a blank bar.
StatusBarItems::Inputs StatusBarView::gatherInputs() {
    StatusBarItems::Inputs inputs;
    inputs.now = model_.scheduler().now();
    inputs.homeFolder = model_.environment().homeFolder;
    const std::optional<PaneID> pane = state_.focusedPane();
    TerminalSession* session = pane ? model_.panes().session(*pane) : nullptr;
    sessionWatch_.watch(session);
    if (session == nullptr) {
        return inputs;
    }
    // A session that is not null implies that a pane was found, so dereferencing the pane from
    // here on is valid.
    inputs.session = StatusBarItems::factsOf(*session);
    inputs.remoteHost = model_.remoteHost(*pane);
    inputs.gitSummary = model_.gitSummary(*pane);
    const auto completion = model_.panes().completions().find(*pane);
    if (completion != model_.panes().completions().end()) {
        inputs.completion = completion->second;
    }
    return inputs;
}

StatusItemView* StatusBarView::viewFor(const StatusBarItems::Item& item) {
    // The reference is to the map's own slot: a missing key is inserted as null and then filled
    // through it. Keying by help text keeps one widget for an item whose text or colour changes.
    // Widgets stay in the map when their item goes away, and the layout hides them.
    StatusItemView*& view = views_[item.help];
    if (view == nullptr) {
        view = new StatusItemView(false, this);
    }
    return view;
}

void StatusBarView::sync() {
    // This run covers a call that is still pending, which would otherwise repeat the same work on
    // the next turn.
    syncCall_.cancel();
    const int height = barHeight(model_);
    if (minimumHeight() != height || maximumHeight() != height) {
        setFixedHeight(height);
    }
    const StatusBarItems::Inputs inputs = gatherInputs();
    content_ = StatusBarItems::compute(inputs);
    const WindowColours palette = windowColours(model_, state_);

    leading_.clear();
    trailing_.clear();
    // Items get their new text before the layout below, because the widths are measured from it.
    for (const StatusBarItems::Item& item : content_.leading) {
        StatusItemView* view = viewFor(item);
        view->setItem(item, colourOf(item.tint, palette), QColor());
        leading_.push_back(view);
    }
    // With the completion gone the capsule keeps its last item, so the old text stays readable
    // while it fades out.
    if (content_.completion) {
        capsule_->setItem(*content_.completion, colourOf(content_.completion->tint, palette),
                          palette.accent(0.14));
    }
    for (const StatusBarItems::Item& item : content_.trailing) {
        StatusItemView* view = viewFor(item);
        view->setItem(item, colourOf(item.tint, palette), QColor());
        trailing_.push_back(view);
    }
    updateCompletion(inputs.completion ? std::optional(inputs.completion->id) : std::nullopt);
    layoutItems();
}

// The same id returns early, so a sync caused by something else neither restarts nor cuts short a
// running fade. Two completions with equal text but different ids still count as a new badge.
void StatusBarView::updateCompletion(const std::optional<Uuid>& completionID) {
    if (completionID == completionID_) {
        return;
    }
    completionID_ = completionID;
    capsuleAnimation_->stop();
    // A new badge comes in from nothing, also when it replaces one; a badge going away fades from
    // where it stands.
    const double from = completionID ? 0.0 : capsule_->presence();
    if (completionID) {
        capsule_->setPresence(0, !model_.state().motion().reduced);
        capsule_->show();
    }
    if (!capsule_->isVisible()) {
        return;
    }
    Animations::run(*capsuleAnimation_, from, completionID ? 1.0 : 0.0,
                    Animations::animation(model_.state().motion(), MotionSpec::smooth));
}

std::vector<StatusItemView*> StatusBarView::orderedItems() const {
    std::vector<StatusItemView*> ordered = leading_;
    // A capsule that is fading out is left out here. It therefore gets no new geometry and fades
    // at its last place, while its room is given to the other items.
    if (content_.completion) {
        ordered.push_back(capsule_);
    }
    ordered.insert(ordered.end(), trailing_.begin(), trailing_.end());
    return ordered;
}

void StatusBarView::layoutItems() {
    const std::vector<StatusItemView*> ordered = orderedItems();
    // The capsule is not in this map, so its visibility stays with the completion update and the
    // end of the fade.
    for (auto& [help, view] : views_) {
        view->setVisible(std::find(ordered.begin(), ordered.end(), view) != ordered.end());
    }
    if (ordered.empty()) {
        return;
    }
    const std::size_t leadingCount = leading_.size();
    // The completion counts as trailing here, so it sits leftmost in the group aligned to the
    // right edge.
    const std::size_t trailingCount = ordered.size() - leadingCount;
    int spacing = 0;
    if (leadingCount > 1) {
        spacing += static_cast<int>(leadingCount - 1) * itemSpacing;
    }
    if (trailingCount > 1) {
        spacing += static_cast<int>(trailingCount - 1) * itemSpacing;
    }
    // The two groups are kept at least 12 + 12 + 8 = 32 pixels apart. Two leading and three
    // trailing items need 12 + 24 + 32 = 68 in spacing, which leaves 800 - 24 - 68 = 708 for the
    // items of an 800 pixel bar.
    spacing += 2 * itemSpacing + minimumGap;
    std::vector<int> natural;
    std::vector<int> smallest;
    for (const StatusItemView* view : ordered) {
        natural.push_back(view->naturalWidth());
        smallest.push_back(view->smallestWidth());
    }
    const std::vector<int> widths =
        StatusBarFit::widths(natural, smallest, width() - 2 * horizontalPadding - spacing);

    int x = horizontalPadding;
    for (std::size_t index = 0; index < leadingCount; ++index) {
        ordered[index]->setGeometry(x, 0, widths[index], height());
        x += widths[index] + itemSpacing;
    }
    x = width() - horizontalPadding;
    // Trailing items are placed from the right edge inwards, last one first. The index is compared
    // before it is decremented, so the unsigned value cannot wrap, and the loop does not run when
    // there are no trailing items.
    for (std::size_t index = ordered.size(); index-- > leadingCount;) {
        x -= widths[index];
        ordered[index]->setGeometry(x, 0, widths[index], height());
        x -= itemSpacing;
    }
}

std::vector<const StatusItemView*> StatusBarView::shownItems() const {
    const std::vector<StatusItemView*> shown = orderedItems();
    return {shown.begin(), shown.end()};
}

const StatusItemView* StatusBarView::shownItem(const std::string& help) const {
    for (const StatusItemView* view : shownItems()) {
        if (view->item().help == help) {
            return view;
        }
    }
    return nullptr;
}

QSize StatusBarView::sizeHint() const {
    return QSize(QWidget::sizeHint().width(), barHeight(model_));
}

void StatusBarView::resizeEvent(QResizeEvent*) {
    layoutItems();
}

} // namespace ravlen
