#include "ViewTestSupport.h"

#include "DesignSystem/RGBColor.h"
#include "Support/Utf8.h"
#include "TerminalEngine/view/ColorContrast.h"

#include <QElapsedTimer>
#include <QPainter>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <optional>

namespace ravlen {
namespace {

using testing::colourInCell;
using testing::feed;
using testing::grab;

std::string describe(const QColor& colour) {
    return colour.name(QColor::HexArgb).toStdString();
}

class TerminalViewRender : public ::testing::Test {
protected:
    void SetUp() override {
        testing::application();
        view = std::make_unique<TerminalView>();
        view->setReportReceiver(&receiver);
        view->resize(view->sizeForGrid(20, 6));
        view->setBackgroundColor(background);
        view->setForegroundColor(foreground);
        view->setCursorColor(cursor);
        view->setSelectionColor(selection);
        view->show();
    }

    void focus() {
        QApplication::setActiveWindow(view.get());
        view->setFocus();
        ASSERT_TRUE(testing::waitUntil([&] { return view->hasFocus(); }));
    }

    const QColor background{10, 20, 30};
    const QColor foreground{200, 210, 220};
    const QColor cursor{250, 120, 0};
    const QColor selection{40, 90, 160};
    testing::RecordingReceiver receiver;
    std::unique_ptr<TerminalView> view;
};

TEST_F(TerminalViewRender, CellsShowThemeIndexedAndTrueColours) {
    std::array<QColor, 16> ansi;
    for (int index = 0; index < 16; ++index)
        ansi[index] = QColor(index * 10, 100, 200 - index * 10);
    view->setAnsiColors(ansi);
    // Row 1: red background from the theme, 256-colour cube blue, truecolour, bright theme colour, inverse.
    feed(*view, "\r\n\x1b[41m \x1b[48;5;21m \x1b[48;2;1;2;3m \x1b[104m \x1b[0m\x1b[7m \x1b[0m");
    const QImage image = grab(*view);
    struct Case {
        int row;
        int column;
        QColor expected;
    };
    const std::vector<Case> cases = {
        {0, 5, background}, {1, 0, ansi[1]},    {1, 1, QColor(0, 0, 255)}, {1, 2, QColor(1, 2, 3)},
        {1, 3, ansi[12]},   {1, 4, foreground}, {5, 19, background},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("cell " + std::to_string(c.row) + "," + std::to_string(c.column));
        EXPECT_EQ(describe(colourInCell(*view, image, c.row, c.column)), describe(c.expected));
    }
}

TEST_F(TerminalViewRender, BlockAndLineCharactersFillTheirCells) {
    // A full block in the foreground, a horizontal line reaching both edges, a lower half block.
    feed(*view, "\xe2\x96\x88\xe2\x94\x80\xe2\x96\x84");
    const QImage image = grab(*view);
    for (QPointF point : {QPointF(0.02, 0.02), QPointF(0.5, 0.5), QPointF(0.98, 0.98)})
        EXPECT_EQ(describe(colourInCell(*view, image, 0, 0, point)), describe(foreground));
    const QRect line = view->cellRect(0, 1);
    int drawnRows = 0;
    for (int y = line.top(); y <= line.bottom(); ++y) {
        if (image.pixelColor(line.left(), y) == foreground && image.pixelColor(line.right(), y) == foreground)
            ++drawnRows;
    }
    EXPECT_GE(drawnRows, 1);
    EXPECT_EQ(describe(colourInCell(*view, image, 0, 2, {0.5, 0.1})), describe(background));
    EXPECT_EQ(describe(colourInCell(*view, image, 0, 2, {0.5, 0.9})), describe(foreground));
}

TEST_F(TerminalViewRender, CombiningMarksAreDrawnOnTheirBaseCharacter) {
    QFont large = view->terminalFont();
    large.setPixelSize(30);
    view->setTerminalFont(large);
    feed(*view, "e e\xcc\x81"); // e, then e with a combining acute accent
    const QImage image = grab(*view);
    auto inkInTopHalf = [&](int column) {
        const QRect cell = view->cellRect(0, column);
        int ink = 0;
        for (int y = cell.top(); y < cell.top() + view->cellMetrics().baseline / 2; ++y) {
            for (int x = cell.left(); x <= cell.right(); ++x) {
                if (image.pixelColor(x, y) != background)
                    ++ink;
            }
        }
        return ink;
    };
    EXPECT_GT(inkInTopHalf(2), inkInTopHalf(0) + 10);
    EXPECT_EQ(testing::screenLines(*view)[0], "e e\xcc\x81");
}

// Emoji sequences keep the cells the program counted, one character each, but are drawn as the one colour
// glyph the emoji font has for the whole sequence, over all of its cells; a pictograph without emoji
// presentation stays text.
TEST_F(TerminalViewRender, EmojiSequencesAreDrawnAsOneColourGlyph) {
    QFont large = view->terminalFont();
    large.setPixelSize(30);
    view->setTerminalFont(large);
    struct Case {
        const char* name;
        const char* text;
        int cells;
        std::optional<bool> colour; // none: the font's glyph has no saturated colours
    };
    const std::vector<Case> cases = {
        {"heart with VS16", "\u2764\ufe0f", 1, true},
        {"thumb with a skin tone", "\U0001F44D\U0001F3FD", 4, true},
        {"family joined by ZWJ", "\U0001F468\u200d\U0001F469\u200d\U0001F467", 6, std::nullopt},
        {"heart on fire joined by ZWJ", "\u2764\ufe0f\u200d\U0001F525", 3, true},
        {"flag", "\U0001F1EB\U0001F1F7", 2, true},
        {"wide emoji", "\U0001F600", 2, true},
        {"plain heart", "\u2764", 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        feed(*view, std::string("\x1b[2J\x1b[H\x1b[?25l ") + c.text + "|");
        EXPECT_EQ(testing::screenLines(*view)[0], std::string(" ") + c.text + "|");
        const QImage image = grab(*view);
        const QRect span = view->cellRect(0, 1).united(view->cellRect(0, c.cells));
        // The columns of the span that hold ink, and whether any ink is coloured.
        std::vector<bool> inkInColumn(static_cast<std::size_t>(span.width()), false);
        bool coloured = false;
        for (int y = span.top(); y <= span.bottom(); ++y) {
            for (int x = span.left(); x <= span.right(); ++x) {
                const QColor pixel = image.pixelColor(x, y);
                if (pixel == background)
                    continue;
                inkInColumn[static_cast<std::size_t>(x - span.left())] = true;
                const int spread = std::max({pixel.red(), pixel.green(), pixel.blue()}) -
                                   std::min({pixel.red(), pixel.green(), pixel.blue()});
                coloured = coloured || spread > 80;
            }
        }
        if (c.colour)
            EXPECT_EQ(coloured, *c.colour);
        // One glyph: the inked columns form one stretch, with no blank column between two pieces.
        const auto first = std::find(inkInColumn.begin(), inkInColumn.end(), true);
        const auto last = std::find(inkInColumn.rbegin(), inkInColumn.rend(), true).base();
        ASSERT_NE(first, inkInColumn.end());
        EXPECT_EQ(std::find(first, last, false), last) << "drawn in pieces";
        if (c.cells > 2) {
            // Centred over every cell of the sequence, not left in its first character's cells.
            const int middle =
                static_cast<int>((first - inkInColumn.begin()) + (last - inkInColumn.begin())) / 2;
            EXPECT_NEAR(middle, span.width() / 2, view->cellMetrics().width);
        }
        // The cell after the sequence is where the program expects it.
        EXPECT_NE(describe(colourInCell(*view, image, 0, c.cells + 1, {0.5, 0.5})), describe(background));
    }
}

TEST_F(TerminalViewRender, SelectionAndSearchMatchAreHighlighted) {
    feed(*view, "find the needle here");
    view->selectAll();
    QImage image = grab(*view);
    EXPECT_EQ(describe(colourInCell(*view, image, 0, 4, {0.5, 0.05})), describe(selection));
    view->clearSelection();
    const vt::SearchResult result = view->find("needle", {}, true);
    ASSERT_EQ(result.status, vt::SearchStatus::found);
    image = grab(*view);
    const QColor match = colourInCell(*view, image, 0, 9, {0.5, 0.05});
    EXPECT_NE(describe(match), describe(background));
    EXPECT_EQ(describe(colourInCell(*view, image, 0, 4, {0.5, 0.05})), describe(background));
    view->clearSearch();
    image = grab(*view);
    EXPECT_EQ(describe(colourInCell(*view, image, 0, 9, {0.5, 0.05})), describe(background));
}

TEST_F(TerminalViewRender, LinksAreUnderlinedWhileThePointerIsOverThem) {
    feed(*view, "go https://example.com/x");
    const CellMetrics& metrics = view->cellMetrics();
    const QPointF underline(0.5, (metrics.underlineOffset + 0.5) / metrics.height);
    auto underlined = [&](int column) {
        return describe(colourInCell(*view, grab(*view), 0, column, underline)) == describe(foreground);
    };
    EXPECT_FALSE(underlined(5));
    // On a real display the pointer move arrives as an event later: wait for it.
    QTest::mouseMove(view.get(), view->cellRect(0, 8).center());
    EXPECT_TRUE(testing::waitUntil([&] { return underlined(5); }, 2000));
    EXPECT_TRUE(underlined(12));
    EXPECT_FALSE(underlined(1)); // "go" is not part of the link
    // Output that replaces the link takes its underline away, though the pointer stays.
    feed(*view, "\x1b[2J\x1b[Hplain words, no link here");
    EXPECT_FALSE(underlined(5));
    feed(*view, "\x1b[Hgo https://example.com/y");
    EXPECT_TRUE(underlined(5));
    QTest::mouseMove(view.get(), view->cellRect(3, 8).center());
    EXPECT_TRUE(testing::waitUntil([&] { return !underlined(5); }, 2000));
}

TEST_F(TerminalViewRender, MinimumContrastLiftsTextThatIsTooFaint) {
    view->setForegroundColor(QColor(30, 40, 50)); // barely different from the background
    feed(*view, "\xe2\x96\x88");                  // full block: the glyph colour fills the cell
    QColor drawn = colourInCell(*view, grab(*view), 0, 0);
    EXPECT_EQ(describe(drawn), describe(QColor(30, 40, 50)));

    view->setMinimumContrastRatio(4.5);
    drawn = colourInCell(*view, grab(*view), 0, 0);
    const RGBColor text{std::uint8_t(drawn.red()), std::uint8_t(drawn.green()), std::uint8_t(drawn.blue())};
    const RGBColor behind{10, 20, 30};
    EXPECT_GE(text.contrastRatio(behind), 4.5) << describe(drawn);
    EXPECT_LT(text.contrastRatio(behind), 5.0) << "moved further than needed: " << describe(drawn);
}

TEST(ColorContrast, AdjustmentReachesTheRatioOrTheBestExtreme) {
    struct Case {
        QRgb foreground;
        QRgb background;
        double ratio;
    };
    const std::vector<Case> cases = {
        {qRgb(30, 40, 50), qRgb(10, 20, 30), 4.5},       {qRgb(200, 200, 200), qRgb(255, 255, 255), 4.5},
        {qRgb(128, 128, 128), qRgb(128, 128, 128), 7.0}, {qRgb(0, 0, 0), qRgb(0, 0, 0), 21.0},
        {qRgb(255, 0, 0), qRgb(0, 0, 0), 1.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QColor(c.foreground).name().toStdString() + " on " +
                     QColor(c.background).name().toStdString());
        const QRgb result = contrast::adjusted(c.foreground, c.background, c.ratio);
        const RGBColor text{std::uint8_t(qRed(result)), std::uint8_t(qGreen(result)),
                            std::uint8_t(qBlue(result))};
        const RGBColor behind{std::uint8_t(qRed(c.background)), std::uint8_t(qGreen(c.background)),
                              std::uint8_t(qBlue(c.background))};
        const double best =
            std::max(RGBColor::white.contrastRatio(behind), RGBColor::black.contrastRatio(behind));
        EXPECT_GE(text.contrastRatio(behind), std::min(c.ratio, best) - 1e-9);
        if (c.ratio <= 1.0)
            EXPECT_EQ(result, c.foreground);
    }
}

TEST(RowRenderer, DrawsInDevicePixelsOnScaledImages) {
    testing::application();
    for (const qreal ratio : {1.0, 2.0}) {
        SCOPED_TRACE("scale " + std::to_string(ratio));
        RowRenderer renderer(TerminalView::defaultFont());
        RenderColors colours;
        colours.palette.background = {0, 0, 0};
        colours.palette.foreground = {255, 255, 255};
        renderer.setColors(colours);
        RowSnapshot row;
        row.cells.resize(3);
        row.cells[0].codepoint = U'W';
        row.cells[1].codepoint = U'W';
        row.cells[1].background = vt::Color::rgb(0, 0, 255);
        const CellMetrics& metrics = renderer.metrics();
        QImage image(QSize(3 * metrics.width, metrics.height) * ratio, QImage::Format_ARGB32_Premultiplied);
        image.setDevicePixelRatio(ratio);
        image.fill(Qt::red);
        {
            QPainter painter(&image);
            renderer.drawRow(painter, row, 0);
        }
        // Every device pixel is covered by a background, and each W left ink inside its own cell.
        auto inkIn = [&](int column) {
            int ink = 0;
            for (int y = 0; y < image.height(); ++y) {
                for (int x = int(column * metrics.width * ratio);
                     x < int((column + 1) * metrics.width * ratio); ++x) {
                    const QColor pixel = image.pixelColor(x, y);
                    EXPECT_NE(pixel, QColor(Qt::red)) << x << "," << y;
                    if (pixel.green() > 128)
                        ++ink;
                }
            }
            return ink;
        };
        EXPECT_GT(inkIn(0), 10 * ratio * ratio);
        EXPECT_GT(inkIn(1), 10 * ratio * ratio);
        EXPECT_EQ(inkIn(2), 0);
        EXPECT_EQ(image.pixelColor(int((1.5 * metrics.width) * ratio), 1), QColor(0, 0, 255));
    }
}

// Cells are the font's advance rounded to the nearest pixel; every printable ASCII glyph, plain and bold,
// stays inside its own cell at sizes whose advance rounds down as well as up.
TEST(RowRenderer, CellsAreTheRoundedAdvanceAndGlyphsStayInside) {
    testing::application();
    for (const int pixelSize : {11, 13, 14, 15, 16, 17, 19, 22}) {
        QFont font(QStringLiteral("DejaVu Sans Mono"));
        font.setPixelSize(pixelSize);
        SCOPED_TRACE(pixelSize);
        RowRenderer renderer(font);
        const CellMetrics& metrics = renderer.metrics();
        const qreal advance = QFontMetricsF(font).horizontalAdvance(QLatin1Char('M'));
        EXPECT_EQ(metrics.width, std::lround(advance)) << "advance " << advance;
        RenderColors colours;
        colours.palette.background = {0, 0, 0};
        colours.palette.foreground = {255, 255, 255};
        renderer.setColors(colours);
        for (char32_t character = U'!'; character < 0x7F; ++character) {
            for (const bool bold : {false, true}) {
                RowSnapshot row;
                row.cells.resize(3);
                row.cells[1].codepoint = character;
                if (bold)
                    row.cells[1].flags |= vt::CellFlag::bold;
                QImage image(QSize(3 * metrics.width, metrics.height), QImage::Format_ARGB32_Premultiplied);
                {
                    QPainter painter(&image);
                    renderer.drawRow(painter, row, 0);
                }
                int outside = 0;
                for (int y = 0; y < image.height(); ++y) {
                    for (int x = 0; x < image.width(); ++x) {
                        const bool inCell = x >= metrics.width && x < 2 * metrics.width;
                        if (!inCell && qGreen(image.pixel(x, y)) > 0)
                            ++outside;
                    }
                }
                EXPECT_EQ(outside, 0)
                    << "'" << char(character) << "'" << (bold ? " bold" : "") << ", advance " << advance;
            }
        }
    }
}

// With the frame's glyph time spent, a row draws the glyphs it has and one new one a frame, says it is not
// finished, and after enough frames looks exactly as drawn in one go.
TEST(RowRenderer, NewGlyphsBeyondTheFrameBudgetComeInLaterFrames) {
    testing::application();
    const std::u32string text = U"\u4e00\u4e8c\u4e09\u56db\u4e94abc\u00e9\u00f1";
    RowSnapshot row;
    row.cells.resize(16);
    int column = 0;
    for (const char32_t character : text) {
        row.cells[column].codepoint = character;
        if (character >= 0x1100) {
            row.cells[column].flags |= vt::CellFlag::wide;
            row.cells[column + 1].flags |= vt::CellFlag::wideTrailer;
            ++column;
        }
        ++column;
    }
    auto image = [](const RowRenderer& renderer) {
        QImage result(QSize(16 * renderer.metrics().width, renderer.metrics().height),
                      QImage::Format_ARGB32_Premultiplied);
        result.fill(Qt::black);
        return result;
    };
    RowRenderer whole(TerminalView::defaultFont(), GlyphCaches::own);
    QImage expected = image(whole);
    {
        QPainter painter(&expected);
        EXPECT_TRUE(whole.drawRow(painter, row, 0));
    }
    RowRenderer paced(TerminalView::defaultFont(), GlyphCaches::own);
    QImage drawn = image(paced);
    int frames = 0;
    for (bool complete = false; !complete && frames < 100; ++frames) {
        paced.startFrame(QDeadlineTimer(0)); // already spent: one new glyph a frame
        QPainter painter(&drawn);
        complete = paced.drawRow(painter, row, 0);
        if (frames == 0)
            EXPECT_FALSE(complete);
    }
    EXPECT_GT(frames, 2);
    EXPECT_LE(frames, 2 * int(text.size()) + 1); // a lookup and a rasterisation for each
    EXPECT_EQ(drawn, expected);
}

// A screen of glyphs never drawn before fills in by itself over the following frames, with no more output.
TEST_F(TerminalViewRender, NewGlyphsFillInOverTheNextFrames) {
    std::string text = "\x1b[?25l";
    for (char32_t character = 0x6000; character < 0x6000 + 60; ++character)
        utf8::append(text, character);
    view->terminal()->feed(text);
    const int framesBefore = view->framesPainted();
    ASSERT_TRUE(testing::waitUntil([&] { return view->framesPainted() > framesBefore; }));
    // Drawn after the view's first frame: what the view has not made by then it takes from the glyphs the
    // reference makes, which views of one font share.
    TerminalView reference;
    reference.resize(view->size());
    reference.setBackgroundColor(background);
    reference.setForegroundColor(foreground);
    reference.show();
    reference.terminal()->feed(text);
    reference.flushOutput();
    const QImage expected = grab(reference);
    EXPECT_TRUE(testing::waitUntil([&] { return grab(*view) == expected; }));
}

// A second renderer of the same font finds every glyph the first one made: its first frame, with no time
// left for new glyphs, is complete and looks the same. One of its own would have to make them again.
TEST(RowRenderer, RenderersOfOneFontShareTheirGlyphs) {
    testing::application();
    RowSnapshot row;
    const std::u32string text = U"\u7000\u7001\u7002shared\u00e8";
    for (const char32_t character : text) {
        vt::Cell cell;
        cell.codepoint = character;
        if (character >= 0x1100)
            cell.flags |= vt::CellFlag::wide;
        row.cells.push_back(cell);
        if (character >= 0x1100)
            row.cells.push_back(vt::Cell{.flags = vt::CellFlag::wideTrailer});
    }
    auto drawn = [&](RowRenderer& renderer, bool& complete) {
        QImage image(QSize(int(row.cells.size()) * renderer.metrics().width, renderer.metrics().height),
                     QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::black);
        QPainter painter(&image);
        complete = renderer.drawRow(painter, row, 0);
        return image;
    };
    RowRenderer first(TerminalView::defaultFont());
    bool complete = false;
    const QImage expected = drawn(first, complete);
    ASSERT_TRUE(complete);

    RowRenderer second(TerminalView::defaultFont());
    EXPECT_EQ(&second.glyphs(), &first.glyphs());
    second.startFrame(QDeadlineTimer(0));
    EXPECT_EQ(drawn(second, complete), expected);
    EXPECT_TRUE(complete);

    RowRenderer alone(TerminalView::defaultFont(), GlyphCaches::own);
    alone.startFrame(QDeadlineTimer(0));
    drawn(alone, complete);
    EXPECT_FALSE(complete);
}

TEST_F(TerminalViewRender, BackgroundOpacityAppliesToTheDefaultBackgroundOnly) {
    view->setBackgroundOpacity(0.5);
    RowRenderer renderer(view->terminalFont());
    RenderColors colours;
    colours.palette.background = {10, 20, 30};
    colours.backgroundOpacity = 0.5;
    renderer.setColors(colours);
    RowSnapshot row;
    row.cells.resize(2);
    row.cells[1].background = vt::Color::indexed(1);
    EXPECT_EQ(qAlpha(renderer.colorsOf(row, 0).background), 128);
    EXPECT_EQ(qAlpha(renderer.colorsOf(row, 1).background), 255);
    EXPECT_DOUBLE_EQ(view->backgroundOpacity(), 0.5);
    EXPECT_FALSE(view->testAttribute(Qt::WA_OpaquePaintEvent));
}

TEST_F(TerminalViewRender, CursorShapesFollowTheSettingAndTheProgram) {
    focus();
    struct Case {
        std::string program; // bytes the program sends first
        vt::CursorShape configured;
        const char* shown;
    };
    const std::vector<Case> cases = {
        {"", vt::CursorShape::block, "block"},
        {"", vt::CursorShape::bar, "bar"},
        {"", vt::CursorShape::underline, "underline"},
        {"\x1b[6 q", vt::CursorShape::block, "bar"},           // DECSCUSR steady bar overrides the setting
        {"\x1b[4 q", vt::CursorShape::block, "underline"},     // steady underline
        {"\x1b[0 q", vt::CursorShape::underline, "underline"}, // 0 returns to the configured style
        {"\x1b[2 q\x1b[0 q", vt::CursorShape::bar, "bar"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("expecting ") + c.shown + " after '" + testing::escaped(c.program) + "'");
        view->setCursorStyle({c.configured, false});
        feed(*view, c.program);
        const QImage image = grab(*view);
        const QColor centre = colourInCell(*view, image, 0, 0, {0.5, 0.5});
        const QColor leftEdge = colourInCell(*view, image, 0, 0, {0.02, 0.5});
        const QColor bottom = colourInCell(*view, image, 0, 0, {0.5, 0.97});
        const std::string shown = centre == cursor                         ? "block"
                                  : leftEdge == cursor && bottom != cursor ? "bar"
                                  : bottom == cursor && leftEdge != cursor ? "underline"
                                                                           : "none";
        EXPECT_EQ(shown, c.shown);
    }
}

TEST_F(TerminalViewRender, ABlinkingCursorBlinksAndTypingShowsItAgain) {
    focus();
    view->setCursorStyle({vt::CursorShape::block, true});
    auto cursorShown = [&] { return describe(colourInCell(*view, grab(*view), 0, 0)) == describe(cursor); };
    EXPECT_TRUE(cursorShown());
    ASSERT_TRUE(testing::waitUntil([&] { return !cursorShown(); }, 3000));
    QTest::keyClick(view.get(), Qt::Key_A);
    EXPECT_TRUE(cursorShown());
    // A steady cursor stays.
    view->setCursorStyle({vt::CursorShape::block, false});
    feed(*view, "");
    QTest::qWait(600); // longer than one blink
    EXPECT_TRUE(cursorShown());
}

// Records the areas a widget is asked to paint.
class PaintRecorder : public QObject {
public:
    explicit PaintRecorder(QWidget& widget) { widget.installEventFilter(this); }
    QRegion painted;
    int paints = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint) {
            painted += static_cast<QPaintEvent*>(event)->region();
            ++paints;
        }
        return false;
    }
};

// A blink repaints the cursor's cell and nothing else, and the blinking stops while nobody can see it.
TEST_F(TerminalViewRender, TheCursorBlinksOnlyWhereItCanBeSeen) {
    feed(*view, "some text\r\nmore");
    focus();
    view->setCursorStyle({vt::CursorShape::block, true});
    feed(*view, "");
    EXPECT_TRUE(view->isCursorBlinking());
    PaintRecorder recorder(*view);
    // What was pending from showing and focusing comes first.
    QCoreApplication::processEvents();
    recorder.painted = QRegion();
    recorder.paints = 0;
    ASSERT_TRUE(testing::waitUntil([&] { return recorder.paints >= 2; }, 3000));
    EXPECT_EQ(recorder.painted, QRegion(view->cellRect(1, 4))); // after "more"

    QWidget other;
    other.show();
    QApplication::setActiveWindow(&other);
    EXPECT_TRUE(testing::waitUntil([&] { return !view->isCursorBlinking(); }));
    focus();
    EXPECT_TRUE(view->isCursorBlinking());
    view->hide();
    EXPECT_FALSE(view->isCursorBlinking());
    view->show();
    focus();
    EXPECT_TRUE(view->isCursorBlinking());
    view->setCursorStyle({vt::CursorShape::block, false});
    feed(*view, "");
    EXPECT_FALSE(view->isCursorBlinking());
}

// Inside a pane's rounded outline a blink away from the corners repaints the cursor's cell without
// rasterising the outline; a cursor in a corner is still drawn through it.
TEST_F(TerminalViewRender, ABlinkAwayFromTheRoundedOutlineDrawsWithoutItsClipPath) {
    QPainterPath corners;
    corners.addRoundedRect(QRectF(view->rect()), 8, 8);
    view->setClipShape(corners);
    feed(*view, "some text\r\nmore");
    focus();
    view->setCursorStyle({vt::CursorShape::block, true});
    feed(*view, "");
    PaintRecorder recorder(*view);
    QCoreApplication::processEvents();
    recorder.painted = QRegion();
    recorder.paints = 0;
    ASSERT_TRUE(testing::waitUntil([&] { return recorder.paints >= 2; }, 3000));
    EXPECT_EQ(recorder.painted, QRegion(view->cellRect(1, 4)));
    EXPECT_EQ(view->shapeClipsInLastPaint(), 0);

    feed(*view, "\x1b[H"); // to the top left cell, which the corner's curve cuts
    QCoreApplication::processEvents();
    recorder.paints = 0;
    ASSERT_TRUE(testing::waitUntil([&] { return recorder.paints >= 1; }, 3000));
    EXPECT_GE(view->shapeClipsInLastPaint(), 1);
}

// A typed key's echo reaches the screen in the turn its output arrives, frame interval or not; other
// output keeps to one frame per display refresh.
TEST_F(TerminalViewRender, ATypedKeysEchoIsPaintedAsSoonAsItArrives) {
    focus();
    feed(*view, "$ "); // a frame drawn just now: the next one is due a refresh later
    PaintRecorder recorder(*view);
    QCoreApplication::processEvents();
    recorder.painted = QRegion();
    const int frames = view->framesPainted();

    QTest::keyClick(view.get(), Qt::Key_A);
    ASSERT_EQ(receiver.bytesOfKind(vt::SendKind::typed), "a");
    view->terminal()->feed("a");          // the echo
    QCoreApplication::sendPostedEvents(); // delivers the engine's wake; no timer fires here
    EXPECT_EQ(view->framesPainted(), frames + 1);
    EXPECT_TRUE(recorder.painted.intersects(view->cellRect(0, 2)));

    view->terminal()->feed("b"); // output nobody typed
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(view->framesPainted(), frames + 1);
    EXPECT_TRUE(testing::waitUntil([&] { return view->framesPainted() == frames + 2; }));
}

TEST_F(TerminalViewRender, CursorIsHollowWithoutFocusAndHiddenWhenTheProgramHidesIt) {
    view->setCursorStyle({vt::CursorShape::block, false});
    view->clearFocus();
    QImage image = grab(*view);
    EXPECT_EQ(describe(colourInCell(*view, image, 0, 0, {0.5, 0.5})), describe(background));
    const QRect cell = view->cellRect(0, 0);
    EXPECT_EQ(describe(image.pixelColor(cell.left(), cell.center().y())), describe(cursor));

    focus();
    feed(*view, "\x1b[?25l");
    image = grab(*view);
    EXPECT_EQ(describe(colourInCell(*view, image, 0, 0, {0.5, 0.5})), describe(background));
}

// The view's pixels as a screen keeps them: what was drawn stays until the view repaints its area, so
// a change the view repaints too little of leaves stale pixels behind.
class KeptScreen : public QObject {
public:
    explicit KeptScreen(TerminalView& view) : view_(view) {
        QCoreApplication::processEvents(); // repaints still pending belong to what came before
        pixels_ = grab(view);
        view.installEventFilter(this);
    }

