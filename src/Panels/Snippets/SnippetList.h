#pragma once
// What the snippets panel lists and what its editor's answers do to the stored snippets; and which
// history entries the history section shows. No widgets here.

#include "SessionStore/HistoryEntry.h"
#include "SessionStore/Snippet.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace ravlen::SnippetList {

inline constexpr std::size_t historyRowLimit = 40;

// The snippets whose name, or else template, contains the filter; favourites first, then by name in
// plain order, equal names in stored order.
std::vector<Snippet> shown(const std::vector<Snippet>& snippets, std::string_view filter);

// The editor's "Save": every snippet of the copy's id goes, and the copy goes last unless its name or
// its command is empty (nothing is trimmed).
std::vector<Snippet> saved(std::vector<Snippet> snippets, const Snippet& copy);
// The editor's "Delete": every snippet of that id goes.
std::vector<Snippet> deleted(std::vector<Snippet> snippets, const Uuid& id);

// The newest matches of a history search (given oldest first), newest first.
std::vector<HistoryEntry> historyRows(const std::vector<HistoryEntry>& matches);
// "snippet · Nov 1, 2026, 3:04 PM" in the user's language.
std::string historyDetail(const HistoryEntry& entry);

} // namespace ravlen::SnippetList
