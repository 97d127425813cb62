/*
 * Builds the assistant panel's scrolling content and keeps it in step with the model. The
 * constructor creates each section once, with handlers that pass edits and clicks to assistant_ or
 * model_. In the other direction, sync() copies the model's state into the widgets and decides
 * what is visible, blocking signals on the input widgets so that its own updates do not come back
 * as user edits. The handlers do not refresh the panel themselves, so a change in the model shows
 * after the next sync().
 */
#include "Panels/Assistant/AssistantBody.h"

#include "AppCore/AppModel.h"
#include "AppCore/AssistantModel.h"
#include "AppCore/WindowState.h"
#include "Panels/Assistant/AgentLauncherView.h"
#include "Panels/Assistant/AnswerView.h"
#include "Panels/Assistant/AssistantTexts.h"
#include "Panels/Assistant/RequestPreviewView.h"
#include "Panels/Kit/GrowingTextEdit.h"
#include "Panels/Kit/PanelPalette.h"
#include "Panels/Kit/PanelWidgets.h"
#include "Views/Kit/ElidedLabel.h"
#include "Views/Kit/Fonts.h"
#include "Views/Kit/PlainText.h"
#include "Views/Kit/SymbolView.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalBlocker>
#include <QToolButton>
#include <QVBoxLayout>

