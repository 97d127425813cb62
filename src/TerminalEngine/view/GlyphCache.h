#pragma once
// Glyph indexes of characters in the terminal font and its bold and italic faces, looked up once per
// character: drawing a row is then a handful of QGlyphRuns with positions on the cell grid, with no text
// shaping or font matching per frame. Characters the font lacks are resolved once through Qt's font
// fallback and remembered with the fallback font. Views of the same font share one cache.

#include <QFont>
#include <QHash>
#include <QRawFont>

#include <array>
#include <memory>
#include <vector>

namespace ravlen {

class GlyphCache {
public:
    enum Face : int { regular = 0, bold = 1, italic = 2, boldItalic = 3 };

    struct Glyph {
        quint32 index = 0;
        quint16 font = 0; // into fonts(); index 0 with font 0 draws the font's missing-glyph box
        bool operator==(const Glyph&) const = default;
    };

    explicit GlyphCache(const QFont& font);

    // The cache of `font` that every renderer shares (GUI thread only, as every view): a character is
    // looked up once however many views show it.
    static std::shared_ptr<GlyphCache> shared(const QFont& font);

    static Face faceFor(bool isBold, bool isItalic) {
        return Face((isBold ? bold : regular) | (isItalic ? italic : regular));
    }

    Glyph glyph(char32_t codepoint, Face face);
    // The glyph when it was looked up before (glyph() would return it at once), null otherwise.
    const Glyph* find(char32_t codepoint, Face face) const;
    const QRawFont& rawFont(quint16 font) const { return rawFonts_[font]; }
    const QFont& font(Face face) const { return fonts_[face]; }
    // The terminal font's size in the desktop's colour emoji font (fontconfig's "emoji" family).
    const QFont& emojiFont() const { return emojiFont_; }

private:
    Glyph resolve(char32_t codepoint, Face face);
    quint16 slotFor(const QRawFont& font);

    QFont requested_;
    std::array<QFont, 4> fonts_;
    QFont emojiFont_;
    std::vector<QRawFont> rawFonts_; // the four faces first, then fallbacks in order of first use
    // Latin text hits a flat table; everything else a hash.
    static constexpr char32_t directLimit = 0x300;
    std::array<std::vector<Glyph>, 4> direct_;
    std::array<std::vector<bool>, 4> directKnown_;
    std::array<QHash<char32_t, Glyph>, 4> other_;
};

} // namespace ravlen
