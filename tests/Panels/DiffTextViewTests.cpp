// The diff box: how a diff is cut into rows and how each row is coloured, on dark and light themes.

#include "DesignSystem/ThemeCatalog.h"
#include "Panels/Diff/DiffLines.h"
#include "Panels/Diff/DiffTextView.h"

#include <QAbstractTextDocumentLayout>
#include <QCoreApplication>
#include <QFontMetrics>
#include <QImage>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextDocument>

#include <algorithm>
#include <optional>

#include <gtest/gtest.h>

namespace ravlen {
namespace {

using Kind = DiffLines::Kind;

TEST(DiffLines, EachLineIsColouredByHowItBegins) {
    struct Case {
        std::string line;
        Kind expected;
    };
    // The file headers begin with the same signs as changed lines, so "+++ b/x" and "--- a/x" have
    // to be told apart before a single + or - decides. A lone sign is already a change, and a
    // carriage return at the end has no influence.
    const Case cases[] = {
        {"+", Kind::added},
        {"+added", Kind::added},
        {"+++ b/x", Kind::plain},
        {"-", Kind::removed},
        {"-gone", Kind::removed},
        {"--- a/x", Kind::plain},
        {"@@ -1 +1 @@ f", Kind::hunk},
        {" ctx", Kind::plain},
        {"", Kind::plain},
        {"diff --git a/x b/x", Kind::plain},
        {"index 1..2 100644", Kind::plain},
        {"+crlf\r", Kind::added},
    };
    for (const Case& test : cases)
        EXPECT_EQ(DiffLines::kindOf(test.line), test.expected) << '"' << test.line << '"';
}

TEST(DiffLines, RowsAreTheLineFeedSeparatedLinesAndNoOthers) {
    struct Case {
        std::string text;
        std::vector<std::string> expected;
    };
    // The text is cut at each line feed and nowhere else, so n line feeds give n + 1 rows: "a\n"
    // gives "a" and an empty row, and the empty text gives one empty row. Carriage returns, form
    // feeds and the Unicode separators stay inside their row.
    const Case cases[] = {
        {"", {""}},
        {"a\nb", {"a", "b"}},
        {"a\n", {"a", ""}},
        {"a\n\nb", {"a", "", "b"}},
        {"-x\r\n+y\r\n", {"-x\r", "+y\r", ""}},
        {"+a\u2029b\n c\u2028d\fe", {"+a\u2029b", " c\u2028d\fe"}},
        {"+lone\rreturn", {"+lone\rreturn"}},
    };
    for (const Case& test : cases) {
        // The rows are string_views and own no text, so the diff must outlive them. They are
        // copied into strings only for the comparison.
        const std::vector<std::string_view> rows = DiffLines::rows(test.text);
        EXPECT_EQ(std::vector<std::string>(rows.begin(), rows.end()), test.expected) << test.text;
    }
}

TEST(DiffLines, AtMostFifteenHundredRowsAreKept) {
    std::string text;
    for (int line = 0; line < 2000; ++line)
        text += "+line " + std::to_string(line) + "\n";
    const std::vector<std::string_view> rows = DiffLines::rows(text);
    ASSERT_EQ(rows.size(), 1500u);
    EXPECT_EQ(rows.front(), "+line 0");
    EXPECT_EQ(rows.back(), "+line 1499");
}

// The sum of the three channel differences, from 0 for equal colours to 765 between black and
// white. Alpha is not compared.
int distance(const QColor& a, const QColor& b) {
    return std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) + std::abs(a.blue() - b.blue());
}

// The colour of each drawn line of text, top to bottom: of the candidates, the one nearest the pixel that
// stands out most from the background in the line's band (antialiasing only blends a glyph's colour with
// the background). A band is a run of pixel rows that hold anything but the background.
std::vector<QColor> lineColours(const QImage& image, const QColor& background,
                                const std::vector<QColor>& candidates) {
    std::vector<QColor> colours;
    std::optional<QColor> strongest;
    // Leaves out a margin as wide as the corner radius, so the rounded corners are not taken for
    // text.
    const int inset = static_cast<int>(DiffTextView::cornerRadius);
    for (int y = inset; y < image.height() - inset; ++y) {
        std::optional<QColor> rowStrongest;
        for (int x = inset; x < image.width() - inset - 16; ++x) {
            const QColor pixel = image.pixelColor(x, y);
            // A pixel counts as text only above a distance of 60. One that is 20 off in each
            // channel adds up to exactly 60 and still passes for background.
            if (distance(pixel, background) > 60 &&
                (!rowStrongest || distance(pixel, background) > distance(*rowStrongest, background)))
                rowStrongest = pixel;
        }
        if (rowStrongest &&
            (!strongest || distance(*rowStrongest, background) > distance(*strongest, background)))
            strongest = rowStrongest;
        // A row of pure background ends the band, and the next line starts with no strongest
        // pixel. Background rows before the first line add nothing. The last line is reported only
        // if a background row follows it inside the scanned area.
        if (!rowStrongest && strongest) {
            // The candidates must not be empty, since the iterator is dereferenced at once. Of two
            // equally near colours the earlier candidate wins.
            colours.push_back(*std::min_element(candidates.begin(), candidates.end(),
                                                [&](const QColor& a, const QColor& b) {
                                                    return distance(a, *strongest) < distance(b, *strongest);
                                                }));
            strongest.reset();
        }
    }
    return colours;
}

TEST(DiffTextView, RowsAreDrawnInTheirColoursOnDarkAndLightThemes) {
    const std::string diff = "diff --git a/x b/x\n--- a/x\n+++ b/x\n@@ -1 +1 @@ f\n-old\n+new\n ctx";
    for (const bool dark : {true, false}) {
        SCOPED_TRACE(dark ? "dark" : "light");
        const TerminalTheme theme = dark ? ThemeCatalog::graphite() : ThemeCatalog::daylight();
        ASSERT_EQ(theme.isDark, dark);
        const WindowColours palette{theme, RGBColor{0x8B, 0x6C, 0xFF}};
        DiffTextView view;
        view.resize(340, 400);
        view.setDiff(diff, palette);
        view.show();
        const QImage image = view.grab().toImage();
        // Dark themes take the bright ANSI colours, 10 for green and 9 for red, and light themes
        // the normal ones, 2 and 1.
        const QColor green = toQColor(theme.ansi[dark ? 10 : 2]);
        const QColor red = toQColor(theme.ansi[dark ? 9 : 1]);
        const QColor foreground = toQColor(theme.foreground);
        const QColor background = toQColor(theme.background);
        const std::vector<QColor> candidates{foreground, green, red, palette.accent()};
        // One colour for each of the seven lines of diff: the three header lines and the context
        // line in the foreground, the hunk line in the accent, then red for -old and green for
        // +new.
        const QColor expected[] = {foreground, foreground, foreground, palette.accent(),
                                   red,        green,      foreground};
        // Comparing whole vectors also checks the number of bands, so a line that is missing or
        // has run into its neighbour fails the test too.
        EXPECT_EQ(lineColours(image, background, candidates),
                  std::vector<QColor>(std::begin(expected), std::end(expected)));
        // The box's background is the terminal's.
        EXPECT_EQ(image.pixelColor(image.width() / 2, image.height() - 3).rgb(),
                  toQColor(theme.background).rgb());
    }
}

TEST(DiffTextView, OneBlockPerRowUnwrappedAndAtMost280High) {
    const WindowColours palette{ThemeCatalog::graphite(), RGBColor{1, 2, 3}};
    DiffTextView view;
    view.resize(300, 400);
    std::string long2000;
    for (int line = 0; line < 2000; ++line)
        long2000 += "+line\r\n";
    // This tail comes after 2000 line feeds, far beyond the row limit, so it must not show up in
    // the count of 1500.
    long2000 += std::string(400, 'x');
    view.setDiff(long2000, palette);
    view.show();
    EXPECT_EQ(view.rowCount(), 1500);
    // DiffLines keeps the carriage return in "+line\r"; the view drops it before drawing.
    EXPECT_EQ(view.rowText(0), "+line");
    EXPECT_EQ(view.height(), DiffTextView::maximumHeight);
    EXPECT_EQ(view.editor()->lineWrapMode(), QPlainTextEdit::NoWrap);
    EXPECT_TRUE(view.editor()->isReadOnly());

    // A paragraph separator inside a line keeps the line on one row; an empty line keeps its height.
    view.setDiff("+a\u2029b\n\n ctx\r\n", palette);
    // Three line feeds give four rows: the one with the separator, an empty one, " ctx" and the
    // empty end.
    ASSERT_EQ(view.rowCount(), 4);
    // Qt's text documents start a new block at U+2029, which would make two rows of this line. The
    // view puts U+FFFD in its place, so one block still stands for one row.
    EXPECT_EQ(view.rowText(0), QString::fromUtf8("+a\uFFFDb"));
    EXPECT_EQ(view.rowText(1), " ");
    EXPECT_EQ(view.rowText(2), " ctx");
    // The same view was at its maximum height just before, so the height has to follow each new
    // diff downwards as well.
    EXPECT_LT(view.height(), DiffTextView::maximumHeight);

    // A line wider than the box scrolls sideways.
    view.setDiff("+" + std::string(500, 'w'), palette);
    // Lets pending layout work run before the scroll bar's range is read.
    QCoreApplication::processEvents();
    EXPECT_GT(view.editor()->horizontalScrollBar()->maximum(), 0);
}

} // namespace
} // namespace ravlen
