/*
 * Turns a parsed control sequence into changes to the emulator's screen, cursor and modes, or into
 * a reply. A sequence is told apart by its prefix, its intermediate and its final byte; a
 * combination that matches no case is ignored. The frequent ones end in the first function and the
 * rest pass on to the second, which tests plain sequences, then '?' and '>' ones, then those with
 * an intermediate. Parameters count rows and columns from 1, the emulator's state from 0.
 */
#include "TerminalEngine/Emulator.h"

#include <algorithm>

namespace ravlen::vt {

// Colours, cursor moves and line erases make up most of what programs send: they are told apart
// first, in a function small enough to cost little more than a jump.
void Emulator::dispatchCsi(const Sequence& seq, std::uint8_t final) {
    // A prefix or intermediate gives the same final byte another meaning, so 'm' after '>' must
    // not be taken for a colour change.
    if (seq.prefix == 0 && seq.intermediateCount == 0) {
        switch (final) {
        case 'm':
            applySgr(seq);
            return; // SGR
        case 'H':   // CUP
        case 'f': { // HVP
            // ESC[5;10H gives row 4, column 9. In origin mode the row counts from the top margin
            // instead: with scrollTop_ at 2 it lands on row 6, and it cannot leave the scroll
            // region.
            const int row = seq.get(0, 1) - 1;
            const int column = seq.get(1, 1) - 1;
            if (modes_.originMode) {
                moveCursorInOrigin(row, column);
                return;
            }
            // Both are at least 0 here.
            cursorRow_ = std::min(row, rows_ - 1);
            cursorColumn_ = std::min(column, columns_ - 1);
            // A wrap left pending would send the next character to the start of the following
            // line, not to the position just set.
            pendingWrap_ = false;
            return;
        }
        case 'K':
            eraseInLine(seq.get(0, 0));
            return; // EL
        default:
            break;
        }
    }
    dispatchOtherCsi(seq, final);
}

// Everything else; SGR, CUP, HVP and EL never come here.
void Emulator::dispatchOtherCsi(const Sequence& seq, std::uint8_t final) {
    const char intermediate = seq.intermediate();
    if (seq.prefix == 0 && intermediate == 0) {
        const int n = seq.get(0, 1);
        switch (final) {
        case '@': // ICH
            pendingWrap_ = false;
            grid_->insertCells(cursorRow_, cursorColumn_, n, blankCell());
            // The row's text has changed, so a selection that covers it is dropped.
            touchRow(cursorRow_);
            return;
        case 'A': // CUU
            // The top margin stops the cursor only if it starts at or below it. With scrollTop_ at
            // 5, moving up 10 from row 7 ends on row 5, but from row 3 it ends on row 0.
            moveCursor(std::max(cursorRow_ - n, cursorRow_ >= scrollTop_ ? scrollTop_ : 0), cursorColumn_);
            return;
        case 'B': // CUD
        case 'e': // VPR
            // The mirror of CUU: with scrollBottom_ at 20 on 24 rows, moving down 10 from row 18
            // ends on row 20, and from row 22 on row 23.
            moveCursor(std::min(cursorRow_ + n, cursorRow_ <= scrollBottom_ ? scrollBottom_ : rows_ - 1),
                       cursorColumn_);
            return;
        case 'C': // CUF
        case 'a':
            moveCursor(cursorRow_, cursorColumn_ + n);
            return; // HPR
        case 'D':
            moveCursor(cursorRow_, cursorColumn_ - n);
            return; // CUB
        case 'E':   // CNL
            moveCursor(std::min(cursorRow_ + n, cursorRow_ <= scrollBottom_ ? scrollBottom_ : rows_ - 1), 0);
            return;
        case 'F': // CPL
            moveCursor(std::max(cursorRow_ - n, cursorRow_ >= scrollTop_ ? scrollTop_ : 0), 0);
            return;
        case 'G': // CHA
        case '`':
            moveCursor(cursorRow_, n - 1);
            return; // HPA
        case 'I':
            tab(n);
            return; // CHT
        case 'J':
            // The cursor stays where it is in every mode; mode 3 clears the scrollback, and only
            // from the normal screen.
            eraseInDisplay(seq.get(0, 0));
            return; // ED
        case 'L':
            insertLines(n);
            return; // IL
        case 'M':
            deleteLines(n);
            return; // DL
        case 'P':   // DCH
            pendingWrap_ = false;
            grid_->deleteCells(cursorRow_, cursorColumn_, n, blankCell());
            touchRow(cursorRow_);
            return;
        case 'S':
            // Rows pushed off the top enter the scrollback only on the normal screen with the
            // region covering all of it.
            scrollRegionUp(n);
            return; // SU
        case 'T':   // SD
            if (seq.count <= 1)
                scrollRegionDown(n); // with more parameters it is mouse highlight tracking
            return;
        case 'X': { // ECH
            pendingWrap_ = false;
            grid_->clearCells(cursorRow_, cursorColumn_, cursorColumn_ + n, blankCell());
            touchRow(cursorRow_);
            return;
        }
        case 'Z':
            backTab(n);
            return; // CBT
        case 'b': { // REP
            // It repeats the last printed graphic character, bounded by one screenful.
            if (lastPrinted_ == 0)
                return;
            const int count = std::min(n, columns_ * rows_);
            // Copied because printing updates lastPrinted_. A line-drawing character was
            // remembered after mapping ('q' as 0x2500), so it takes the printCodepoints branch and
            // is not mapped again.
            const char32_t repeated = lastPrinted_;
            if (repeated < 0x80) {
                const char ascii = char(repeated);
                for (int i = 0; i < count; ++i)
                    printAscii(&ascii, 1);
            } else {
                for (int i = 0; i < count; ++i)
                    printCodepoints(&repeated, 1);
            }
            return;
        }
        case 'c': // DA1
            if (seq.get(0, 0) == 0)
                primaryDeviceAttributes();
            return;
        case 'd':
            moveCursorInOrigin(n - 1, cursorColumn_);
            return; // VPA
        case 'g':
            clearTabStops(seq.get(0, 0));
            return; // TBC
        case 'h':
            setMode(seq, true);
            return; // SM
        case 'l':
            setMode(seq, false);
            return; // RM
        case 'n':
            deviceStatusReport(seq);
            return; // DSR
        case 'r': { // DECSTBM
            const int top = seq.get(0, 1) - 1;
            // The bottom is limited to the screen: ESC[3;99r on 24 rows gives rows 2 to 23.
            const int bottom = std::min(seq.get(1, rows_), rows_) - 1;
            // A region has at least two rows; anything less leaves both the margins and the cursor
            // alone.
            if (top < bottom) {
                scrollTop_ = top;
                scrollBottom_ = bottom;
                // Homing comes after the margins are stored, since in origin mode it goes to the
                // new scrollTop_.
                moveCursorInOrigin(0, 0);
            }
            return;
        }
        case 's':
            saveCursor();
            return; // SCOSC
        case 'u':
            restoreCursor();
            return; // SCORC
        case 't':
            return; // XTWINOPS: none is answered or applied
        default:
            return;
        }
    }
    // The handlers are shared with the plain forms. setMode and deviceStatusReport get the whole
    // sequence, prefix included, while the erases get just their mode and act as plain J and K do.
    if (seq.prefix == '?' && intermediate == 0) {
        switch (final) {
        case 'h':
            setMode(seq, true);
            return; // DECSET
        case 'l':
            setMode(seq, false);
            return; // DECRST
        case 'J':
            eraseInDisplay(seq.get(0, 0));
            return; // DECSED
        case 'K':
            eraseInLine(seq.get(0, 0));
            return; // DECSEL
        case 'n':
            deviceStatusReport(seq);
            return; // DECDSR
        default:
            return;
        }
    }
    if (seq.prefix == '>' && intermediate == 0) {
        if (final == 'c' && seq.get(0, 0) == 0)
            secondaryDeviceAttributes(); // DA2
        if (final == 'q' && seq.get(0, 0) == 0)
            reportVersion(); // XTVERSION
        return;
    }
    if (intermediate == '$' && final == 'p' && (seq.prefix == 0 || seq.prefix == '?')) { // DECRQM
        reportMode(seq);
        return;
    }
    if (seq.prefix == 0 && intermediate == ' ' && final == 'q') { // DECSCUSR
        const int style = seq.get(0, 0);
        switch (style) {
        case 0:
            // With no style of the program's own, cursorState() falls back to defaultCursorStyle_.
            programCursorStyle_.reset();
            break;
        case 1:
            programCursorStyle_ = CursorStyle{CursorShape::block, true};
            break;
        case 2:
            programCursorStyle_ = CursorStyle{CursorShape::block, false};
            break;
        case 3:
            programCursorStyle_ = CursorStyle{CursorShape::underline, true};
            break;
        case 4:
            programCursorStyle_ = CursorStyle{CursorShape::underline, false};
            break;
        case 5:
            programCursorStyle_ = CursorStyle{CursorShape::bar, true};
            break;
        case 6:
            programCursorStyle_ = CursorStyle{CursorShape::bar, false};
            break;
        default:
            return;
        }
        // No cell changes with the cursor's shape, so this flag is what makes anyDirty() report
        // it.
        allDirty_ = true;
        return;
    }
    if (seq.prefix == 0 && intermediate == '!' && final == 'p') { // DECSTR
        // A soft reset restores the pen, margins, character sets, saved cursors and some modes,
        // but keeps the screen's text, the cursor's position and style, and the tab stops.
        resetState(false);
        return;
    }
}

} // namespace ravlen::vt