    // The pixels, within `area`, where the screen differs from the view drawn afresh.
    QRegion stalePixels(const QRect& area) {
        view_.flushOutput();
        QCoreApplication::processEvents();
        view_.removeEventFilter(this); // drawing it afresh paints it all
        const QImage fresh = grab(view_);
        view_.installEventFilter(this);
        {
            QPainter painter(&pixels_);
            painter.setClipRegion(repainted_);
            painter.drawImage(0, 0, fresh);
        }
        // On a scaled screen the images have more pixels than the view has points.
        const qreal ratio = fresh.devicePixelRatio();
        const QRect pixelArea(
            QPoint(int(area.left() * ratio), int(area.top() * ratio)),
            QPoint(int((area.right() + 1) * ratio) - 1, int((area.bottom() + 1) * ratio) - 1));
        QRegion stale;
        for (int y = pixelArea.top(); y <= pixelArea.bottom(); ++y) {
            for (int x = pixelArea.left(); x <= pixelArea.right(); ++x) {
                if (pixels_.pixel(x, y) != fresh.pixel(x, y))
                    stale += QRect(QPoint(int(x / ratio), int(y / ratio)), QSize(1, 1));
            }
        }
        return stale;
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint)
            repainted_ += static_cast<QPaintEvent*>(event)->region();
        return false;
    }

private:
    TerminalView& view_;
    QImage pixels_;
    QRegion repainted_;
};

