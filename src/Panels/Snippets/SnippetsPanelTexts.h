/*
 * Keeps the panel's wording in one place as plain C strings that widgets decode with
 * QString::fromUtf8 or pass on to helper functions. Characters outside ASCII are written as
 * escapes, so the source itself stays ASCII.
 */
#pragma once
// The fixed texts of the snippets panel, its editor and its history section.

namespace ravlen::SnippetsPanelTexts {

inline constexpr const char* title = "Snippets";
inline constexpr const char* subtitle =
    "Named commands with {{variables}} \u2014 always reviewed before running";
inline constexpr const char* filterPlaceholder = "Filter";
// The ellipsis fits a button that only opens the editor; nothing is stored until Save.
inline constexpr const char* newSnippet = "New\u2026";
inline constexpr const char* favorite = "Favorite";
inline constexpr const char* edit = "Edit";
inline constexpr const char* use = "Use this snippet";

inline constexpr const char* editorTitle = "Snippet";
inline constexpr const char* namePlaceholder = "Name";
// Shows both forms that editorHint describes: `lines` comes with the default 200, while `file` has
// none.
inline constexpr const char* commandPlaceholder = "Command, e.g. tail -n {{lines:200}} -f {{file}}";
inline constexpr const char* notePlaceholder = "Note (optional)";
inline constexpr const char* editorHint =
    "Use {{name}} or {{name:default}} for values asked when the snippet is used.";
inline constexpr const char* deleteButton = "Delete";
inline constexpr const char* cancelButton = "Cancel";
inline constexpr const char* saveButton = "Save";

inline constexpr const char* historyHeading = "COMMAND HISTORY";
inline constexpr const char* historyPlaceholder = "Search history";
inline constexpr const char* historyRowHelp = "Insert at the prompt (not run)";
inline constexpr const char* clearHistory = "Clear History";

} // namespace ravlen::SnippetsPanelTexts
