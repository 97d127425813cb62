#pragma once
// The assistant's composing area while the feature is on: mode, provider, what terminal text to attach,
// the question, Preview Request… and Clear, the error, the request preview, the answer and, in the agent
// workspace mode, the agent launcher. Everything shown lives in the window's assistant model; the body
// only edits it and asks it to build or send a request.

#include "AppCore/ContextSource.h"
#include "Support/Identifiers.h"
#include "Views/Kit/WindowColours.h"

#include <QScrollArea>

#include <array>
#include <optional>
#include <string>

class QButtonGroup;
class QComboBox;
class QLabel;
class QProgressBar;
class QPushButton;
class QToolButton;

namespace ravlen {

class AgentLauncherView;
class AnswerView;
class AppModel;
class AssistantModel;
class ElidedLabel;
class GrowingTextEdit;
class RequestPreviewView;
class SymbolView;
class ToolLocator;
class WindowState;

class AssistantBody : public QScrollArea {
    Q_OBJECT

public:
    AssistantBody(AssistantModel& assistant, WindowState& state, AppModel& model, ToolLocator& tools,
                  QWidget* parent = nullptr);

    void sync(const WindowColours& palette);

    // Where Insert and Review & Run… act: the pane the request was made from, else the focused pane.
    std::optional<PaneID> targetPane() const;

    QComboBox* modePicker() const { return mode_; }
    QWidget* localOnlyMark() const { return localOnly_; }
    ElidedLabel* providerLine() const { return providerLine_; }
    QLabel* providerWarning() const { return providerWarning_; }
    QWidget* attachPicker() const { return attach_; }
    QToolButton* attachButton(ContextSource source) const { return attachButtons_[static_cast<int>(source)]; }
    GrowingTextEdit* questionField() const { return question_; }
    QPushButton* previewButton() const { return previewButton_; }
    QProgressBar* progress() const { return progress_; }
    QPushButton* clearButton() const { return clearButton_; }
    QLabel* errorLabel() const { return error_; }
    RequestPreviewView* previewView() const { return preview_; }
    AnswerView* answerView() const { return answer_; }
    AgentLauncherView* launcher() const { return launcher_; }

private:
    QWidget* buildModeRow();
    QWidget* buildAttachPicker();
    QWidget* buildButtonRow();
    void clear();

    AssistantModel& assistant_;
    WindowState& state_;
    AppModel& model_;

    QComboBox* mode_ = nullptr;
    QWidget* localOnly_ = nullptr;
    SymbolView* localOnlySymbol_ = nullptr;
    QLabel* localOnlyText_ = nullptr;
    ElidedLabel* providerLine_ = nullptr;
    QLabel* providerWarning_ = nullptr;
    QWidget* attach_ = nullptr;
    QLabel* attachLabel_ = nullptr;
    QButtonGroup* attachGroup_ = nullptr;
    std::array<QToolButton*, 3> attachButtons_{};
    GrowingTextEdit* question_ = nullptr;
    QPushButton* previewButton_ = nullptr;
    QProgressBar* progress_ = nullptr;
    QPushButton* clearButton_ = nullptr;
    QLabel* error_ = nullptr;
    RequestPreviewView* preview_ = nullptr;
    AnswerView* answer_ = nullptr;
    AgentLauncherView* launcher_ = nullptr;
};

} // namespace ravlen
