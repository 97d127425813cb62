/*
 * Builds a pane's header row and keeps it showing the pane's present state. The children are
 * created once; afterwards signals from the model and the window schedule a coalesced sync, which
 * reads everything afresh and passes it on to the colour, status and button steps. Those steps
 * rely on the palette and focus flag that the sync stores first. Hovering takes a shorter path and
 * refreshes only the buttons, using the stored values. Painting likewise uses the stored palette,
 * together with an outline set from outside.
 */
#include "Views/Panes/PaneHeaderView.h"

#include "AppCore/AppModel.h"
#include "AppCore/WindowState.h"
#include "Views/Kit/Fonts.h"
#include "Views/Kit/IconButton.h"
#include "Views/Kit/MiddleElidedLabel.h"
#include "Views/Kit/Motion.h"
#include "Views/Kit/PlainText.h"
#include "Views/Kit/SessionActivity.h"
#include "Views/Kit/SnapshotScale.h"
#include "Views/Kit/StatusDot.h"
#include "Views/Kit/SymbolView.h"
#include "Views/Kit/TextColour.h"
#include "Views/Kit/WindowChrome.h"
#include "Views/Panes/PaneTexts.h"
#include "Views/Panes/RoleBadge.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVariantAnimation>

namespace ravlen {

namespace {

constexpr int sidePadding = 9;
constexpr int itemSpacing = 6;
constexpr double iconPoints = 10;
constexpr double titlePoints = 11;
constexpr double detailPoints = 10;
constexpr double buttonIconSize = 9;
constexpr double roleFillOpacity = 0.08;

// sync() builds a new font object on every run; one equal to the present font is not set again.
void setFontIfChanged(QWidget& widget, const QFont& font) {
    if (widget.font() != font)
        widget.setFont(font);
}

// Plain text is forced because these labels show host names and status texts, and a QLabel left to
// guess would render something that looks like markup as rich text.
QLabel* plainLabel(QWidget* parent, double points) {
    auto* label = new QLabel(parent);
    label->setTextFormat(Qt::PlainText);
    label->setFont(Fonts::system(points));
    label->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    return label;
}

IconButton* headerButton(QWidget* parent, Scheduler& scheduler) {
    auto* button = new IconButton(parent, &scheduler);
    button->setIconSize(buttonIconSize);
    button->setTipAlignment(Qt::AlignBottom | Qt::AlignHCenter);
    return button;
}

} // namespace

// The children must exist before the first sync, which fills them in. The header refuses keyboard
// focus, so clicking it leaves the focus where it was.
PaneHeaderView::PaneHeaderView(const PaneID& pane, WindowState& window, AppModel& model, QWidget* parent)
    : QWidget(parent), pane_(pane), window_(&window), model_(&model),
      sessionWatch_(*this, [this] { scheduleSync(); }) {
    setAttribute(Qt::WA_Hover);
    setAcceptDrops(true);
    setFocusPolicy(Qt::NoFocus);
    buildChildren();
    observe();
    sync();
}

PaneHeaderView::~PaneHeaderView() = default;

// The conversion drops a fraction: a metric of 22.5 would give 22 pixels.
int PaneHeaderView::heightFor(ChromeDensity density) {
    return static_cast<int>(ChromeMetrics::metrics(density).paneHeaderHeight);
}

void PaneHeaderView::buildChildren() {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(sidePadding, 0, sidePadding, 1); // the bottom line stays clear
    row->setSpacing(itemSpacing);

    kindIcon_ = new SymbolView(this);
    kindIcon_->setPointSize(iconPoints);
    title_ = new MiddleElidedLabel(this);
    role_ = new RoleBadge(this);

    // Icon and text share one container, so sync() can show or hide the host as a unit.
    host_ = new QWidget(this);
    auto* hostRow = new QHBoxLayout(host_);
    hostRow->setContentsMargins(0, 0, 0, 0);
    hostRow->setSpacing(3);
    hostIcon_ = new SymbolView(host_);
    hostIcon_->setSymbol("network");
    hostIcon_->setPointSize(detailPoints);
    hostText_ = plainLabel(host_, detailPoints);
    hostRow->addWidget(hostIcon_, 0, Qt::AlignVCenter);
    hostRow->addWidget(hostText_, 0, Qt::AlignVCenter);

    statusItem_ = new QWidget(this);
    auto* statusRow = new QHBoxLayout(statusItem_);
    statusRow->setContentsMargins(0, 0, 0, 0);
    statusRow->setSpacing(4);
    flag_ = new SymbolView(statusItem_);
    flag_->setSymbol("flag.checkered");
    flag_->setPointSize(detailPoints);
    dot_ = new StatusDot(statusItem_);
    // Set once and for all, as syncStatus() shows the dot only for a running job.
    dot_->setActivity(SessionActivity::busy);
    statusText_ = plainLabel(statusItem_, detailPoints);
    statusRow->addWidget(flag_, 0, Qt::AlignVCenter);
    statusRow->addWidget(dot_, 0, Qt::AlignVCenter);
    statusRow->addWidget(statusText_, 0, Qt::AlignVCenter);

    // The buttons fade in while the header is hovered or focused; faded out they are hidden, so they
    // take no clicks, but keep their room, so the title does not move. They fade by their own opacity:
    // a graphics effect inside the card's clipped header would not be drawn.
    buttons_ = new QWidget(this);
    QSizePolicy keepRoom = buttons_->sizePolicy();
    keepRoom.setRetainSizeWhenHidden(true);
    buttons_->setSizePolicy(keepRoom);
    auto* buttonRow = new QHBoxLayout(buttons_);
    buttonRow->setContentsMargins(0, 0, 0, 0);
    buttonRow->setSpacing(0);
    buttonsFade_ = new QVariantAnimation(this);
    connect(buttonsFade_, &QVariantAnimation::valueChanged, this,
            [this](const QVariant& value) { setButtonsOpacity(value.toDouble()); });
    // Hides the buttons once a fade-out has ended. It reads buttonsShown_ at that moment, so the
    // latest request decides.
    connect(buttonsFade_, &QVariantAnimation::finished, this,
            [this] { buttons_->setVisible(buttonsShown_); });
    zoom_ = headerButton(buttons_, model_->scheduler());
    close_ = headerButton(buttons_, model_->scheduler());
    buttonRow->addWidget(zoom_);
    buttonRow->addWidget(close_);
    close_->setSymbol("xmark");
    close_->setHelp(QStringLiteral("Close Pane"));
    connect(zoom_, &IconButton::triggered, this, &PaneHeaderView::zoomPane);
    connect(close_, &IconButton::triggered, this, &PaneHeaderView::closePane);

    row->addWidget(kindIcon_, 0, Qt::AlignVCenter);
    row->addWidget(title_, 0, Qt::AlignVCenter);
    row->addWidget(role_, 0, Qt::AlignVCenter);
    row->addWidget(host_, 0, Qt::AlignVCenter);
    // The stretch takes up the spare width and pushes the status and the buttons to the right
    // edge.
    row->addStretch(1);
    row->addWidget(statusItem_, 0, Qt::AlignVCenter);
    row->addWidget(buttons_, 0, Qt::AlignVCenter);
}

void PaneHeaderView::observe() {
    AppModel& model = *model_;
    WindowState& window = *window_;
    // Most ticks change nothing the header shows.
    connect(&model.panes(), &PaneSessions::tickChanged, this, [this] {
        // Compares with what the last sync recorded, so a tick leads to a sync only when one of
        // these facts has changed.
        if (tickFacts() != shownTickFacts_)
            scheduleSync();
    });
    for (auto signal : {&AppState::settingsChanged, &AppState::systemIsDarkChanged,
                        &AppState::increaseContrastChanged, &AppState::reduceMotionChanged})
        connect(&model.state(), signal, this, &PaneHeaderView::scheduleSync);
    connect(&model.panes(), &PaneSessions::completionsChanged, this, &PaneHeaderView::scheduleSync);
    connect(&model.windows(), &AppWindows::windowsChanged, this, &PaneHeaderView::scheduleSync);
    connect(&window, &WindowState::tabsChanged, this, &PaneHeaderView::scheduleSync);
}

// The facts a tick can change on screen. Something the header shows that changes with ticks alone
// has to be included here, or it would stay outdated until another signal arrives.
PaneHeaderView::TickFacts PaneHeaderView::tickFacts() const {
    if (!model_)
        return {};
    return {PaneTexts::kindSymbol(*model_, pane_), model_->paneTitle(pane_), model_->remoteHost(pane_),
            PaneTexts::headerStatus(*model_, pane_)};
}

void PaneHeaderView::scheduleSync() {
    syncCall_.schedule();
}

// Reads the whole state again instead of tracking what changed. If the window or the model is
// gone, the header keeps its last look.
void PaneHeaderView::sync() {
    syncCall_.cancel();
    if (!window_ || !model_)
        return;
    // The session is looked up on each sync, so the watch follows when the pane gets a different
    // one.
    sessionWatch_.watch(model_->panes().session(pane_));
    const AppModel& model = *model_;
    const WindowState& window = *window_;
    shownTickFacts_ = tickFacts();
    // Kept as a member because painting and hover changes need the palette between syncs.
    palette_ = panePalette(model, pane_);
    const auto index = window.tabIndex(pane_);
    const TabModel* tab = index ? &window.tabs().at(*index) : nullptr;
    // Focused means focused within its own tab; a pane found in no tab is not focused.
    focused_ = tab && tab->focusedPane == pane_;
    setFixedHeight(heightFor(model.state().settings().density));

    kindIcon_->setSymbol(PaneTexts::kindSymbol(model, pane_));
    title_->setFullText(QString::fromStdString(model.paneTitle(pane_)));
    setFontIfChanged(*title_, Fonts::system(titlePoints, focused_ ? QFont::DemiBold : QFont::Normal));

    const auto role = model.paneRole(pane_);
    if (role)
        role_->setRole(QString::fromStdString(*role));
    // Without a role the badge keeps its old text but is hidden, so that text does not show.
    role_->setVisible(role.has_value());

    const auto host = model.remoteHost(pane_);
    hostText_->setText(host ? QString::fromStdString(*host) : QString());
    host_->setVisible(host.has_value());

    // These steps read focused_ and so have to follow its update above.
    syncColours(palette_);
    syncStatus(palette_);
    syncButtons();
    setAccessibleName(QString::fromStdString(PaneTexts::headerAccessibilityLabel(model, pane_)));
    update();
}

void PaneHeaderView::syncColours(const WindowColours& palette) {
    kindIcon_->setColour(focused_ ? palette.accent() : palette.secondaryText());
    setTextColour(*title_, focused_ ? palette.primary() : palette.secondaryText());
    role_->setColours(palette.primary(roleFillOpacity), palette.secondaryText());
    hostIcon_->setColour(palette.accent());
    setTextColour(*hostText_, palette.accent());
}

// Order matters here: the old badge is captured before the widgets change, then the new contents
// are set, then the new badge is animated in. Going from no completion to A only enters, from A to
// none only leaves, and from A to B does both. The same completion again does neither.
void PaneHeaderView::syncStatus(const WindowColours& palette) {
    // A completion badge that comes or goes (or is replaced by another) grows in or shrinks away.
    const auto completion = model_->panes().completions().find(pane_);
    const std::optional<Uuid> completionID = completion != model_->panes().completions().end()
                                                 ? std::optional(completion->second.id)
                                                 : std::nullopt;
    // A header that is not on screen, as during construction, takes on an existing badge without
    // animation.
    const bool animateCompletion = completionID != shownCompletion_ && isVisible();
    const Motion motion = model_->state().motion();
    const MotionCurve curve = Animations::animation(motion, MotionSpec::smooth);
    const QPointF centre(0.5, 0.5);
    if (animateCompletion && shownCompletion_)
        SnapshotScale::leave(*statusItem_, SnapshotScale::insertionScale, centre, motion, curve);
    shownCompletion_ = completionID;

    const auto status = PaneTexts::headerStatus(*model_, pane_);
    using Kind = PaneTexts::HeaderStatus::Kind;
    // Flag and dot exclude each other, and a plain status shows neither.
    flag_->setVisible(status.kind == Kind::completion);
    dot_->setVisible(status.kind == Kind::runningJob);
    flag_->setColour(palette.accent());
    dot_->setThemePalette(palette);
    dot_->setChrome(ChromeContext{model_->state().motion(), true});

    const QString text = QString::fromStdString(status.text);
    statusText_->setText(text);
    statusText_->setVisible(!text.isEmpty());
    // A completion or running job takes the accent even if the status carries a warning; the
    // warning tone applies to plain statuses.
    QColor colour = palette.secondaryText();
    if (status.kind != Kind::plain)
        colour = palette.accent();
    else if (status.warning)
        colour = toQColor(palette.warningTone());
    setTextColour(*statusText_, colour);
    // The dot says "running" only visually, so the accessible name puts it into words: "make"
    // becomes "Running make".
    statusItem_->setAccessibleName(status.kind == Kind::runningJob ? QStringLiteral("Running ") + text
                                                                   : text);
    if (animateCompletion && completionID) {
        layout()->activate(); // the snapshot is taken of the badge in its new place
        SnapshotScale::enter(*statusItem_, SnapshotScale::insertionScale, centre, motion, curve);
    }
}

// Also called straight from the hover events, so it works out the tab by itself rather than
// relying on a preceding sync.
void PaneHeaderView::syncButtons() {
    const auto index = window_->tabIndex(pane_);
    const TabModel* tab = index ? &window_->tabs().at(*index) : nullptr;
    // With a single pane there is nothing to zoom over, so the zoom button is hidden and only the
    // close button remains.
    const bool multi = tab && tab->panes.size() >= 2;
    const bool zoomed = tab && tab->zoomedPane == pane_;
    zoom_->setSymbol(zoomed ? "arrow.down.right.and.arrow.up.left" : "arrow.up.left.and.arrow.down.right");
    zoom_->setHelp(zoomed ? QStringLiteral("Restore Panes") : QStringLiteral("Zoom Pane"));
    zoom_->setVisible(multi);
    fadeButtons(hovering_ || focused_);
    const ChromeContext chrome{model_->state().motion(), true};
    for (IconButton* button : {zoom_, close_}) {
        button->setThemePalette(palette_);
        button->setChrome(chrome);
    }
}

// Moves the buttons towards shown or hidden. isVisibleTo() judges them as if the header itself
// were on screen, so the test also holds before the header is first shown.
void PaneHeaderView::fadeButtons(bool shown) {
    const bool fading = buttonsFade_->state() == QAbstractAnimation::Running;
    // Nothing to do when the buttons are there already or on their way.
    if (shown == buttonsShown_ && (fading || buttons_->isVisibleTo(this) == shown))
        return;
    buttonsShown_ = shown;
    // Stopping an animation early does not emit finished(), so a reversed fade-out cannot hide the
    // buttons halfway.
    buttonsFade_->stop();
    const double target = shown ? 1.0 : 0.0;
    // Fading in needs the buttons visible from the start; when fading out, hiding them waits for
    // the end of the animation.
    if (shown)
        buttons_->show();
    const MotionCurve motion = Animations::animation(model_->state().motion(), MotionSpec::snappy);
    // With no one to see it, or a curve without duration, the end state is set directly, including
    // the visibility that finished() would otherwise settle.
    if (!isVisible() || motion.durationMs <= 0) {
        setButtonsOpacity(target);
        buttons_->setVisible(shown);
        return;
    }
    // Starts from the present opacity so that a reversal does not jump: if the pointer leaves at
    // 0.4, the fade runs from 0.4 to 0. Both buttons are given the same opacity, so close_ can
    // stand for the two.
    Animations::run(*buttonsFade_, close_->opacity(), target, motion);
}

void PaneHeaderView::setButtonsOpacity(double opacity) {
    zoom_->setOpacity(opacity);
    close_->setOpacity(opacity);
}

// An empty outline means a plain rectangular header. An unchanged outline causes no repaint.
void PaneHeaderView::setOutline(const QPainterPath& outline) {
    if (outline != outline_) {
        outline_ = outline;
        update();
    }
}

void PaneHeaderView::paintEvent(QPaintEvent*) {
    if (!model_)
        return;
    QPainter painter(this);
    const QColor surface =
        toQColor(palette_.theme.elevatedSurface(), model_->state().settings().backgroundOpacity);
    if (outline_.isEmpty()) {
        painter.fillRect(rect(), surface);
    } else {
        // Drawn inside the outline rather than clipped to it, so its curved edges are antialiased.
        QPainterPath strip;
        // The outline may reach beyond the header, so only its overlap with the header's rectangle
        // is filled.
        strip.addRect(QRectF(rect()));
        painter.setRenderHint(QPainter::Antialiasing);
        painter.fillPath(outline_.intersected(strip), surface);
    }
    // The hairline goes on after the surface, in the last pixel row: y is 23 in a header 24 pixels
    // high. The layout's bottom margin of 1 keeps the children off that row.
    painter.fillRect(QRect(0, height() - 1, width(), 1), palette_.hairline());
}

} // namespace ravlen
