#include "TerminalEngine/view/KeyEncoder.h"

#include <array>

namespace ravlen::keys {
namespace {

constexpr char escape = '\x1b';

// xterm's modifier parameter: 1 plus Shift 1, Alt 2, Ctrl 4. Super never reaches programs this way.
int modifierParameter(Qt::KeyboardModifiers modifiers) {
    int parameter = 1;
    if (modifiers & Qt::ShiftModifier)
        parameter += 1;
    if (modifiers & Qt::AltModifier)
        parameter += 2;
    if (modifiers & Qt::ControlModifier)
        parameter += 4;
    return parameter;
}

// Cursor keys, Home and End: CSI or SS3 plus a letter; with modifiers always CSI 1;m letter.
std::string letterKey(char final, int parameter, bool applicationMode) {
    if (parameter == 1)
        return applicationMode ? std::string{escape, 'O', final} : std::string{escape, '[', final};
    return std::string{escape, '['} + "1;" + std::to_string(parameter) + final;
}

// Editing keys and F5 upward: CSI n ~, with modifiers CSI n;m ~.
std::string tildeKey(int number, int parameter) {
    std::string bytes{escape, '['};
    bytes += std::to_string(number);
    if (parameter != 1)
        bytes += ';' + std::to_string(parameter);
    bytes += '~';
    return bytes;
}

std::optional<std::string> functionKey(int index, int parameter) {
    // F13 to F20 are what xterm's terminfo entry describes: Shift with F1 to F8.
    if (index > 12) {
        index -= 12;
        const bool shiftAlreadyCounted = (parameter - 1) & 1;
        if (!shiftAlreadyCounted)
            parameter += 1;
    }
    if (index <= 4) {
        const char final = static_cast<char>('P' + index - 1);
        if (parameter == 1)
            return std::string{escape, 'O', final};
        return std::string{escape, '['} + "1;" + std::to_string(parameter) + final;
    }
    static constexpr std::array<int, 8> numbers = {15, 17, 18, 19, 20, 21, 23, 24};
    return tildeKey(numbers[static_cast<std::size_t>(index - 5)], parameter);
}

// The C0 byte Ctrl gives with a key, as xterm maps it (Ctrl+2 is NUL, Ctrl+8 is DEL and so on).
std::optional<char> controlByte(int key) {
    if (key >= Qt::Key_A && key <= Qt::Key_Z)
        return static_cast<char>(key - Qt::Key_A + 1);
    switch (key) {
    case Qt::Key_At:
    case Qt::Key_Space:
    case Qt::Key_2:
        return '\x00';
    case Qt::Key_BracketLeft:
    case Qt::Key_3:
        return '\x1b';
    case Qt::Key_Backslash:
    case Qt::Key_4:
        return '\x1c';
    case Qt::Key_BracketRight:
    case Qt::Key_5:
        return '\x1d';
    case Qt::Key_AsciiCircum:
    case Qt::Key_AsciiTilde:
    case Qt::Key_6:
        return '\x1e';
    case Qt::Key_Underscore:
    case Qt::Key_Slash:
    case Qt::Key_Minus:
    case Qt::Key_7:
        return '\x1f';
    case Qt::Key_Question:
    case Qt::Key_8:
        return '\x7f';
    default:
        return std::nullopt;
    }
}

// Keypad keys in application keypad mode: SS3 and a letter.
std::optional<char> applicationKeypadFinal(int key) {
    if (key >= Qt::Key_0 && key <= Qt::Key_9)
        return static_cast<char>('p' + (key - Qt::Key_0));
    switch (key) {
    case Qt::Key_Period:
        return 'n';
    case Qt::Key_Comma:
        return 'l';
    case Qt::Key_Plus:
        return 'k';
    case Qt::Key_Minus:
        return 'm';
    case Qt::Key_Asterisk:
        return 'j';
    case Qt::Key_Slash:
        return 'o';
    case Qt::Key_Equal:
        return 'X';
    case Qt::Key_Enter:
        return 'M';
    default:
        return std::nullopt;
    }
}

std::string withMeta(std::string bytes, bool alt, const KeyModes& modes) {
    if (alt && modes.altSendsEscape)
        bytes.insert(bytes.begin(), escape);
    return bytes;
}

} // namespace

std::optional<std::string> encode(const KeyPress& press, const KeyModes& modes) {
    const Qt::KeyboardModifiers modifiers = press.modifiers;
    const bool shift = modifiers & Qt::ShiftModifier;
    const bool ctrl = modifiers & Qt::ControlModifier;
    const bool alt = modifiers & Qt::AltModifier;
    const bool keypad = modifiers & Qt::KeypadModifier;
    const int parameter = modifierParameter(modifiers);

    switch (press.key) {
    case Qt::Key_Up:
        return letterKey('A', parameter, modes.applicationCursor);
    case Qt::Key_Down:
        return letterKey('B', parameter, modes.applicationCursor);
    case Qt::Key_Right:
        return letterKey('C', parameter, modes.applicationCursor);
    case Qt::Key_Left:
        return letterKey('D', parameter, modes.applicationCursor);
    case Qt::Key_Home:
        return letterKey('H', parameter, modes.applicationCursor);
    case Qt::Key_End:
        return letterKey('F', parameter, modes.applicationCursor);
    case Qt::Key_Clear:
        return letterKey('E', parameter, false);
    case Qt::Key_Insert:
        return tildeKey(2, parameter);
    case Qt::Key_Delete:
        return tildeKey(3, parameter);
    case Qt::Key_PageUp:
        return tildeKey(5, parameter);
    case Qt::Key_PageDown:
        return tildeKey(6, parameter);
    case Qt::Key_Backspace:
        // DEL matches the pseudo-terminal's VERASE; Ctrl+Backspace gives BS so programs can tell them apart.
        return withMeta(ctrl ? "\x08" : "\x7f", alt, modes);
    case Qt::Key_Backtab:
        return std::string{escape, '[', 'Z'};
    case Qt::Key_Tab:
        return shift ? std::string{escape, '[', 'Z'} : withMeta("\t", alt, modes);
    case Qt::Key_Escape:
        return withMeta(std::string{escape}, alt, modes);
    case Qt::Key_Return:
        return withMeta("\r", alt, modes);
    case Qt::Key_Enter:
        if (modes.applicationKeypad)
            return std::string{escape, 'O', 'M'};
        return withMeta("\r", alt, modes);
    default:
        break;
    }
    if (press.key >= Qt::Key_F1 && press.key <= Qt::Key_F20)
        return functionKey(press.key - Qt::Key_F1 + 1, parameter);

    if (keypad && modes.applicationKeypad) {
        if (const auto final = applicationKeypadFinal(press.key))
            return std::string{escape, 'O', *final};
    }
    if (ctrl) {
        if (const auto byte = controlByte(press.key))
            return withMeta(std::string(1, *byte), alt, modes);
    }
    if (press.text.isEmpty())
        return std::nullopt;
    std::string bytes = press.text.toStdString();
    // Qt hands Ctrl+key text as the C0 byte already for keys we do not map; anything else under 0x20 is noise
    // from the layout (a lone modifier) and is dropped so it cannot be mistaken for a command.
    if (bytes.size() == 1 && static_cast<unsigned char>(bytes[0]) < 0x20 && !ctrl)
        return std::nullopt;
    return withMeta(std::move(bytes), alt, modes);
}

} // namespace ravlen::keys
