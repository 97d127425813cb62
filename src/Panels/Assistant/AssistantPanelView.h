#pragma once
// The assistant's inspector panel: its header, and either the off state (what the feature does, a switch
// to turn it on, the agent launcher) or the composing area. It reads the window's assistant model, which
// outlives the panel, so a request still out and its answer are there when the panel comes back.
//
// Return presses Send only while the panel holds the keyboard, Send is enabled and no text editor has the
// focus: a Return typed in a terminal always reaches the terminal.

#include "Panels/Kit/PanelColours.h"
#include "Views/Kit/CoalescedCall.h"

#include <QWidget>

class QLabel;
class QPushButton;
class QShortcut;

namespace ravlen {

class AgentLauncherView;
class AppModel;
class AssistantBody;
class AssistantModel;
class PanelHeader;
class ToolLocator;
class WindowState;

class AssistantPanelView : public QWidget {
    Q_OBJECT

public:
    // `tools` finds the agent tools; the process's shared lookup unless a test hands in its own.
    AssistantPanelView(WindowState& state, AppModel& model, QWidget* parent = nullptr);
    AssistantPanelView(WindowState& state, AppModel& model, ToolLocator& tools, QWidget* parent = nullptr);
    ~AssistantPanelView() override;

    // Redraws now instead of on the next turn of the event loop; sync() drops the call still waiting.
    void syncNow() { sync(); }

    AssistantModel& assistant() const { return assistant_; }
    PanelHeader* header() const { return header_; }
    QWidget* offState() const { return offState_; }
    QLabel* offHeading() const { return offHeading_; }
    QLabel* offExplanation() const { return offExplanation_; }
    QPushButton* enableButton() const { return enableButton_; }
    AgentLauncherView* offLauncher() const { return offLauncher_; }
    AssistantBody* body() const { return body_; }
    // Whether Return would press Send now.
    bool returnSends() const;

private:
    void sync();
    void enable();
    void updateReturnShortcut();
    void pressSendByReturn();

    WindowState& state_;
    AppModel& model_;
    AssistantModel& assistant_;
    PanelColours colours_;

    PanelHeader* header_ = nullptr;
    QWidget* offState_ = nullptr;
    QLabel* offHeading_ = nullptr;
    QLabel* offExplanation_ = nullptr;
    QPushButton* enableButton_ = nullptr;
    AgentLauncherView* offLauncher_ = nullptr;
    AssistantBody* body_ = nullptr;
    QShortcut* returnKey_ = nullptr;
    QShortcut* enterKey_ = nullptr;
    QMetaObject::Connection focusWatch_;

    CoalescedCall syncCall_{*this, [this] { sync(); }};
};

} // namespace ravlen
