// The search bar's find next and previous in the focused pane, and the match counts of every pane.

#include "AppCore/AppModel.h"

#include "Support/Regex.h"

namespace ravlen {

namespace {

constexpr int matchLimit = 1000;

vt::SearchOptions searchOptions(const WindowState& window) {
    return vt::SearchOptions{window.searchCaseSensitive(), window.searchRegex()};
}

// A regular expression that does not compile is never searched; a literal query always is.
bool isSearchable(const WindowState& window) {
    return !window.searchRegex() || Regex::compile(window.searchQuery()).ok();
}

} // namespace

void AppModel::search(WindowState& window, bool forward) {
    const auto focused = window.focusedPane();
    TerminalSession* paneSession = focused ? panes_->session(*focused) : nullptr;
    if (!paneSession)
        return;
    const std::string query = window.searchQuery();
    if (query.empty()) {
        paneSession->clearSearch();
        window.setSearchSummary("");
        return;
    }
    if (!isSearchable(window)) {
        // The view keeps its previous highlighting.
        window.setSearchSummary("Invalid regular expression");
        return;
    }
    const vt::SearchResult result = paneSession->find(query, searchOptions(window), forward);
    if (result.status == vt::SearchStatus::failed) {
        // The matcher gave up part way (its match limit): the buffer may well hold matches, so this
        // must not read as "No results".
        window.setSearchSummary("Search failed: " + result.message);
        return;
    }
    const vt::SearchSummary summary = paneSession->searchSummary(matchLimit);
    window.setSearchSummary(summary.text(matchLimit));
}

std::vector<AppModel::SearchCount> AppModel::searchCounts(const WindowState& window) const {
    std::vector<SearchCount> counts;
    if (window.searchQuery().empty() || !isSearchable(window))
        return counts;
    std::vector<const WindowState*> searched(windows_->list().begin(), windows_->list().end());
    if (quickTerminal_ && quickTerminal_->state())
        searched.push_back(quickTerminal_->state());
    const vt::SearchOptions options = searchOptions(window);
    for (const WindowState* each : searched) {
        for (const PaneID& pane : each->allPanes()) {
            const TerminalSession* paneSession = panes_->session(pane);
            if (!paneSession)
                continue;
            const int total = paneSession->countMatches(window.searchQuery(), options, matchLimit);
            if (total >= 1)
                counts.push_back({pane, paneTitle(pane), total});
        }
    }
    return counts;
}

} // namespace ravlen