// A pane's cursor turns hollow when another pane takes the keyboard and moves when its program redraws
// (after a zoom resizes it, say); nothing of where it was drawn before may stay on screen, with the
// rounded corners a pane clips the view to (drawn antialiased) or without them.
TEST_F(TerminalViewRender, NothingOfAnOldCursorStaysOnScreen) {
    struct Case {
        const char* name;
        bool focused;        // before the change
        std::string program; // the program's output before the change
        std::function<void()> change;
    };
    const std::vector<Case> cases = {
        {"focus leaves", true, "", [&] { view->clearFocus(); }},
        {"focus comes back", false, "", [&] { focus(); }},
        {"the program moves a hollow cursor", false, "", [&] { feed(*view, "\x1b[4;9H"); }},
        {"the program moves a hollow cursor up a row", false, "", [&] { feed(*view, "\x1b[2;6H"); }},
        {"the program changes the cursor's shape", true, "", [&] { feed(*view, "\x1b[6 q"); }},
        {"the program moves a bar cursor", true, "\x1b[6 q", [&] { feed(*view, "\x1b[4;9H"); }},
    };
    view->setCursorStyle({vt::CursorShape::block, false});
    const QRect grid = view->cellRect(0, 0).united(view->cellRect(view->rows() - 1, view->columns() - 1));
    for (const bool rounded : {false, true}) {
        QPainterPath corners;
        corners.addRoundedRect(QRectF(view->rect()), 8, 8);
        view->setClipShape(rounded ? corners : QPainterPath());
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (rounded ? ", rounded corners" : ", square corners"));
            feed(*view, "\x1b[0 q\x1b[2J\x1b[3;5Hab\x1b[3;6H" + c.program);
            if (c.focused)
                focus();
            else
                view->clearFocus();
            KeptScreen screen(*view);
            c.change();
            // Away from the corners, which the rounded clip leaves to what lies behind the view.
            const QRegion stale = screen.stalePixels(grid.adjusted(10, 10, -10, -10));
            EXPECT_TRUE(stale.isEmpty())
                << "stale pixels within " << stale.boundingRect().x() << "," << stale.boundingRect().y()
                << " " << stale.boundingRect().width() << "x" << stale.boundingRect().height()
                << "; the cursor was in " << view->cellRect(2, 5).x() << "," << view->cellRect(2, 5).y();
        }
    }
}

