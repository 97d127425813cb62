/*
 * Carries out escape sequences that are neither CSI nor strings, by their intermediate byte and
 * then their final byte. Sequences without an intermediate move the cursor, switch modes or pick a
 * character set; the rest fill the screen with a test pattern or designate G0 to G3. Unknown ones
 * are ignored.
 */
#include "TerminalEngine/Emulator.h"

namespace ravlen::vt {

void Emulator::dispatchEscape(const Sequence& seq, std::uint8_t final) {
    const char intermediate = seq.intermediate();
    if (intermediate == 0) {
        switch (final) {
        case '7':
            saveCursor();
            return; // DECSC
        case '8':
            restoreCursor();
            return; // DECRC
        case 'D':
            index();
            return; // IND
        case 'E':
            carriageReturn();
            index();
            return; // NEL
        case 'H':
            setTabStop();
            return; // HTS
        case 'M':
            reverseIndex();
            return; // RI
        case 'N':
            singleShift_ = 2;
            return; // SS2
        case 'O':
            singleShift_ = 3;
            return; // SS3
        case 'c':
            resetState(true);
            return; // RIS
        case '=':
            modes_.applicationKeypad = true;
            return; // DECKPAM
        case '>':
            modes_.applicationKeypad = false;
            return; // DECKPNM
        case 'n':
            shift_ = 2;
            // The flag caches whether the set in `shift_` needs mapping, so it has to change
            // together with `shift_`.
            charsetActive_ = charsets_[2] != Charset::ascii;
            return; // LS2
        case 'o':
            shift_ = 3;
            charsetActive_ = charsets_[3] != Charset::ascii;
            return; // LS3
        default:
            return;
        }
    }
    if (intermediate == '#' && final == '8') {
        // DECALN: fill the screen with E (alignment test).
        scrollTop_ = 0;
        // The margins go back to the full screen, whatever scroll region was set.
        scrollBottom_ = rows_ - 1;
        for (int row = 0; row < rows_; ++row) {
            Row& line = grid_->row(row);
            line.leavePlain();
            for (Cell& cell : line.cells())
                cell = Cell{U'E', {}, {}, 0, 0};
            line.wrapped = false;
            line.setUsed(Row::allUsed);
            rowChanged(row);
        }
        moveCursor(0, 0);
        return;
    }
    // SCS: designate G0..G3.
    int set = -1;
    switch (intermediate) {
    case '(':
        set = 0;
        break;
    case ')':
    case '-':
        set = 1;
        break;
    case '*':
    case '.':
        set = 2;
        break;
    case '+':
    case '/':
        set = 3;
        break;
    default:
        return;
    }
    // Any final but '0' designates ASCII, national sets included.
    charsets_[std::size_t(set)] = final == '0' ? Charset::decSpecialGraphics : Charset::ascii;
    // Tests the set in use, not the one just designated: with `shift_` 0, ESC ) 0 changes G1 but
    // leaves the flag following G0.
    charsetActive_ = charsets_[std::size_t(shift_)] != Charset::ascii;
}

} // namespace ravlen::vt
