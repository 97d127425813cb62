#pragma once
// Copy, paste and select all go to the terminal view that has the keyboard.

namespace ravlen::FocusedTerminal {

void copy();
void paste();
void selectAll();

} // namespace ravlen::FocusedTerminal