TEST_F(TerminalViewRender, ScrollbarShowsScrollbackAndHidesOnTheAlternateScreen) {
    auto* bar = view->findChild<QScrollBar*>();
    ASSERT_NE(bar, nullptr);
    std::string lines;
    for (int line = 0; line < 30; ++line)
        lines += std::to_string(line) + "\r\n";
    feed(*view, lines);
    EXPECT_TRUE(bar->isVisible());
    EXPECT_EQ(bar->maximum(), view->terminal()->lock().historySize());
    EXPECT_EQ(bar->value(), bar->maximum());
    bar->setValue(0);
    EXPECT_EQ(view->terminal()->lock().displayOffset(), bar->maximum());

    feed(*view, "\x1b[?1049h");
    EXPECT_FALSE(bar->isVisible());
    feed(*view, "\x1b[?1049l");
    EXPECT_TRUE(bar->isVisible());
}

TEST_F(TerminalViewRender, EveryBellIsReportedAndTheVisualStyleFlashes) {
    QSignalSpy rang(view.get(), &TerminalView::bellRang);
    view->setBellStyle(BellStyle::none);
    feed(*view, "\a\a");
    EXPECT_EQ(receiver.bells, 2);
    EXPECT_EQ(describe(colourInCell(*view, grab(*view), 3, 3)), describe(background));

    view->setBellStyle(BellStyle::visual);
    feed(*view, "\a\x1b]0;title\a");
    EXPECT_EQ(receiver.bells, 3);
    EXPECT_EQ(rang.count(), 3);
    EXPECT_NE(describe(colourInCell(*view, grab(*view), 3, 3)), describe(background));
    ASSERT_TRUE(testing::waitUntil(
        [&] { return describe(colourInCell(*view, grab(*view), 3, 3)) == describe(background); }, 2000));
}

