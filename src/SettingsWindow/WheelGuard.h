#pragma once
// A wheel turned over a page scrolls the page, even where it passes over a picker, slider or spin box on
// its way: such a control takes the wheel only once the user has given it the keyboard focus, by a
// click or by Tab. Every setting saves the moment it changes, so a control the user did not aim at must
// not change under a scroll.

class QWidget;

namespace ravlen::WheelGuard {

// Guards one control (idempotent); the wheel no longer gives it the focus either.
void protect(QWidget& control);
// Guards every picker, slider and spin box under `root` (scroll bars are not value controls).
void protectValueControls(QWidget& root);

} // namespace ravlen::WheelGuard
