#pragma once
// The terminal's state machine: screen buffers, cursor, modes, scrollback and the reports queue.
// Not thread-safe; Terminal wraps it with the engine lock. Its methods are spread over files by
// concern (Emulator.cpp printing and controls, PlainRowAppend.cpp, CsiDispatch.cpp, EscDispatch.cpp,
// OscDispatch.cpp, Sgr.cpp, Modes.cpp, Replies.cpp with the one DCS answered, Reflow.cpp,
// BufferText.cpp, Selection.cpp, Search.cpp, Links.cpp, InputEncoding.cpp).

#include "TerminalEngine/ExtraTable.h"
#include "TerminalEngine/Grid.h"
#include "TerminalEngine/Parser.h"
#include "TerminalEngine/Scrollback.h"
#include "TerminalEngine/Terminal.h"

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace ravlen::vt {

enum class Charset : std::uint8_t { ascii, decSpecialGraphics };

// The attributes new characters are written with.
struct Pen {
    Color foreground;
    Color background;
    std::uint16_t flags = 0;
    std::uint16_t extra = 0; // interned {underlineColor, hyperlinkId}
    Color underlineColor;
    std::uint32_t hyperlinkId = 0;
    bool operator==(const Pen&) const = default;
};

struct SavedCursor {
    int row = 0;
    int column = 0;
    bool pendingWrap = false;
    Pen pen;
    bool originMode = false;
    bool autoWrap = true;
    std::array<Charset, 4> charsets{};
    int shift = 0; // GL: G0 or G1
};

struct ScreenBuffer {
    Grid grid;
    SavedCursor saved;
};

struct SelectionState {
    BufferPoint anchor; // where the selection started
    BufferPoint head;   // where it was extended to
    SelectionMode mode = SelectionMode::character;
    bool all = false;
    // Whether it selects anything: a character selection does once its head has left the anchor's cell,
    // so a click without a drag selects nothing, yet keeps the anchor a Shift+click extends from.
    bool selects = true;
};

struct SearchState {
    std::string query;
    SearchOptions options;
    std::optional<BufferRange> current;
};

class Emulator {
public:
    explicit Emulator(const TerminalOptions& options);

    void feed(std::string_view bytes);

    // ---- called by the parser, as its ParserSink (Emulator.cpp, dispatch files) ----
    void printAscii(const char* text, std::size_t length);
    void printCodepoints(const char32_t* text, std::size_t count);
    // Prints whole, valid UTF-8 characters straight from the input while they are appended to a
    // plain row and fit on it; returns where it stopped (`p` when it took nothing).
    const std::uint8_t* appendUtf8ToPlainRow(const std::uint8_t* p, const std::uint8_t* end);
    void executeControl(std::uint8_t byte); // C0 controls other than ESC, CAN, SUB
    void executeC1(std::uint8_t code);      // C1 controls that are not string or sequence introducers
    void dispatchEscape(const Sequence& sequence, std::uint8_t final);
    void dispatchCsi(const Sequence& sequence, std::uint8_t final);
    void dispatchOsc(std::string_view payload, bool bellTerminated);
    void dispatchDcs(const Sequence& sequence, std::uint8_t final, std::string_view data);
    void bell();

    // ---- state read by TerminalAccess ----
    int columns() const { return columns_; }
    int rows() const { return rows_; }
    const TerminalModes& modes() const { return modes_; }
    CursorState cursorState() const;
    const std::string& title() const { return title_; }
    const Palette& palette() const { return palette_; }
    bool onAlternateScreen() const { return modes_.alternateScreen; }
    const Grid& grid() const { return *grid_; }
    Grid& grid() { return *grid_; }
    const Scrollback& scrollback() const { return scrollback_; }
    Scrollback& scrollback() { return scrollback_; }
    const ExtraTable& extras() const { return extras_; }
    // Passes over the whole buffer to make room in the extra table.
    std::uint64_t extraSweeps() const { return extraSweeps_; }
    int cursorRow() const { return cursorRow_; }
    int cursorColumn() const { return cursorColumn_; }
    bool pendingWrap() const { return pendingWrap_; }
    const Pen& pen() const { return pen_; }
    int scrollTop() const { return scrollTop_; }
    int scrollBottom() const { return scrollBottom_; }

    // Lines of the active buffer: the scrollback (normal screen only) then the screen. `index` is a
    // buffer index, `line` a stable line number (see Terminal.h).
    int historySize() const { return modes_.alternateScreen ? 0 : scrollback_.size(); }
    int bufferLineCount() const { return historySize() + rows_; }
    std::int64_t firstLineNumber() const; // the stable line number of buffer index 0
    // Cells of buffer line `index`: points into the screen, or at `scratch` after decoding a
    // scrollback line. Exactly columns() cells.
    const Cell* bufferLine(int index, std::vector<Cell>& scratch) const;
    bool bufferLineWrapped(int index) const;
    std::optional<int> indexOfLine(std::int64_t line) const; // absent when the line is gone

    // ---- viewport ----
    int displayOffset() const { return displayOffset_; }
    void setDisplayOffset(int offset);
    // Line coordinates: see the diagram in Terminal.h.
    int bufferIndexOfViewRow(int viewRow) const { return historySize() - displayOffset_ + viewRow; }
    int screenRowOfViewRow(int viewRow) const { return viewRow - displayOffset_; }
    bool allDirty() const { return allDirty_; }
    void clearDirty();
    bool anyDirty() const;

    // ---- settings ----
    void setPalette(const Palette& palette) {
        palette_ = palette;
        allDirty_ = true;
    }
    void setScrollbackLines(int lines);
    void setDefaultCursorStyle(CursorStyle style);
    void setMouseReportingAllowed(bool allowed) { mouseAllowed_ = allowed; }
    void clearScrollback();
    void resize(int columns, int rows); // Reflow.cpp

    // ---- input encoding (InputEncoding.cpp) ----
    std::string encodePaste(std::string_view text) const;
    bool wantsMouse() const { return mouseAllowed_ && modes_.mouseTracking != MouseTracking::off; }
    std::optional<std::string> encodeMouse(const MouseEvent& event);
    std::optional<std::string> encodeFocus(bool focused) const;

    // ---- text (BufferText.cpp) ----
    // A logical line: buffer lines [first, last] joined by soft wraps.
    struct LogicalText {
        std::string text;
        // For every byte offset at which a cell's text starts: the cell. Sorted by offset.
        std::vector<std::pair<std::uint32_t, BufferPoint>> cellStarts;
        BufferPoint pointAtOffset(std::size_t offset, bool end) const;
    };
    int logicalLineStart(int index) const; // first buffer line of the logical line holding `index`
    int logicalLineEnd(int index) const;   // last buffer line of it
    void logicalText(int first, int last, LogicalText& out, bool withMap) const;
    std::string bufferText() const;
    std::string textOfRange(const BufferRange& range) const;

    // ---- selection (Selection.cpp) ----
    void startSelection(BufferPoint point, SelectionMode mode);
    void extendSelection(BufferPoint point);
    void selectAll();
    void clearSelection() { selection_.reset(); }
    std::optional<BufferRange> selectionRange() const;
    std::optional<std::string> selectedText() const;

    // ---- search (Search.cpp) ----
    SearchResult find(std::string_view query, SearchOptions options, bool forward);
    SearchSummary searchSummary(int limit) const;
    void clearSearch() {
        search_.current.reset();
        allDirty_ = true;
    }
    std::optional<BufferRange> currentMatch() const { return search_.current; }
    int countMatches(std::string_view query, SearchOptions options, int limit) const;

    // ---- links (Links.cpp) ----
    // The OSC 8 hyperlink or the URL under `point`, looked for within linkReachCells cells of it.
    std::optional<Link> linkAt(BufferPoint point) const;
    static constexpr int linkReachCells = 4096;

    // ---- reports ----
    std::vector<Report> takeReports();
    bool hasReports() const { return !reports_.empty(); }
    // A change a view would want to repaint for since the last takeChanged().
    bool takeChanged() { return std::exchange(changed_, false); }

    std::size_t memoryBytes() const; // for the memory benchmark

private:
    // Emulator.cpp
    Cell blankCell() const;
    Cell penCell() const; // the pen's attributes in a cell with no character
    void storeAsciiInRow(const char* text, std::size_t count, const Cell& proto);
    void printAsciiWrapping(const char* text, std::size_t length);
    std::size_t printFitting(const char32_t* text, std::size_t count);
    // PlainRowAppend.cpp
    struct PlainAppend;
    std::optional<PlainAppend> startPlainAppend();
    bool attachMark(PlainAppend& append, char32_t mark);
    void finishPlainAppend(PlainAppend& append, bool plain);
    std::size_t appendToPlainRow(const char32_t* text, std::size_t count);
    void printOne(char32_t codepoint, int width);
    void combine(char32_t mark);
    // The extra of a character with `mark` added to the marks of extra `id`; none when it has all
    // the marks a cell keeps.
    std::optional<std::uint16_t> extraWithMark(std::uint16_t id, char32_t mark);
    // The same when it was worked out lately, without interning anything.
    std::optional<std::uint16_t> knownExtraWithMark(std::uint16_t id, char32_t mark) const;
    void wrapToNextLine();
    void lineFeed();
    void index();
    void reverseIndex();
    void carriageReturn() {
        cursorColumn_ = 0;
        pendingWrap_ = false;
    }
    void backspace();
    void tab(int count);
    void backTab(int count);
    void scrollRegionUp(int count);
    void scrollRegionDown(int count);
    void moveCursor(int row, int column);         // absolute screen position, clamped
    void moveCursorInOrigin(int row, int column); // CUP semantics with origin mode
    // Output changed screen row `row`: it is repainted, and a selection over it is dropped.
    void rowChanged(int row) { rowChanged(grid_->row(row), row); }
    // The same with the row at hand (cell stores make the compiler look the row up again).
    [[gnu::always_inline]] void rowChanged(Row& row, int screenRow) {
        row.dirty = true;
        if (selection_)
            touchRow(screenRow);
    }
    void touchRow(int row); // drops a selection over screen row `row`
    void touchRows(int first, int last);
    void saveCursor();
    void restoreCursor();
    void resetState(bool hard);
    void eraseInDisplay(int mode);
    void eraseInLine(int mode);
    void insertLines(int count);
    void deleteLines(int count);
    void setTabStop();
    void clearTabStops(int mode);
    void resetTabStops();
    void afterLinesDropped();
    void queueReport(Report report);
    void reply(std::string bytes);
    void collectExtras(std::uint32_t* pendingLink);
    // The id of `extra`, making room in the table when that is due; 0 when there is none. A pass that
    // makes room renumbers `extra`'s link with the rest.
    std::uint16_t internExtra(CellExtra& extra);
    std::uint32_t internHyperlink(std::string_view uri, std::string_view params);
    bool compactionDue() const;
    std::int64_t linesGone() const; // lines ever dropped from the scrollback or the alternate screen
    void updatePenExtra();
    char32_t mapCharset(char32_t codepoint) const;

    // CsiDispatch.cpp
    void dispatchOtherCsi(const Sequence& sequence, std::uint8_t final);

    // Sgr.cpp
    void applySgr(const Sequence& sequence);
    std::string sgrReport() const;

    // Modes.cpp
    void setMode(const Sequence& sequence, bool enable);
    void setPrivateMode(int mode, bool enable);
    void setAnsiMode(int mode, bool enable);
    void reportMode(const Sequence& sequence);
    void switchScreen(bool alternate, bool clear);

    // Replies.cpp
    void deviceStatusReport(const Sequence& sequence);
    void primaryDeviceAttributes();
    void secondaryDeviceAttributes();
    void reportVersion();
    void reportColor(std::string_view prefix, Rgb color, bool bellTerminated);

    // Links.cpp
    struct LinkWindow {
        int first = 0; // buffer lines [first, last] of the logical line around the pointer
        int last = 0;
        bool cutBefore = false; // the logical line goes on above `first`
        bool cutAfter = false;  // and below `last`
    };
    LinkWindow linkWindow(int index) const;

    // Reflow.cpp
    void resizeAlternate(int columns, int rows);
    void reflowNormal(int columns, int rows);

    friend class TerminalAccess;

    int columns_;
    int rows_;
    Palette palette_;
    CursorStyle defaultCursorStyle_;
    std::optional<CursorStyle> programCursorStyle_; // DECSCUSR other than 0
    bool mouseAllowed_ = true;

    Parser parser_; // its loop is instantiated for the emulator in ParserCollect.cpp
    ScreenBuffer normal_;
    ScreenBuffer alternate_;
    Grid* grid_;
    Scrollback scrollback_;
    std::int64_t alternateDropped_ = 0; // lines scrolled off the alternate screen, for line numbers
    ExtraTable extras_;

    int cursorRow_ = 0;
    int cursorColumn_ = 0;
    bool pendingWrap_ = false;
    Pen pen_;
    int scrollTop_ = 0;
    int scrollBottom_ = 0;
    TerminalModes modes_;
    std::vector<bool> tabStops_;
    std::array<Charset, 4> charsets_{};
    int shift_ = 0;
    int singleShift_ = -1;
    bool charsetActive_ = false; // G-set mapping needed on the print path
    char32_t lastPrinted_ = 0;

    std::string title_;
    int displayOffset_ = 0;
    bool allDirty_ = true;
    bool changed_ = false;
    std::optional<SelectionState> selection_;
    SearchState search_;
    std::optional<std::pair<int, int>> lastMouseCell_;

    struct CombineCacheEntry {
        char32_t mark = 0;
        std::uint16_t from = 0;
        std::uint16_t to = 0;
    };
    std::array<CombineCacheEntry, 256> combineCache_{}; // (extra, mark) -> extra with the mark added
    CellExtra markedExtra_;                             // extraWithMark's scratch
    std::uint64_t extraCompactions_ = 0;     // times the extra table was compacted (ids renumbered)
    std::uint64_t extraSweeps_ = 0;          // passes made to compact it, renumbering or not
    std::int64_t linesGoneAtCompaction_ = 0; // linesGone() at the last pass
    std::int64_t linesAtCompaction_ = 0;     // lines the last pass looked at

    std::vector<Report> reports_;
    std::size_t queuedReplyBytes_ = 0;
    int queuedBells_ = 0;
};

} // namespace ravlen::vt
