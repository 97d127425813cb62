#pragma once
// A real window whose first pane runs /bin/sh in a temporary repository, with the git panel open in its
// inspector.

#include "Panels/Git/GitFileRow.h"
#include "Panels/Git/GitPanelView.h"
#include "Panels/Git/GitStatusGroupView.h"
#include "Panels/PanelFactory.h"
#include "Views/Chrome/InspectorCard.h"
#include "Views/Root/InspectorView.h"
#include "Views/WindowTestSupport.h"
#include "common/GitTestRepository.h"

#include <QCoreApplication>
#include <QScrollArea>

namespace ravlen::testing {

inline std::string canonicalText(const std::filesystem::path& path) {
    return std::filesystem::canonical(path).string();
}

struct GitPanelFixture {
    explicit GitPanelFixture(const test::GitTestRepository& repository)
        : GitPanelFixture(canonicalText(repository.root()), canonicalText(repository.folder().path())) {}

    GitPanelFixture(const std::string& directory, const std::string& home) {
        PanelFactory::install();
        window.environment.homeFolder = home;
        window.makeModel();
        state = &window.open(std::vector<TabModel>{shellTab(directory)});
        const PaneID pane = firstPane(*state);
        session = window.model->panes().session(pane);
        window.model->panes().startIfNeeded(pane);
        EXPECT_TRUE(waitUntil([&] { return session->status().isRunning() && session->workingDirectory(); }));
    }

    // The panel in the window's inspector, opening it when closed.
    GitPanelView* openPanel() {
        if (state->inspector() != InspectorKind::git)
            window.model->toggleInspector(InspectorKind::git, *state);
        QCoreApplication::processEvents();
        return shownPanel();
    }

    GitPanelView* shownPanel() const {
        QWidget* content = WindowFixture::rootOf(*state).inspectorCard()->content();
        return content ? content->findChild<GitPanelView*>() : nullptr;
    }

    // Waits for the repository view with a status read at least once.
    bool waitForRepository(GitPanelView& panel) {
        return waitUntil([&] { return panel.repositoryView()->isVisibleTo(&panel); });
    }

    WindowFixture window;
    WindowState* state = nullptr;
    TerminalSession* session = nullptr;
};

// The texts of a group's rows, in order.
inline std::vector<std::string> rowPaths(const GitStatusGroupView& group) {
    std::vector<std::string> paths;
    for (const GitFileRow* row : group.rows())
        paths.push_back(row->path());
    return paths;
}

} // namespace ravlen::testing
