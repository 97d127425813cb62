#include "TerminalEngine/view/GlyphCache.h"

#include "Support/Utf8.h"
#include "TerminalEngine/view/CellClusters.h"
#include "TerminalEngine/view/SharedInstances.h"

#include <QGlyphRun>
#include <QTextLayout>

namespace ravlen {

GlyphCache::GlyphCache(const QFont& font) : requested_(font) {
    for (int face = 0; face < 4; ++face) {
        QFont variant = font;
        variant.setBold(face & bold);
        variant.setItalic(face & italic);
        // Grid placement is ours; kerning would only move glyphs off their cells.
        variant.setKerning(false);
        fonts_[face] = variant;
        rawFonts_.push_back(QRawFont::fromFont(variant));
        direct_[face].assign(directLimit, Glyph{});
        directKnown_[face].assign(directLimit, false);
    }
    emojiFont_ = font;
    emojiFont_.setFamilies({QStringLiteral("emoji")});
    emojiFont_.setBold(false);
    emojiFont_.setItalic(false);
}

std::shared_ptr<GlyphCache> GlyphCache::shared(const QFont& font) {
    static std::vector<std::weak_ptr<GlyphCache>> known;
    return sharedInstance(
        known, [&](const GlyphCache& cache) { return cache.requested_ == font; },
        [&] { return std::make_shared<GlyphCache>(font); });
}

GlyphCache::Glyph GlyphCache::glyph(char32_t codepoint, Face face) {
    if (const Glyph* known = find(codepoint, face))
        return *known;
    const Glyph result = resolve(codepoint, face);
    if (codepoint < directLimit) {
        direct_[face][codepoint] = result;
        directKnown_[face][codepoint] = true;
    } else {
        other_[face].insert(codepoint, result);
    }
    return result;
}

const GlyphCache::Glyph* GlyphCache::find(char32_t codepoint, Face face) const {
    if (codepoint < directLimit)
        return directKnown_[face][codepoint] ? &direct_[face][codepoint] : nullptr;
    const auto& table = other_[face];
    const auto found = table.constFind(codepoint);
    return found != table.constEnd() ? &*found : nullptr;
}

GlyphCache::Glyph GlyphCache::resolve(char32_t codepoint, Face face) {
    const QString text = QString::fromUcs4(&codepoint, 1);
    // A pictograph that is wide by default is an emoji: the terminal font's text form (or the first
    // fallback's) would not look like the emoji every other program shows.
    const bool emoji = presentsAsEmoji(std::u32string_view(&codepoint, 1), utf8::columnWidth(codepoint));
    const QRawFont& primary = rawFonts_[face];
    if (primary.isValid() && !emoji) {
        const QList<quint32> indexes = primary.glyphIndexesForString(text);
        if (indexes.size() == 1 && indexes.front() != 0)
            return {indexes.front(), quint16(face)};
    }
    // Let Qt's font matching pick a font that has the character, and remember that font.
    QTextLayout layout(text, emoji ? emojiFont_ : fonts_[face]);
    layout.setCacheEnabled(true); // glyphRuns() would shape the text again
    layout.beginLayout();
    layout.createLine();
    layout.endLayout();
    for (const QGlyphRun& run : layout.glyphRuns()) {
        const QList<quint32> indexes = run.glyphIndexes();
        if (indexes.size() == 1 && indexes.front() != 0)
            return {indexes.front(), slotFor(run.rawFont())};
    }
    return {0, quint16(face)};
}

quint16 GlyphCache::slotFor(const QRawFont& font) {
    for (std::size_t slot = 0; slot < rawFonts_.size(); ++slot) {
        if (rawFonts_[slot] == font)
            return quint16(slot);
    }
    rawFonts_.push_back(font);
    return quint16(rawFonts_.size() - 1);
}

} // namespace ravlen