namespace ravlen {

AssistantBody::AssistantBody(AssistantModel& assistant, WindowState& state, AppModel& model,
                             ToolLocator& tools, QWidget* parent)
    : QScrollArea(parent), assistant_(assistant), state_(state), model_(model) {
    setObjectName(QStringLiteral("AssistantBody"));
    setFrameShape(QFrame::NoFrame);
    // The content follows the viewport's width, which lets the wrapping labels wrap instead of
    // needing the horizontal bar that is switched off below.
    setWidgetResizable(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // A permanent bar keeps the viewport's width the same as the answer grows, so the wrapped text
    // does not reflow when scrolling becomes necessary.
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    viewport()->setAutoFillBackground(false);

    auto* content = new QWidget;
    content->setAutoFillBackground(false);
    auto* layout = new QVBoxLayout(content);
    layout->setContentsMargins(12, 12, 12, 12);
    layout->setSpacing(10);

    layout->addWidget(buildModeRow());
    providerLine_ = new ElidedLabel(Qt::ElideRight);
    providerLine_->setFont(Fonts::system(10));
    providerWarning_ = plainLabel(11);
    providerWarning_->setWordWrap(true);
    providerWarning_->setText(QString::fromUtf8(AssistantTexts::noProvider));
    layout->addWidget(providerLine_);
    layout->addWidget(providerWarning_);
    layout->addWidget(buildAttachPicker());

    question_ = new GrowingTextEdit(3, 8);
    question_->setObjectName(QStringLiteral("AssistantQuestion"));
    question_->setAccessibleName(QString::fromUtf8(AssistantTexts::questionName));
    question_->setFont(Fonts::system(12));
    // Every edit goes to the model at once, so sync() can write the model's question back without
    // losing typed text.
    connect(question_, &QPlainTextEdit::textChanged, this,
            [this] { assistant_.setQuestion(question_->toPlainText().toStdString()); });
    layout->addWidget(question_);

    layout->addWidget(buildButtonRow());

    error_ = plainLabel(12);
    error_->setObjectName(QStringLiteral("AssistantError"));
    error_->setWordWrap(true);
    error_->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    layout->addWidget(error_);

    preview_ = new RequestPreviewView;
    // Cancelling drops the preview alone; the question and any earlier answer stay.
    connect(preview_, &RequestPreviewView::cancelled, this, [this] { assistant_.setPreview(std::nullopt); });
    connect(preview_, &RequestPreviewView::sendRequested, this, [this] { assistant_.send(); });
    layout->addWidget(preview_);

    answer_ = new AnswerView;
    // Inserting only hands the command to the target pane, whereas the review button below goes
    // through requestRun() with a source and a title. Both look up the pane at the moment of the
    // click and do nothing if there is none.
    connect(answer_, &AnswerView::insertRequested, this, [this](const std::string& command) {
        if (const std::optional<PaneID> pane = targetPane())
            model_.insert(command, *pane);
    });
    connect(answer_, &AnswerView::reviewRequested, this, [this](const std::string& command) {
        if (const std::optional<PaneID> pane = targetPane())
            model_.requestRun(command, *pane, AssistantTexts::historySource, AssistantTexts::runTitle);
    });
    layout->addWidget(answer_);

    launcher_ = new AgentLauncherView(state_, model_, tools);
    layout->addWidget(launcher_);
    // The stretch takes up spare height, so the sections stay at the top when few are visible.
    layout->addStretch(1);
    setWidget(content);
}

QWidget* AssistantBody::buildModeRow() {
    auto* row = new QWidget;
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    mode_ = new QComboBox;
    mode_->setAccessibleName(QStringLiteral("Mode"));
    // Items are added in allCases order and their index is cast to AIMode, so the enumerators must
    // count up from 0 in that same order.
    for (AIMode mode : allCases<AIMode>())
        mode_->addItem(QString::fromStdString(AssistantTexts::modeLabel(mode)));
    // Connected after the items are added: the first item put into an empty combo box changes the
    // current index, which would otherwise call setMode() during construction.
    connect(mode_, &QComboBox::currentIndexChanged, this,
            [this](int index) { assistant_.setMode(static_cast<AIMode>(index)); });

    localOnly_ = new QWidget;
    auto* mark = new QHBoxLayout(localOnly_);
    mark->setContentsMargins(0, 0, 0, 0);
    mark->setSpacing(3);
    localOnlySymbol_ = new SymbolView;
    localOnlySymbol_->setSymbol("lock.shield");
    localOnlySymbol_->setPointSize(10);
    localOnlyText_ = plainLabel(10, QFont::Medium);
    localOnlyText_->setText(QString::fromUtf8(AssistantTexts::localOnly));
    mark->addWidget(localOnlySymbol_, 0, Qt::AlignVCenter);
    mark->addWidget(localOnlyText_, 0, Qt::AlignVCenter);

    layout->addWidget(mode_);
    layout->addStretch(1);
    layout->addWidget(localOnly_);
    return row;
}

QWidget* AssistantBody::buildAttachPicker() {
    attach_ = new QWidget;
    attach_->setToolTip(PlainText::toolTip(QString::fromUtf8(AssistantTexts::attachTip)));
    auto* layout = new QHBoxLayout(attach_);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    attachLabel_ = plainLabel(11);
    attachLabel_->setText(QString::fromUtf8(AssistantTexts::attachLabel));
    layout->addWidget(attachLabel_);
    layout->addSpacing(8);
    attachGroup_ = new QButtonGroup(attach_);
    attachGroup_->setExclusive(true);
    for (ContextSource source : allCases<ContextSource>()) {
        auto* button = new QToolButton;
        // The length is passed along with the data, so the text need not end in a null character.
        button->setText(
            QString::fromUtf8(caseText(source).data(), static_cast<qsizetype>(caseText(source).size())));
        button->setCheckable(true);
        button->setFont(Fonts::system(11));
        button->setAutoRaise(false);
        // The enumerator's value serves both as the button's id, which the click handler casts
        // back to ContextSource, and as its index in attachButtons_, which sync() uses to find it.
        attachGroup_->addButton(button, static_cast<int>(source));
        attachButtons_[static_cast<std::size_t>(source)] = button;
        layout->addWidget(button);
    }
    layout->addStretch(1);
    connect(attachGroup_, &QButtonGroup::idClicked, this,
            [this](int id) { assistant_.setSource(static_cast<ContextSource>(id)); });
    return attach_;
}

QWidget* AssistantBody::buildButtonRow() {
    auto* row = new QWidget;
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    previewButton_ = new QPushButton(QString::fromUtf8(AssistantTexts::previewButton));
    previewButton_->setObjectName(QStringLiteral("AssistantPreviewRequest"));
    // The focused pane is read when the button is clicked, not when the row is built.
    connect(previewButton_, &QPushButton::clicked, this,
            [this] { assistant_.makePreview(state_.focusedPane()); });
    progress_ = new QProgressBar;
    // An equal minimum and maximum make Qt show a busy indicator rather than a percentage.
    progress_->setRange(0, 0);
    progress_->setTextVisible(false);
    progress_->setFixedSize(48, 8);
    clearButton_ = new QPushButton(QString::fromUtf8(AssistantTexts::clearButton));
    clearButton_->setFont(Fonts::system(11));
    connect(clearButton_, &QPushButton::clicked, this, [this] { clear(); });
    layout->addWidget(previewButton_);
    layout->addWidget(progress_, 0, Qt::AlignVCenter);
    layout->addStretch(1);
    layout->addWidget(clearButton_);
    return row;
}

void AssistantBody::clear() {
    // A request still out keeps going; its answer or error shows when it ends.
    assistant_.setPreview(std::nullopt);
    // The question, mode and attached source are left alone, so the same request can be previewed
    // again.
    assistant_.setResponse(std::nullopt);
    assistant_.setProposals({});
    assistant_.setError(std::nullopt);
}

// The pane held by the assistant model comes first, so a command from an answer still goes there
// after the focus has moved. The focused pane is used only when the model holds none, and the
// result is empty when there is neither.
std::optional<PaneID> AssistantBody::targetPane() const {
    if (assistant_.pane())
        return assistant_.pane();
    return state_.focusedPane();
}

void AssistantBody::sync(const WindowColours& palette) {
    {
        // Without the blocker, setCurrentIndex() would emit currentIndexChanged and call setMode()
        // from inside the refresh. It sits in a block of its own so that signals work again right
        // after.
        const QSignalBlocker blocker(mode_);
        if (mode_->currentIndex() != static_cast<int>(assistant_.mode()))
            mode_->setCurrentIndex(static_cast<int>(assistant_.mode()));
    }
    localOnly_->setVisible(model_.state().settings().assistantLocalOnly);
    const QColor green = statusColour(palette, StatusTone::added);
    localOnlySymbol_->setColour(green);
    setTextColour(*localOnlyText_, green);

    // One optional decides both widgets: with a provider its line shows, without one the warning
    // does.
    const std::optional<std::string> line = AssistantTexts::providerLine(model_.activeProvider());
    providerLine_->setFullText(QString::fromStdString(line.value_or("")));
    providerLine_->setVisible(line.has_value());
    providerWarning_->setVisible(!line);
    setTextColour(*providerLine_, palette.secondaryText());
    setTextColour(*providerWarning_, statusColour(palette, StatusTone::changed));

    {
        // This mutes only the group's signals. Checking the chosen button still unchecks the
        // previous one, because the group is exclusive.
        const QSignalBlocker blocker(attachGroup_);
        QToolButton* chosen = attachButtons_[static_cast<std::size_t>(assistant_.source())];
        if (!chosen->isChecked())
            chosen->setChecked(true);
    }
    setTextColour(*attachLabel_, palette.primary());

    {
        // Setting the text would otherwise emit textChanged and write the question back to the
        // model.
        const QSignalBlocker blocker(question_);
        question_->setTextKeepingCaret(QString::fromStdString(assistant_.question()));
    }
    const QString placeholder = QString::fromStdString(AssistantTexts::placeholder(assistant_.mode()));
    if (question_->placeholderText() != placeholder)
        question_->setPlaceholderText(placeholder);

    previewButton_->setEnabled(AssistantTexts::canPreview(assistant_.question(), assistant_.source()));
    progress_->setVisible(assistant_.isSending());
    // Shown while there is a response or a preview to remove, so clear() also leads to this button
    // being hidden.
    clearButton_->setVisible(assistant_.response() || assistant_.preview());

    setShownText(*error_, assistant_.error().value_or(""));
    error_->setVisible(assistant_.error().has_value());
    setTextColour(*error_, statusColour(palette, StatusTone::removed));

    // The optional is read only when it holds a preview. Otherwise the view keeps its old content
    // and is hidden, and the answer below is handled the same way.
    if (assistant_.preview())
        preview_->setPreview(*assistant_.preview(), assistant_.isSending(), palette);
    preview_->setVisible(assistant_.preview().has_value());
    if (assistant_.response())
        answer_->setAnswer(*assistant_.response(), assistant_.proposals(), palette);
    answer_->setVisible(assistant_.response().has_value());

    // The palette goes in before the launcher may be shown, since showing it rebuilds its rows in
    // the colours it has stored.
    launcher_->setThemePalette(palette);
    // Switching to this mode makes the launcher visible, and its show event runs the detection;
    // later calls that leave it visible do not repeat it.
    launcher_->setVisible(assistant_.mode() == AIMode::agentWorkspace);
}

} // namespace ravlen
