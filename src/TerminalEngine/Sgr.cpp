/*
 * Applies SGR sequences to the pen, the attributes that newly written cells take, and reports the
 * pen back as SGR parameters. applySgr() tries the single-colour shortcut first and otherwise
 * walks the parameters from left to right, later ones overriding earlier ones. Each step handles a
 * parameter with its colon sub-parameters, and an extended colour may also consume the semicolon
 * parameters after it. At the end the pen's extra is brought in line with its hyperlink and
 * underline colour. sgrReport() writes forms that applySgr() can read back.
 */
#include "TerminalEngine/Emulator.h"

#include <fmt/format.h>

namespace ravlen::vt {

namespace {

// Reads an extended colour (38/48/58) starting at parameter `i` (the 38 itself). Returns the index
// of the next parameter to look at; `color` is left alone when the colour is malformed.
int readExtendedColor(const Sequence& seq, int i, int subEnd, std::optional<Color>& color) {
    if (subEnd > i + 1) {
        // Colon form: 38:5:n, 38:2:r:g:b or 38:2:colorspace:r:g:b.
        const int kind = seq.values[std::size_t(i + 1)];
        // Values after the 38. 38:2:10:20:30 has four, so red is at i + 2; 38:2::10:20:30 has
        // five, the empty colour space among them, so red is at i + 3.
        const int subs = subEnd - i - 1;
        if (kind == 5 && subs >= 2) {
            if (seq.values[std::size_t(i + 2)] <= 255)
                color = Color::indexed(std::uint8_t(seq.values[std::size_t(i + 2)]));
        } else if (kind == 2 && subs >= 4) {
            const int first = subs >= 5 ? i + 3 : i + 2;
            const int r = seq.values[std::size_t(first)], g = seq.values[std::size_t(first + 1)],
                      b = seq.values[std::size_t(first + 2)];
            if (r <= 255 && g <= 255 && b <= 255)
                color = Color::rgb(std::uint8_t(r), std::uint8_t(g), std::uint8_t(b));
        }
        // The colons mark where the group ends, so even an unknown kind costs only its own group
        // and the walk goes on.
        return subEnd;
    }
    // Semicolon form: 38;5;n or 38;2;r;g;b.
    if (i + 1 >= seq.count)
        return seq.count;
    const int kind = seq.values[std::size_t(i + 1)];
    if (kind == 5) {
        if (i + 2 >= seq.count)
            return seq.count;
        // An index above 255 is ignored but still consumed: 38;5;300;1 leaves the colour alone and
        // sets bold.
        if (seq.values[std::size_t(i + 2)] <= 255)
            color = Color::indexed(std::uint8_t(seq.values[std::size_t(i + 2)]));
        return i + 3;
    }
    if (kind == 2) {
        if (i + 4 >= seq.count)
            return seq.count;
        const int r = seq.values[std::size_t(i + 2)], g = seq.values[std::size_t(i + 3)],
                  b = seq.values[std::size_t(i + 4)];
        if (r <= 255 && g <= 255 && b <= 255)
            color = Color::rgb(std::uint8_t(r), std::uint8_t(g), std::uint8_t(b));
        return i + 5;
    }
    return seq.count; // an unknown colour kind: the rest cannot be interpreted
}

// Clears the old style before setting the new one, as the styles share one bit field; style 0
// removes the underline.
void setUnderline(std::uint16_t& flags, int style) {
    flags = std::uint16_t((flags & ~CellFlag::underlineMask) |
                          (std::uint16_t(style) << CellFlag::underlineShift));
}

// One extended foreground or background colour alone, the commonest shape of colourful output,
// is set without the general walk (which would do the same).
bool setExtendedColorAlone(const Sequence& seq, Color& foreground, Color& background) {
    // Colon forms, 58 and sequences with more parameters go to the general walk.
    const auto& v = seq.values;
    if (seq.count < 3 || seq.subParameterMask != 0 || (v[0] != 38 && v[0] != 48))
        return false;
    Color& target = v[0] == 38 ? foreground : background;
    if (seq.count == 3 && v[1] == 5) {
        // Out-of-range values still return true: the sequence is dealt with and the colour stays,
        // as in the general walk.
        if (v[2] <= 255)
            target = Color::indexed(std::uint8_t(v[2]));
        return true;
    }
    if (seq.count == 5 && v[1] == 2) {
        if (v[2] <= 255 && v[3] <= 255 && v[4] <= 255) {
            target = Color::rgb(std::uint8_t(v[2]), std::uint8_t(v[3]), std::uint8_t(v[4]));
        }
        return true;
    }
    return false;
}

} // namespace

void Emulator::applySgr(const Sequence& seq) {
    const Color oldUnderline = pen_.underlineColor;
    if (setExtendedColorAlone(seq, pen_.foreground, pen_.background)) {
        // The underline colour is untouched; the extra is only checked against the rest of the pen.
        if ((pen_.extra == 0) != (pen_.hyperlinkId == 0 && pen_.underlineColor.isDefault()))
            updatePenExtra();
        return;
    }
    // No parameters means a reset, like 0. The hyperlink survives both, since it is opened and
    // closed by OSC 8 and not by SGR.
    if (seq.count == 0) {
        pen_ = Pen{.hyperlinkId = pen_.hyperlinkId};
    }
    int i = 0;
    while (i < seq.count) {
        const int value = seq.values[std::size_t(i)];
        // One past the last sub-parameter of this parameter; i + 1 when it has none.
        int subEnd = i + 1;
        if (seq.subParameterMask != 0) {
            while (subEnd < seq.count && seq.isSubParameter(subEnd))
                ++subEnd;
        }
        int next = subEnd;
        std::uint16_t& flags = pen_.flags;
        switch (value) {
        case 0: {
            const std::uint32_t link = pen_.hyperlinkId;
            pen_ = Pen{};
            pen_.hyperlinkId = link;
            break;
        }
        case 1:
            flags |= CellFlag::bold;
            break;
        case 2:
            flags |= CellFlag::dim;
            break;
        case 3:
            flags |= CellFlag::italic;
            break;
        // 4 alone is a single underline, 4:3 picks style 3 and 4:0 turns it off. 4;3 is different:
        // single underline, then italic. Styles above 5 change nothing.
        case 4: {
            int style = 1;
            if (subEnd > i + 1)
                style = seq.values[std::size_t(i + 1)];
            if (style <= 5)
                setUnderline(flags, style);
            break;
        }
        case 5:
        case 6:
            flags |= CellFlag::blink;
            break;
        case 7:
            flags |= CellFlag::inverse;
            break;
        case 8:
            flags |= CellFlag::hidden;
            break;
        case 9:
            flags |= CellFlag::strike;
            break;
        case 21:
            setUnderline(flags, int(UnderlineStyle::doubled));
            break;
        // Bold and dim have no separate off codes, so 22 clears both.
        case 22:
            flags &= std::uint16_t(~(CellFlag::bold | CellFlag::dim));
            break;
        case 23:
            flags &= std::uint16_t(~CellFlag::italic);
            break;
        // Removes only the line; its colour stays in the pen until 59 or a reset.
        case 24:
            setUnderline(flags, 0);
            break;
        case 25:
            flags &= std::uint16_t(~CellFlag::blink);
            break;
        case 27:
            flags &= std::uint16_t(~CellFlag::inverse);
            break;
        case 28:
            flags &= std::uint16_t(~CellFlag::hidden);
            break;
        case 29:
            flags &= std::uint16_t(~CellFlag::strike);
            break;
        case 30:
        case 31:
        case 32:
        case 33:
        case 34:
        case 35:
        case 36:
        case 37:
            pen_.foreground = Color::indexed(std::uint8_t(value - 30));
            break;
        case 39:
            pen_.foreground = Color{};
            break;
        case 40:
        case 41:
        case 42:
        case 43:
        case 44:
        case 45:
        case 46:
        case 47:
            pen_.background = Color::indexed(std::uint8_t(value - 40));
            break;
        case 49:
            pen_.background = Color{};
            break;
        case 53:
            flags |= CellFlag::overline;
            break;
        case 55:
            flags &= std::uint16_t(~CellFlag::overline);
            break;
        case 59:
            pen_.underlineColor = Color{};
            break;
        case 38:
        case 48:
        case 58: {
            std::optional<Color> color;
            // Steps over the colour's own parameters; otherwise the 5 and 1 of 38;5;1 would be
            // read as blink and bold.
            next = readExtendedColor(seq, i, subEnd, color);
            // A malformed colour leaves the pen's current one.
            if (color) {
                (value == 38   ? pen_.foreground
                 : value == 48 ? pen_.background
                               : pen_.underlineColor) = *color;
            }
            break;
        }
        // The bright colours follow the first eight in the palette: 91 becomes index 9. Other
        // values are skipped along with their sub-parameters.
        default:
            if (value >= 90 && value <= 97) {
                pen_.foreground = Color::indexed(std::uint8_t(value - 90 + 8));
            } else if (value >= 100 && value <= 107) {
                pen_.background = Color::indexed(std::uint8_t(value - 100 + 8));
            }
            break;
        }
        i = next;
    }
    // extra must be nonzero exactly when the pen has a hyperlink or an underline colour. A change
    // from one underline colour to another keeps that true but still needs a new extra, hence the
    // first comparison.
    if (pen_.underlineColor != oldUnderline ||
        (pen_.extra == 0) != (pen_.hyperlinkId == 0 && pen_.underlineColor.isDefault())) {
        updatePenExtra();
    }
}

// The leading 0 makes the report complete: applied to any pen it first resets it, so attributes
// and colours at their defaults need no entry. Bold with a red foreground gives "0;1;31".
std::string Emulator::sgrReport() const {
    std::string out = "0";
    const std::uint16_t flags = pen_.flags;
    if (flags & CellFlag::bold)
        out += ";1";
    if (flags & CellFlag::dim)
        out += ";2";
    if (flags & CellFlag::italic)
        out += ";3";
    const int underline = (flags & CellFlag::underlineMask) >> CellFlag::underlineShift;
    // Styles other than single need the colon form, as a semicolon would make the style a
    // parameter of its own.
    if (underline == 1)
        out += ";4";
    else if (underline > 1)
        out += fmt::format(";4:{}", underline);
    if (flags & CellFlag::blink)
        out += ";5";
    if (flags & CellFlag::inverse)
        out += ";7";
    if (flags & CellFlag::hidden)
        out += ";8";
    if (flags & CellFlag::strike)
        out += ";9";
    if (flags & CellFlag::overline)
        out += ";53";
    // For the foreground, index 1 gives 31, index 9 gives 90 + 9 - 8 = 91 and index 200 gives
    // 38:5:200. RGB leaves the colour space empty, the five-value form readExtendedColor()
    // accepts. A default colour adds nothing.
    auto color = [&](Color c, int base, int brightBase, int extended) {
        if (c.kind() == Color::Kind::indexed) {
            if (c.index() < 8)
                out += fmt::format(";{}", base + c.index());
            else if (c.index() < 16 && brightBase)
                out += fmt::format(";{}", brightBase + c.index() - 8);
            else
                out += fmt::format(";{}:5:{}", extended, c.index());
        } else if (c.kind() == Color::Kind::rgb) {
            const Rgb rgb = c.rgbValue();
            out += fmt::format(";{}:2::{}:{}:{}", extended, rgb.red, rgb.green, rgb.blue);
        }
    };
    color(pen_.foreground, 30, 90, 38);
    color(pen_.background, 40, 100, 48);
    if (!pen_.underlineColor.isDefault()) {
        // Underline colours have no short codes. Through the lambda, with its base of 0, index 1
        // would come out as ";1", which is bold; only RGB, which ignores the bases, may go that
        // way.
        if (pen_.underlineColor.kind() == Color::Kind::indexed)
            out += fmt::format(";58:5:{}", pen_.underlineColor.index());
        else
            color(pen_.underlineColor, 0, 0, 58);
    }
    return out;
}

} // namespace ravlen::vt