TEST_F(TerminalViewRender, GridSizeFollowsTheWidgetAndIsReported) {
    view->resize(view->sizeForGrid(33, 11));
    EXPECT_EQ(view->columns(), 33);
    EXPECT_EQ(view->rows(), 11);
    ASSERT_FALSE(receiver.sizes.empty());
    EXPECT_EQ(receiver.sizes.back(), std::make_pair(33, 11));
    EXPECT_EQ(view->terminal()->lock().columns(), 33);
    // A few pixels short of another column changes nothing.
    const std::size_t reports = receiver.sizes.size();
    view->resize(view->sizeForGrid(34, 11) - QSize(1, 0));
    EXPECT_EQ(view->columns(), 33);
    EXPECT_EQ(receiver.sizes.size(), reports);
}

TEST_F(TerminalViewRender, OutputIsDrawnAtMostOncePerFrameHoweverFastItArrives) {
    QElapsedTimer elapsed;
    elapsed.start();
    const int before = view->framesPainted();
    for (int chunk = 0; chunk < 300; ++chunk) {
        view->terminal()->feed("chunk " + std::to_string(chunk) + "\r\n");
        QCoreApplication::processEvents();
    }
    // The last frame comes when its timer fires.
    ASSERT_TRUE(testing::waitUntil(
        [&] { return view->framesPainted() > before && !view->terminal()->lock().anyDirty(); }));
    EXPECT_EQ(testing::screenLines(*view)[4], "chunk 299");
    const int frames = view->framesPainted() - before;
    // One frame per display refresh (no faster than every 4 ms, whatever the screen says), plus the last one.
    EXPECT_LE(frames, elapsed.elapsed() / 4 + 2) << frames << " frames in " << elapsed.elapsed() << " ms";
    EXPECT_GE(frames, 1);
}

