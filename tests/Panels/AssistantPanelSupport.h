/*
 * Opens a window on a temporary application model and drives its assistant panel with real clicks
 * and key presses. A test makes the fixture, gives it a provider that points at its own server,
 * opens the panel, then asks, previews and sends. The model and the widgets meet only when the
 * panel syncs, so the helpers sync after acting, except askAndSend, which returns while the
 * request is still under way. A test then waits with settled() and syncs the panel itself before
 * it looks at the result.
 */
#pragma once
// A real window with the assistant panel open in its inspector, an OpenAI-compatible provider on a
// loopback server the test starts, and helpers that act as the user does.

#include "AppCore/AssistantModel.h"
#include "Panels/Assistant/AgentLauncherView.h"
#include "Panels/Assistant/AnswerView.h"
#include "Panels/Assistant/AssistantBody.h"
#include "Panels/Assistant/AssistantPanelView.h"
#include "Panels/Assistant/ProposalRow.h"
#include "Panels/Assistant/RequestPreviewView.h"
#include "Panels/Kit/GrowingTextEdit.h"
#include "Panels/PanelFactory.h"
#include "Views/Chrome/InspectorCard.h"
#include "Views/Panes/RavTerminalView.h"
#include "Views/Root/InspectorView.h"
#include "Views/WindowTestSupport.h"
#include "common/CaseTable.h"
#include "common/SessionTestSupport.h"
#include "common/TestHttpServer.h"

#include <QCoreApplication>
#include <QPushButton>
#include <QTest>

namespace ravlen::testing {

// An OpenAI-style answer; `content` is already escaped for JSON.
inline std::string chatAnswer(const std::string& content, const std::string& finishReason = "stop",
                              const std::string& usage = "") {
    // chatAnswer("ok") gives
    // {"choices":[{"message":{"content":"ok"},"finish_reason":"stop"}],"model":"model-x"}. The
    // usage goes in as raw JSON without quotes, and an empty one leaves its key out.
    return R"({"choices":[{"message":{"content":")" + content + R"("},"finish_reason":")" + finishReason +
           R"("}],"model":"model-x")" + (usage.empty() ? "" : R"(,"usage":)" + usage) + "}";
}

// The address must parse, since the result is used unchecked. An empty model is allowed and stands
// for a provider with no model set.
inline AIProviderConfig localProvider(const std::string& baseURL, std::string model = "model-x",
                                      std::string label = "Local") {
    return AIProviderConfig::make("local", AIProviderKind::openAICompatible, std::move(label),
                                  *Url::parse(baseURL), std::move(model));
}

struct AssistantPanelFixture {
    explicit AssistantPanelFixture(std::optional<std::vector<TabModel>> tabs = std::nullopt,
                                   bool enabled = true) {
        // The factory is installed and the setting stored before the window opens, so the window
        // has both from its start.
        PanelFactory::install();
        window.makeModel();
        AppSettings settings = window.model->state().settings();
        settings.assistantEnabled = enabled;
        window.model->state().setSettings(settings);
        state = &window.open(std::move(tabs));
    }

    AppModel& model() const { return *window.model; }
    AssistantModel& assistant() const { return window.model->assistant(*state); }

    // Replaces the whole list, so the given provider is the only one.
    void useProvider(AIProviderConfig provider) { window.model->state().setProviders({std::move(provider)}); }

    // The panel in the window's inspector, opening it when closed.
    AssistantPanelView* openPanel(WindowState* in = nullptr) {
        WindowState& target = in ? *in : *state;
        // Toggling an inspector that already shows the assistant would close it.
        if (target.inspector() != InspectorKind::assistant)
            window.model->toggleInspector(InspectorKind::assistant, target);
        QCoreApplication::processEvents();
        QWidget* content = WindowFixture::rootOf(target).inspectorCard()->content();
        // findChild looks only below the content, so the cast after it covers a panel that is the
        // content itself. The result is null when neither finds one.
        auto* panel = content ? content->findChild<AssistantPanelView*>() : nullptr;
        if (!panel && content)
            panel = qobject_cast<AssistantPanelView*>(content);
        if (panel)
            panel->syncNow();
        return panel;
    }

    // Types the question into the field as the user does.
    static void ask(AssistantPanelView& panel, const QString& question) {
        GrowingTextEdit* field = panel.body()->questionField();
        field->setFocus();
        // The first key typed replaces the selected old text. An empty question types no key, so
        // the old text stays, selected, until the caller deletes it.
        field->selectAll();
        QTest::keyClicks(field, question);
        panel.syncNow();
    }

    static void previewRequest(AssistantPanelView& panel) {
        QTest::mouseClick(panel.body()->previewButton(), Qt::LeftButton);
        panel.syncNow();
    }

    // Asks, opens the request preview and presses its Send button.
    static void askAndSend(AssistantPanelView& panel, const QString& question) {
        // The Send button belongs to the preview, which in turn needs a question or an attached
        // source, hence this order.
        ask(panel, question);
        previewRequest(panel);
        QTest::mouseClick(panel.body()->previewView()->sendButton(), Qt::LeftButton);
    }

    // Runs the wait until the model is no longer sending, and is false if that takes too long.
    bool settled() const {
        return waitUntil([&] { return !assistant().isSending(); });
    }

    WindowFixture window;
    WindowState* state = nullptr;
};

} // namespace ravlen::testing
