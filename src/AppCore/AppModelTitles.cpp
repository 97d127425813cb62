// The names shown for panes and tabs, and renaming them.

#include "AppCore/AppModel.h"

#include "AppCore/Formatters.h"
#include "Support/Utf8.h"

#include <utf8proc.h>

namespace ravlen {

namespace {

// Spaces (any of Unicode's space separators) and tabs, not line breaks: a name made of them is no name.
bool isBlank(const std::string& text) {
    for (char32_t scalar : utf8::decode(text)) {
        if (scalar != U'\t' &&
            utf8proc_category(static_cast<utf8proc_int32_t>(scalar)) != UTF8PROC_CATEGORY_ZS)
            return false;
    }
    return true;
}

std::optional<std::string> customTitleFrom(const std::string& name) {
    if (isBlank(name))
        return std::nullopt;
    return name;
}

} // namespace

std::string AppModel::paneTitle(const PaneID& pane) const {
    const PaneDescriptor* paneDescriptor = descriptor(pane);
    if (!paneDescriptor)
        return "Session";
    if (paneDescriptor->customTitle && !paneDescriptor->customTitle->empty())
        return *paneDescriptor->customTitle;
    const TerminalSession* paneSession = session(pane);
    if (paneSession && !paneSession->reportedTitle().empty())
        return paneSession->reportedTitle();
    if (const auto* ssh = std::get_if<SessionKind::Ssh>(&paneDescriptor->kind.value))
        return ssh->hostAlias;
    if (const auto* command = std::get_if<SessionKind::Command>(&paneDescriptor->kind.value))
        return command->line;
    if (paneSession) {
        if (paneSession->workingDirectory())
            return Formatters::abbreviate(*paneSession->workingDirectory(), environment_.homeFolder);
        if (paneSession->foregroundProcessName())
            return *paneSession->foregroundProcessName();
    }
    return "Shell";
}

std::string AppModel::tabTitle(const TabModel& tab) const {
    if (tab.customTitle && !tab.customTitle->empty())
        return *tab.customTitle;
    if (tab.focusedPane)
        return paneTitle(*tab.focusedPane);
    if (auto first = tab.layout.firstPane())
        return paneTitle(*first);
    return "Tab";
}

void AppModel::renamePane(const PaneID& pane, const std::string& name) {
    if (WindowState* window = windowContaining(pane)) {
        const auto index = window->tabIndex(pane);
        window->updateTab(*index, [&](TabModel& tab) {
            tab.update(pane,
                       [&](PaneDescriptor& descriptor) { descriptor.customTitle = customTitleFrom(name); });
        });
    }
    scheduleAutosave();
}

void AppModel::renameTab(const TabID& tab, WindowState& window, const std::string& name) {
    const auto index = window.tabIndex(tab);
    if (!index)
        return;
    window.updateTab(*index, [&](TabModel& changed) { changed.customTitle = customTitleFrom(name); });
    scheduleAutosave();
}

} // namespace ravlen
