/*
 * Picks the panel view for an inspector kind and registers that choice with the inspector
 * container through install(), which is handed the address of make().
 */
#include "Panels/PanelFactory.h"

#include "Panels/Assistant/AssistantPanelView.h"
#include "Panels/Git/GitPanelView.h"
#include "Panels/Hosts/HostsPanelView.h"
#include "Panels/Snippets/SnippetsPanelView.h"
#include "Views/Root/InspectorView.h"

namespace ravlen::PanelFactory {

// The view is created without a parent, so whoever calls this takes over its ownership.
QWidget* make(InspectorKind kind, WindowState& state, AppModel& model) {
    switch (kind) {
    case InspectorKind::git:
        return new GitPanelView(state, model);
    case InspectorKind::assistant:
        return new AssistantPanelView(state, model);
    case InspectorKind::hosts:
        return new HostsPanelView(state, model);
    case InspectorKind::snippets:
        return new SnippetsPanelView(state, model);
    }
    // Reached by a kind that has no case above, so callers must be ready for null.
    return nullptr;
}

void install() {
    InspectorView::setFactory(&make);
}

} // namespace ravlen::PanelFactory
