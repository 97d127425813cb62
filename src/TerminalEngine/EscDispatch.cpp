#include "TerminalEngine/Emulator.h"

namespace ravlen::vt {

void Emulator::dispatchEscape(const Sequence& seq, std::uint8_t final) {
    const char intermediate = seq.intermediate();
    if (intermediate == 0) {
        switch (final) {
        case '7': saveCursor(); return;
        case '8': restoreCursor(); return;
        case 'D': index(); return;
        case 'E': carriageReturn(); index(); return;
        case 'H': setTabStop(); return;
        case 'M': reverseIndex(); return;
        case 'N': singleShift_ = 2; return;
        case 'O': singleShift_ = 3; return;
        case 'c': resetState(true); return;
        case '=': modes_.applicationKeypad = true; return;
        case '>': modes_.applicationKeypad = false; return;
        case 'n': shift_ = 2; charsetActive_ = charsets_[2] != Charset::ascii; return; // LS2
        case 'o': shift_ = 3; charsetActive_ = charsets_[3] != Charset::ascii; return; // LS3
        default: return;
        }
    }
    if (intermediate == '#' && final == '8') {
        // DECALN: fill the screen with E (alignment test).
        scrollTop_ = 0;
        scrollBottom_ = rows_ - 1;
        for (int row = 0; row < rows_; ++row) {
            Row& line = grid_->row(row);
            line.leavePlain();
            for (Cell& cell : line.cells()) cell = Cell{U'E', {}, {}, 0, 0};
            line.wrapped = false;
            line.setUsed(Row::allUsed);
            rowChanged(row);
        }
        moveCursor(0, 0);
        return;
    }
    int set = -1;
    switch (intermediate) {
    case '(': set = 0; break;
    case ')':
    case '-': set = 1; break;
    case '*':
    case '.': set = 2; break;
    case '+':
    case '/': set = 3; break;
    default: return;
    }
    charsets_[std::size_t(set)] = final == '0' ? Charset::decSpecialGraphics : Charset::ascii;
    charsetActive_ = charsets_[std::size_t(shift_)] != Charset::ascii;
}

} // namespace ravlen::vt
