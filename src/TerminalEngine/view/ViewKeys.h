#pragma once
// The keys a Linux terminal answers itself instead of passing them to the program: copy and paste on
// Ctrl+Shift+C and V (Ctrl+C and Ctrl+V belong to the program), Shift+Insert to paste the primary
// selection, and Shift with Page Up, Page Down, Home and End to move through the scrollback.

#include <Qt>

#include <optional>

namespace ravlen::keys {

enum class ViewKey { copy, paste, pastePrimary, pageBack, pageForward, scrollbackTop, scrollbackBottom };

// The view's own key for a press, or none when the press goes to the program. The scrolling keys are the
// view's on the main screen only: the alternate screen has no scrollback, and the full-screen program
// on it (an editor, a pager) gets them as it always did.
std::optional<ViewKey> viewKey(int key, Qt::KeyboardModifiers modifiers, bool alternateScreen);

} // namespace ravlen::keys
