/*
 * Prepares the state that the snippets panel tests share and gives them short ways to read it. The
 * constructor stores the snippets before it opens the window, then starts the focused pane's
 * session and waits until it runs. Tests build the panel themselves from the fixture's state and
 * model, so the fixture must outlive the panel. Stored snippets are loaded through the store, not
 * taken from the model, so a test can compare the two.
 */
#pragma once
// A real window on the offscreen platform whose first pane runs /bin/sh, with the snippets panel beside
// it, and the snippets read back from the snippets file.

#include "Panels/Kit/GrowingTextEdit.h"
#include "Panels/Snippets/SnippetEditor.h"
#include "Panels/Snippets/SnippetRow.h"
#include "Panels/Snippets/SnippetsPanelView.h"
#include "Views/Kit/ElidedLabel.h"
#include "Views/WindowTestSupport.h"

namespace ravlen::testing {

inline Snippet makeSnippet(std::string name, std::string command, bool favorite = false) {
    Snippet made;
    made.id = Uuid::random();
    made.name = std::move(name);
    made.templateText = std::move(command);
    made.isFavorite = favorite;
    return made;
}

struct SnippetsPanelFixture {
    explicit SnippetsPanelFixture(std::vector<Snippet> snippets = {}) {
        window.makeModel();
        window.model->state().setSnippets(std::move(snippets));
        state = &window.open();
        pane = *state->focusedPane();
        session = window.model->panes().session(pane);
        window.model->panes().startIfNeeded(pane);
        // An EXPECT, as ASSERT cannot be used in a constructor; a failed start is reported and the
        // test goes on.
        EXPECT_TRUE(waitUntil([&] { return session->status().isRunning(); }));
    }

    std::optional<std::vector<Snippet>> storedSnippets() const {
        return window.model->state().stores().snippets.load().value();
    }

    static std::vector<std::string> rowNames(const SnippetsPanelView& panel) {
        std::vector<std::string> names;
        for (const SnippetRow* row : panel.rows())
            names.push_back(row->snippet().name);
        return names;
    }

    void setRecording(bool on) {
        AppSettings settings = window.model->state().settings();
        settings.recordHistory = on;
        window.model->state().setSettings(settings);
    }

    WindowFixture window;
    WindowState* state = nullptr;
    PaneID pane;
    TerminalSession* session = nullptr;
};

} // namespace ravlen::testing
