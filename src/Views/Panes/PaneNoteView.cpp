/*
 * Shows a pane's note as a floating surface with an icon, a text, an optional action button and a
 * dismiss button. Signals from the model, the settings and the watched session lead to
 * `scheduleSync()`, and `sync()` then reads the note afresh through `PaneTexts` and updates the
 * widgets in place. The two buttons only call into the model and leave the widgets to a later
 * sync. Width is handled apart from content: `fitWidth()` moves the action button between the two
 * rows.
 */
#include "Views/Panes/PaneNoteView.h"

#include "AppCore/AppModel.h"
#include "Views/Kit/Fonts.h"
#include "Views/Kit/IconButton.h"
#include "Views/Kit/LineLimitedLabel.h"
#include "Views/Kit/Motion.h"
#include "Views/Kit/PlainText.h"
#include "Views/Kit/Surfaces.h"
#include "Views/Kit/SymbolView.h"
#include "Views/Kit/WindowChrome.h"
#include "Views/Panes/PaneTexts.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

namespace ravlen {

namespace {
constexpr double cornerRadius = 8;
constexpr double textPoints = 11;
} // namespace

PaneNoteView::PaneNoteView(const PaneID& pane, AppModel& model, QWidget* parent)
    : QWidget(parent), pane_(pane), model_(&model), sessionWatch_(*this, [this] { scheduleSync(); }) {
    setAttribute(Qt::WA_NoSystemBackground);
    auto* rows = new QVBoxLayout(this);
    // `paintEvent()` draws the surface inset by `margin`, so the sides get 6 + 10 = 16 pixels, of
    // which 10 lie inside the surface, and the top and bottom 6 + 6 = 12.
    rows->setContentsMargins(margin + 10, margin + 6, margin + 10, margin + 6);
    rows->setSpacing(6);
    auto* row = new QHBoxLayout;
    row->setSpacing(8);
    rows->addLayout(row);
    topRow_ = row;
    // Under the text, level with it, when the note is stacked.
    actionRow_ = new QHBoxLayout;
    // The indent follows the text size: 11 + 8 + 8 = 27 pixels now.
    actionRow_->setContentsMargins(static_cast<int>(textPoints) + 8 + 8, 0, 0, 0);
    rows->addLayout(actionRow_);

    icon_ = new SymbolView(this);
    icon_->setSymbol("info.circle");
    icon_->setPointSize(textPoints);
    text_ = new LineLimitedLabel(maximumLines, this);
    text_->setFont(Fonts::system(textPoints));
    text_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    action_ = new QPushButton(this);
    action_->setFont(Fonts::system(textPoints));
    // A click leaves the keyboard focus where it was, such as in the terminal.
    action_->setFocusPolicy(Qt::NoFocus);
    dismiss_ = new IconButton(this, &model.scheduler());
    dismiss_->setSymbol("xmark");
    dismiss_->setHelp(QStringLiteral("Dismiss"));
    dismiss_->setIconSize(9);
    dismiss_->setTipAlignment(Qt::AlignBottom | Qt::AlignHCenter);
    // A status note keeps the button's room but shows nothing there: it cannot be dismissed.
    QSizePolicy policy = dismiss_->sizePolicy();
    policy.setRetainSizeWhenHidden(true);
    dismiss_->setSizePolicy(policy);

    row->addWidget(icon_, 0, Qt::AlignVCenter);
    row->addWidget(text_, 1, Qt::AlignVCenter);
    row->addSpacing(6);
    row->addWidget(action_, 0, Qt::AlignVCenter);
    row->addWidget(dismiss_, 0, Qt::AlignVCenter);

    connect(action_, &QPushButton::clicked, this, [this] {
        if (model_) {
            // The local copy outlives this view should the call end up deleting it; `pane_` would
            // go with the view.
            const PaneID pane = pane_;
            model_->panes().restartSession(pane);
        }
    });
    connect(dismiss_, &IconButton::triggered, this, [this] {
        if (model_) {
            const PaneID pane = pane_;
            // If the session has exited or failed, `PaneTexts::note` falls back to its status once
            // the stored note is gone, so the view can stay up with the dismiss button hidden.
            model_->panes().setPaneNote(pane, std::nullopt);
        }
    });
    connect(&model.panes(), &PaneSessions::paneNotesChanged, this, &PaneNoteView::scheduleSync);
    connect(&model.windows(), &AppWindows::windowsChanged, this, &PaneNoteView::scheduleSync);
    for (auto signal : {&AppState::settingsChanged, &AppState::systemIsDarkChanged,
                        &AppState::increaseContrastChanged, &AppState::reduceMotionChanged})
        connect(&model.state(), signal, this, &PaneNoteView::scheduleSync);
    // Sets the texts and the visibility without waiting for a first signal; every child widget
    // must exist by now.
    sync();
}

void PaneNoteView::scheduleSync() {
    syncCall_.schedule();
}

void PaneNoteView::sync() {
    // A sync still pending would only repeat the reading done here.
    syncCall_.cancel();
    if (!model_)
        return;
    const AppModel& model = *model_;
    // Comes before the return for a missing note, so a pane with nothing to say still follows its
    // session and can show a note when it ends.
    sessionWatch_.watch(model_->panes().session(pane_));
    const auto note = PaneTexts::note(model, pane_);
    hasNote_ = note.has_value();
    setVisible(hasNote_);
    if (!note)
        return;

    palette_ = panePalette(model, pane_);
    icon_->setColour(toQColor(palette_.warningTone()));
    QPalette colours = text_->palette();
    colours.setColor(QPalette::WindowText, palette_.primary());
    text_->setPalette(colours);
    text_->setFullText(QString::fromStdString(note->text));

    const auto action = PaneTexts::noteAction(model, pane_);
    if (action)
        action_->setText(PlainText::controlText(*action));
    action_->setVisible(action.has_value());

    dismiss_->setVisible(note->stored);
    dismiss_->setThemePalette(palette_);
    dismiss_->setChrome(ChromeContext{model.state().motion(), true});
    setAccessibleName(text_->fullText());
    update();
}

void PaneNoteView::fitWidth(int width) {
    // The limit itself still fits one row: 400 keeps the button beside the text, 399 stacks it.
    const bool stacked = width < stackedBelowWidth;
    if (stacked == stacked_)
        return;
    stacked_ = stacked;
    if (stacked) {
        topRow_->removeWidget(action_);
        actionRow_->addWidget(action_, 0, Qt::AlignLeft | Qt::AlignVCenter);
        // The stretch takes the rest of the row, which keeps the button at its own width on the
        // left.
        actionRow_->addStretch(1);
    } else {
        while (QLayoutItem* item = actionRow_->takeAt(0)) {
            if (item->widget() == nullptr)
                delete item;
        }
        // Back before the dismiss button.
        topRow_->insertWidget(topRow_->indexOf(dismiss_), action_, 0, Qt::AlignVCenter);
    }
    // Drops the cached size hints, so that a height asked for next belongs to the new arrangement.
    layout()->invalidate();
}

void PaneNoteView::resizeEvent(QResizeEvent* event) {
    // Covers a resize that no `fitWidth()` call preceded; if the arrangement already matches, this
    // does nothing.
    fitWidth(width());
    QWidget::resizeEvent(event);
}

void PaneNoteView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF surface = QRectF(rect()).adjusted(margin, margin, -margin, -margin);
    Surfaces::paintFloatingSurface(painter, surface, cornerRadius, palette_, palette_.hairline());
}

} // namespace ravlen
