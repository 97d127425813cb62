/*
 * Applies the mode switches a program sends and answers its questions about them. Most modes are
 * plain flags in modes_ that other code reads later, but some act at once: they move the cursor,
 * save or restore it, or change screens. Changing screens goes through switchScreen, which
 * repoints grid_ and drops state tied to the old buffer's lines. reportMode reads the same fields
 * back, so a mode added to the setters needs a case there too if programs are to query it.
 */
#include "TerminalEngine/Emulator.h"

#include <fmt/format.h>

namespace ravlen::vt {

void Emulator::setMode(const Sequence& seq, bool enable) {
    // One sequence may carry several modes, applied in order: "?1000;1006" turns on mouse tracking
    // and then the SGR encoding. Sub-parameters are not modes of their own and are skipped.
    for (int i = 0; i < seq.count; ++i) {
        if (seq.isSubParameter(i))
            continue;
        const int mode = seq.values[std::size_t(i)];
        if (seq.prefix == '?') {
            setPrivateMode(mode, enable);
        } else {
            setAnsiMode(mode, enable);
        }
    }
}

void Emulator::setAnsiMode(int mode, bool enable) {
    switch (mode) {
    case 4:
        modes_.insertMode = enable;
        break;
    case 20:
        modes_.newLineMode = enable;
        break;
    default:
        break;
    }
}

void Emulator::setPrivateMode(int mode, bool enable) {
    switch (mode) {
    case 1:
        modes_.applicationCursorKeys = enable;
        break;
    case 5:
        // Reverse video changes the look of cells whose contents stay the same, so row marks would
        // not show it and the whole screen is marked for repaint.
        if (modes_.reverseVideo != enable)
            allDirty_ = true;
        modes_.reverseVideo = enable;
        break;
    case 6:
        modes_.originMode = enable;
        // The cursor goes home both when the mode is set and when it is reset, after the flag has
        // changed so that home is taken under the new origin.
        moveCursorInOrigin(0, 0);
        break;
    case 7:
        modes_.autoWrap = enable;
        // A wrap left waiting from before must not happen once wrapping is off.
        if (!enable)
            pendingWrap_ = false;
        break;
    case 9:
        // The four tracking modes share one field: setting one replaces another, and resetting any
        // of them turns tracking off, even if a different one was active.
        modes_.mouseTracking = enable ? MouseTracking::x10 : MouseTracking::off;
        break;
    case 12:
        break; // cursor blinking follows DECSCUSR and the settings
    case 25:
        modes_.cursorVisible = enable;
        break;
    case 66:
        modes_.applicationKeypad = enable;
        break;
    case 1000:
        modes_.mouseTracking = enable ? MouseTracking::normal : MouseTracking::off;
        break;
    case 1002:
        modes_.mouseTracking = enable ? MouseTracking::buttonEvent : MouseTracking::off;
        break;
    case 1003:
        modes_.mouseTracking = enable ? MouseTracking::anyEvent : MouseTracking::off;
        break;
    case 1004:
        modes_.focusReporting = enable;
        break;
    case 1007:
        modes_.alternateScroll = enable;
        break;
    case 1006:
        // Resetting an encoding falls back to legacy only if that encoding is the current one.
        // Resetting 1006 while 1015 is active changes nothing.
        if (enable)
            modes_.mouseEncoding = MouseEncoding::sgr;
        else if (modes_.mouseEncoding == MouseEncoding::sgr)
            modes_.mouseEncoding = MouseEncoding::legacy;
        break;
    case 1015:
        if (enable)
            modes_.mouseEncoding = MouseEncoding::urxvt;
        else if (modes_.mouseEncoding == MouseEncoding::urxvt)
            modes_.mouseEncoding = MouseEncoding::legacy;
        break;
    case 47:
        switchScreen(enable, false);
        break;
    case 1047:
        if (enable) {
            switchScreen(true, false);
        } else {
            // The alternate screen is cleared on the way out, before the switch. Without this
            // check, a reset sent on the normal screen would erase the normal screen's own rows.
            if (modes_.alternateScreen) {
                for (int row = 0; row < rows_; ++row)
                    grid_->clearRow(row, blankCell());
            }
            switchScreen(false, false);
        }
        break;
    case 1048:
        if (enable)
            saveCursor();
        else
            restoreCursor();
        break;
    case 1049:
        if (enable) {
            // Setting 1049 again while on the alternate screen does nothing; another save would
            // replace the cursor kept from the normal screen. The save comes before the switch and
            // the restore after it, so both run with the normal screen current.
            if (!modes_.alternateScreen) {
                saveCursor();
                switchScreen(true, true);
            }
        } else if (modes_.alternateScreen) {
            switchScreen(false, false);
            restoreCursor();
        }
        break;
    case 2004:
        modes_.bracketedPaste = enable;
        break;
    case 2026:
        modes_.synchronizedOutput = enable;
        break;
    default:
        break;
    }
    // Forgetting the last reported cell lets the first motion under the new tracking mode be
    // reported even if the pointer has not left that cell.
    if (mode == 9 || mode == 1000 || mode == 1002 || mode == 1003)
        lastMouseCell_.reset();
}

void Emulator::switchScreen(bool alternate, bool clear) {
    // Already on the wanted screen: the selection, search match and scroll position stay, and at
    // most the cells are cleared.
    if (alternate == modes_.alternateScreen) {
        if (alternate && clear) {
            for (int row = 0; row < rows_; ++row)
                grid_->clearRow(row, blankCell());
        }
        return;
    }
    modes_.alternateScreen = alternate;
    // The alternate grid is rebuilt when its row count does not match the screen, so a grid of
    // another height is never shown.
    if (alternate && alternate_.grid.rows() != rows_)
        alternate_.grid = Grid(columns_, rows_);
    // grid_ must point to the new screen before the clearing below, or the old screen would be
    // erased.
    grid_ = alternate ? &alternate_.grid : &normal_.grid;
    if (alternate && clear) {
        for (int row = 0; row < rows_; ++row)
            grid_->clearRow(row, blankCell());
    }
    // The buffers have different lines: a selection or a match on one means nothing on the other.
    selection_.reset();
    search_.current.reset();
    displayOffset_ = 0;
    pendingWrap_ = false;
    // Both grids keep their own dirty marks, and those of the grid now shown say nothing about
    // what the view last painted.
    grid_->markAllDirty();
    allDirty_ = true;
}

// DECRQM: 1 set, 2 reset, 0 not recognised. Only the mode number (a bounded integer) is echoed.
void Emulator::reportMode(const Sequence& seq) {
    const int mode = seq.get(0, 0);
    int state = 0;
    auto flag = [](bool on) { return on ? 1 : 2; };
    if (seq.prefix == '?') {
        // Modes sharing a field answer from its one value: with 1003 active, 1003 reports 1 while
        // 9, 1000 and 1002 report 2. Likewise 47, 1047 and 1049 all report whether the alternate
        // screen is shown.
        switch (mode) {
        case 1:
            state = flag(modes_.applicationCursorKeys);
            break;
        case 5:
            state = flag(modes_.reverseVideo);
            break;
        case 6:
            state = flag(modes_.originMode);
            break;
        case 7:
            state = flag(modes_.autoWrap);
            break;
        case 9:
            state = flag(modes_.mouseTracking == MouseTracking::x10);
            break;
        case 25:
            state = flag(modes_.cursorVisible);
            break;
        case 47:
        case 1047:
        case 1049:
            state = flag(modes_.alternateScreen);
            break;
        case 66:
            state = flag(modes_.applicationKeypad);
            break;
        case 1000:
            state = flag(modes_.mouseTracking == MouseTracking::normal);
            break;
        case 1002:
            state = flag(modes_.mouseTracking == MouseTracking::buttonEvent);
            break;
        case 1003:
            state = flag(modes_.mouseTracking == MouseTracking::anyEvent);
            break;
        case 1004:
            state = flag(modes_.focusReporting);
            break;
        case 1007:
            state = flag(modes_.alternateScroll);
            break;
        case 1006:
            state = flag(modes_.mouseEncoding == MouseEncoding::sgr);
            break;
        case 1015:
            state = flag(modes_.mouseEncoding == MouseEncoding::urxvt);
            break;
        case 2004:
            state = flag(modes_.bracketedPaste);
            break;
        case 2026:
            state = flag(modes_.synchronizedOutput);
            break;
        // Modes 12 and 1048 end here too: setPrivateMode accepts them, but no flag is kept that
        // could be reported.
        default:
            state = 0;
            break;
        }
        // The reply repeats the question mark so that it can be told from an ANSI mode: a visible
        // cursor answers "?25;1$y", while insert mode when off answers "4;2$y".
        reply(fmt::format("\x1b[?{};{}$y", mode, state));
    } else {
        switch (mode) {
        case 4:
            state = flag(modes_.insertMode);
            break;
        case 20:
            state = flag(modes_.newLineMode);
            break;
        default:
            state = 0;
            break;
        }
        reply(fmt::format("\x1b[{};{}$y", mode, state));
    }
}

} // namespace ravlen::vt
