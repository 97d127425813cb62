/*
 * Shows one of two pages under a shared header, the off page or the composing body, and decides
 * when Return may press Send. Signals from the app state and the assistant model schedule a merged
 * sync(), which recolours the panel, picks the visible page and brings the body up to date. Focus
 * changes skip that pass and only re-evaluate the two shortcuts. returnSends() holds the whole
 * rule for Return, and it is consulted both when the shortcuts are enabled and when one fires.
 */
#include "Panels/Assistant/AssistantPanelView.h"

#include "AppCore/AppModel.h"
#include "AppCore/AssistantModel.h"
#include "AppCore/ToolLocator.h"
#include "AppCore/WindowState.h"
#include "Panels/Assistant/AgentLauncherView.h"
#include "Panels/Assistant/AssistantBody.h"
#include "Panels/Assistant/AssistantTexts.h"
#include "Panels/Assistant/RequestPreviewView.h"
#include "Panels/Kit/PanelHeader.h"
#include "Panels/Kit/PanelPalette.h"
#include "Views/Kit/Fonts.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShortcut>
#include <QTextEdit>
#include <QVBoxLayout>

namespace ravlen {
namespace {

// A widget that takes Return as text: an editable field of any kind.
bool editsText(const QWidget* widget) {
    // A read-only field does not count as editing, so the request's payload text can hold the
    // focus while Return still sends.
    if (const auto* line = qobject_cast<const QLineEdit*>(widget))
        return !line->isReadOnly();
    if (const auto* plain = qobject_cast<const QPlainTextEdit*>(widget))
        return !plain->isReadOnly();
    if (const auto* rich = qobject_cast<const QTextEdit*>(widget))
        return !rich->isReadOnly();
    // A spin box counts even when it is read-only. A null widget fails all four casts and gives
    // false.
    return qobject_cast<const QAbstractSpinBox*>(widget) != nullptr;
}

} // namespace

AssistantPanelView::AssistantPanelView(WindowState& state, AppModel& model, QWidget* parent)
    : AssistantPanelView(state, model, ToolLocator::shared(), parent) {}

// The widgets come first, then the shortcuts and connections, and the first sync() last, because
// it dereferences the header, both pages and both shortcuts.
AssistantPanelView::AssistantPanelView(WindowState& state, AppModel& model, ToolLocator& tools,
                                       QWidget* parent)
    : QWidget(parent), state_(state), model_(model), assistant_(model.assistant(state)) {
    setObjectName(QStringLiteral("AssistantPanel"));
    setAutoFillBackground(true);
    header_ = new PanelHeader(QString::fromUtf8(AssistantTexts::title),
                              QString::fromUtf8(AssistantTexts::subtitle));

    // Created without a parent; adding it to the panel's layout below makes the panel its owner.
    // The labels, button and launcher pass to offState_ in the same way.
    offState_ = new QWidget;
    auto* off = new QVBoxLayout(offState_);
    off->setContentsMargins(12, 12, 12, 12);
    off->setSpacing(10);
    offHeading_ = new QLabel(QString::fromUtf8(AssistantTexts::offHeading));
    offHeading_->setFont(Fonts::system(13, QFont::Medium));
    offExplanation_ = new QLabel(QString::fromUtf8(AssistantTexts::offExplanation));
    offExplanation_->setFont(Fonts::system(12));
    offExplanation_->setWordWrap(true);
    for (QLabel* label : {offHeading_, offExplanation_})
        label->setTextFormat(Qt::PlainText);
    enableButton_ = new QPushButton(QString::fromUtf8(AssistantTexts::enableButton));
    connect(enableButton_, &QPushButton::clicked, this, [this] { enable(); });
    offLauncher_ = new AgentLauncherView(state_, model_, tools);
    off->addWidget(offHeading_);
    off->addWidget(offExplanation_);
    off->addWidget(enableButton_, 0, Qt::AlignLeft);
    off->addWidget(offLauncher_);
    off->addStretch(1);

    body_ = new AssistantBody(assistant_, state_, model_, tools);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(header_);
    // Both pages have the same stretch, but sync() shows just one of them, and a hidden widget
    // takes no room in a layout.
    layout->addWidget(offState_, 1);
    layout->addWidget(body_, 1);

    // Scoped to the panel and its children, never the window: the terminal keeps its Return.
    returnKey_ = new QShortcut(QKeySequence(Qt::Key_Return), this);
    // Qt reports the keypad's Enter as a different key from Return, so it needs a shortcut of its
    // own.
    enterKey_ = new QShortcut(QKeySequence(Qt::Key_Enter), this);
    for (QShortcut* shortcut : {returnKey_, enterKey_}) {
        shortcut->setContext(Qt::WidgetWithChildrenShortcut);
        connect(shortcut, &QShortcut::activated, this, [this] { pressSendByReturn(); });
    }
    // Moving the focus changes no model, so none of the signals below would refresh the shortcuts.
    // The connection is kept for the destructor to cut.
    focusWatch_ = connect(qApp, &QApplication::focusChanged, this, [this] { updateReturnShortcut(); });

    const auto schedule = [this] { syncCall_.schedule(); };
    connect(&model_.state(), &AppState::settingsChanged, this, schedule);
    connect(&model_.state(), &AppState::providersChanged, this, schedule);
    connect(&model_.state(), &AppState::systemIsDarkChanged, this, schedule);
    connect(&model_.state(), &AppState::increaseContrastChanged, this, schedule);
    // The braced list needs a single pointer type, so a signal with other parameters cannot join
    // it and must be connected separately.
    for (auto signal :
         {&AssistantModel::modeChanged, &AssistantModel::sourceChanged, &AssistantModel::questionChanged,
          &AssistantModel::previewChanged, &AssistantModel::responseChanged,
          &AssistantModel::proposalsChanged, &AssistantModel::errorChanged, &AssistantModel::isSendingChanged,
          &AssistantModel::paneChanged})
        connect(&assistant_, signal, this, schedule);
    sync();
}

AssistantPanelView::~AssistantPanelView() {
    // The widget's own teardown moves the focus, which must not call back into this half-destroyed panel.
    disconnect(focusWatch_);
}

void AssistantPanelView::sync() {
    // This pass already covers whatever a waiting call would show. Cancelling first also leaves a
    // change made during the pass free to schedule a new one.
    syncCall_.cancel();
    // Only the off page is recoloured by hand here. The body receives the palette in its own
    // sync() below, on every pass while the feature is on.
    if (colours_.apply(*this, *header_, model_.state())) {
        const WindowColours& palette = colours_.palette();
        setTextColour(*offHeading_, palette.primary());
        setTextColour(*offExplanation_, palette.secondaryText());
        offLauncher_->setThemePalette(palette);
    }
    const bool enabled = model_.state().settings().assistantEnabled;
    offState_->setVisible(!enabled);
    body_->setVisible(enabled);
    // A hidden body is left stale; the pass that makes it visible also updates it.
    if (enabled)
        body_->sync(colours_.palette());
    // Must come last: the answer depends on which page is visible and on whether the body's sync
    // left Send enabled.
    updateReturnShortcut();
}

// Changes one field in a copy of the settings and stores the whole copy, so the others keep their
// values. The pages are not switched here but in sync(), which settingsChanged schedules.
void AssistantPanelView::enable() {
    AppSettings settings = model_.state().settings();
    settings.assistantEnabled = true;
    model_.state().setSettings(std::move(settings));
}

bool AssistantPanelView::returnSends() const {
    const QPushButton* send = body_->previewView()->sendButton();
    const QWidget* focused = QApplication::focusWidget();
    // isVisibleTo(this) asks about visibility relative to the panel, so it detects a hidden body
    // or preview without depending on the panel's own window being shown.
    return focused && isAncestorOf(focused) && body_->isVisibleTo(this) &&
           body_->previewView()->isVisibleTo(this) && send->isEnabled() && !editsText(focused);
}

void AssistantPanelView::updateReturnShortcut() {
    // Disabled rather than ignored: an enabled shortcut would take Return away from the question field.
    const bool sends = returnSends();
    returnKey_->setEnabled(sends);
    enterKey_->setEnabled(sends);
}

// Checks again because the shortcuts' state dates from the last sync or focus change, and Send may
// have been disabled since. Using click() sends Return down the same path as the mouse.
void AssistantPanelView::pressSendByReturn() {
    if (returnSends())
        body_->previewView()->sendButton()->click();
}

} // namespace ravlen