TEST_F(TerminalViewRender, OnlyRowsThatChangedAreDrawnAgain) {
    feed(*view, "one\r\ntwo\r\nthree\r\nfour");
    struct Case {
        std::string output;
        int rowsDrawn;
    };
    const std::vector<Case> cases = {
        {"\x1b[2;1HTWO", 1},         // one row rewritten
        {"\x1b[2;1HTWO", 0},         // the same text again: nothing to draw
        {"\x1b[1;1Hx\x1b[3;1Hy", 2}, // two rows
        {"", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::escaped(c.output));
        feed(*view, c.output);
        EXPECT_EQ(view->rowsDrawnInLastFrame(), c.rowsDrawn);
    }
    // A selection on one row redraws that row.
    QTest::mouseDClick(view.get(), Qt::LeftButton, Qt::NoModifier, view->cellRect(3, 1).center());
    view->flushOutput();
    EXPECT_EQ(view->rowsDrawnInLastFrame(), 1);
}

TEST_F(TerminalViewRender, SynchronizedOutputHoldsRepaintsUntilTheProgramEndsIt) {
    const QImage blank = grab(*view);
    feed(*view, "\x1b[?2026h\xe2\x96\x88\xe2\x96\x88");
    EXPECT_EQ(grab(*view), blank);
    feed(*view, "\x1b[?2026l");
    EXPECT_EQ(describe(colourInCell(*view, grab(*view), 0, 1)), describe(foreground));
    // A program that never ends the hold is drawn anyway after a short while.
    feed(*view, "\x1b[?2026h\r\n\xe2\x96\x88");
    ASSERT_TRUE(testing::waitUntil(
        [&] { return describe(colourInCell(*view, grab(*view), 1, 0)) == describe(foreground); }, 3000));
}

TEST_F(TerminalViewRender, ChangingTheFontRecomputesTheGrid) {
    const QSize size = view->size();
    QFont larger = view->terminalFont();
    larger.setPixelSize(larger.pixelSize() * 2);
    view->setTerminalFont(larger);
    view->resize(size);
    EXPECT_LT(view->columns(), 20);
    EXPECT_EQ(receiver.sizes.back(), std::make_pair(view->columns(), view->rows()));
    EXPECT_FALSE(view->setUsesGpuRenderer(true));
    EXPECT_FALSE(view->usesGpuRenderer());
}

} // namespace
} // namespace ravlen
