// Every icon name the views and the action catalogue use has a glyph, and the font really has it.

#include "AppCore/AppAction.h"
#include "Views/Kit/Symbols.h"

#include <QImage>
#include <QPainter>
#include <QRawFont>

#include <gtest/gtest.h>

#include <string>

namespace ravlen {
namespace {

// The names the window views use beside the action catalogue's.
const char* const viewSymbols[] = {"xmark",
                                   "plus",
                                   "sidebar.left",
                                   "eye.slash",
                                   "dot.radiowaves.left.and.right",
                                   "info.circle",
                                   "info.circle.fill",
                                   "exclamationmark.triangle.fill",
                                   "exclamationmark.octagon.fill",
                                   "network",
                                   "sparkle",
                                   "terminal",
                                   "flag.checkered",
                                   "arrow.down.right.and.arrow.up.left",
                                   "arrow.up.left.and.arrow.down.right",
                                   "command",
                                   "questionmark.circle",
                                   "square.grid.2x2",
                                   "rectangle.3.group",
                                   "text.badge.plus",
                                   "pin",
                                   "paintpalette",
                                   "display",
                                   "arrow.triangle.merge",
                                   "arrow.right.circle",
                                   "chevron.down",
                                   "chevron.up",
                                   "trash",
                                   "magnifyingglass",
                                   "arrow.down.left.and.arrow.up.right.square",
                                   "desktopcomputer",
                                   "folder",
                                   "arrow.triangle.branch",
                                   "gearshape.2",
                                   "cpu",
                                   "stop.circle",
                                   "textformat",
                                   "rectangle.dashed",
                                   "doc.on.clipboard",
                                   "play.circle",
                                   "checkmark.shield",
                                   "questionmark.diamond",
                                   "star",
                                   "star.fill",
                                   "pencil",
                                   "keyboard",
                                   "key",
                                   "key.fill"};

// Names come from two sources. The actions are enumerated, so a new action is covered without an
// edit here, but a name newly used by a view must be added to viewSymbols by hand.
TEST(Symbols, EveryViewAndActionSymbolHasAGlyph) {
    for (const char* name : viewSymbols) {
        EXPECT_TRUE(Symbols::glyph(name).has_value()) << name;
    }
    for (AppAction action : allCases<AppAction>()) {
        EXPECT_TRUE(Symbols::glyph(AppActions::symbol(action)).has_value()) << AppActions::symbol(action);
    }
    // Unknown and empty names must give no value. A lookup that fell back to some default glyph
    // would otherwise pass both loops above.
    EXPECT_FALSE(Symbols::glyph("no.such.symbol").has_value());
    EXPECT_FALSE(Symbols::glyph("").has_value());
}

// The lookup goes through the action catalogue, so a change to the action's symbol name or to that
// name's glyph is noticed. Just the one code point is ruled out; which glyph is shown instead is
// left open.
TEST(Symbols, ThePaletteShowsItsOwnSymbolNotAnotherPlatformsCommandKey) {
    constexpr char16_t commandKeyCap = 0xeae7; // Material's keyboard_command_key
    const auto glyph = Symbols::glyph(AppActions::symbol(AppAction::commandPalette));
    ASSERT_TRUE(glyph.has_value());
    EXPECT_NE(*glyph, commandKeyCap);
}

// A code point in the table does not prove that the font can draw it. QRawFont stands for one
// physical font, so a glyph borrowed from a fallback family cannot hide a gap.
TEST(Symbols, TheFontHoldsEveryGlyphOfTheTable) {
    ASSERT_TRUE(Symbols::fontAvailable());
    const QRawFont raw = QRawFont::fromFont(Symbols::font(16));
    ASSERT_TRUE(raw.isValid());
    // Font matching may answer with a substitute when the family is not found. Without this check
    // the loop would then test the wrong font.
    ASSERT_EQ(raw.familyName(), QStringLiteral("Material Icons"));
    for (std::string_view name : Symbols::names()) {
        // The glyph is dereferenced unchecked, which relies on names() listing just those names
        // that glyph() knows. Each glyph must also fit a single UTF-16 unit, as QChar holds no
        // more.
        EXPECT_TRUE(raw.supportsCharacter(QChar(*Symbols::glyph(name)))) << name;
    }
}

// Paints one symbol on a transparent image and sorts its fully opaque pixels into those of exactly
// the requested colour and the rest.
TEST(Symbols, PaintsInTheColourAskedFor) {
    QImage image(24, 24, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        // The inner scope destroys the painter, which ends painting before the pixels are read.
        QPainter painter(&image);
        Symbols::paint(painter, QRectF(0, 0, 24, 24), "xmark", QColor(255, 0, 0), 20);
    }
    int red = 0;
    int other = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor pixel = image.pixelColor(x, y);
            // Antialiased edge pixels are left out, because a partly transparent colour is rounded
            // when it is stored premultiplied and need not read back as pure red.
            if (pixel.alpha() == 255) {
                (pixel.red() == 255 && pixel.green() == 0 && pixel.blue() == 0 ? red : other)++;
            }
        }
    }
    // Some red must be there, since an image left empty would satisfy the next check as well.
    EXPECT_GT(red, 10);
    EXPECT_EQ(other, 0);
}

} // namespace
} // namespace ravlen
