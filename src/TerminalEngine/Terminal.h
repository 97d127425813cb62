#pragma once
// The terminal engine's public face: a thread-safe terminal that parses program output into a cell
// grid with scrollback, and everything a view, a session, search and export read from it.
//
// Threads: feed() runs on the pane's parse thread (see ParseThread.h) and parses under the engine lock. Every
// other operation belongs to the GUI thread; lock() gives a TerminalAccess that holds the lock for
// as long as it lives (keep it short: one paint, one search step).

#include "TerminalEngine/Cell.h"
#include "TerminalEngine/Color.h"
#include "TerminalEngine/Modes.h"
#include "TerminalEngine/Reports.h"
#include "TerminalEngine/TextTypes.h"

#include <atomic>
#include <cstddef>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace ravlen::vt {

class Emulator;

struct TerminalOptions {
    int columns = 80;
    int rows = 24;
    int scrollbackLines = 10'000; // 0 to 1,000,000
    CursorStyle cursorStyle;      // the style DECSCUSR 0 returns to
    Palette palette;              // answers colour queries; the view draws with it
    bool operator==(const TerminalOptions&) const = default;
};

constexpr int maxScrollbackLines = 1'000'000;
constexpr int maxGridColumns = 2048;
constexpr int maxGridRows = 1024;

struct CursorState {
    int row = 0;    // 0-based screen row (the view adds displayOffset() to place it)
    int column = 0; // 0-based; the pending-wrap position shows on the last column
    bool visible = true;
    CursorStyle style;
    bool operator==(const CursorState&) const = default;
};

// Four ways to name a line. Each is a plain integer, so names say which one a value is:
//
//   buffer index  stable line number        screen row    view row
//             0   firstLine               (scrollback)
//             1   firstLine + 1
//             ...                                          0   <- displayOffset() lines above
//   historySize() firstLine + historySize()        0       ...    the screen's top
//             ...                                  ...     rows() - 1
//   historySize() + rows() - 1                     rows() - 1
//
//   - screen row (`row`, `cursorRow`): what the program addresses, 0 .. rows() - 1; the cursor's.
//   - view row (`viewRow`): what the view shows, 0 .. rows() - 1; screen row + displayOffset().
//     Mouse events (MouseEvent::row) are view rows too: the engine turns them into screen rows.
//   - buffer index (`index`): 0 is the oldest scrollback line (the alternate screen has none);
//     screen row + historySize(). Changes meaning whenever a line enters or leaves the scrollback.
//   - stable line number (`line`, BufferPoint::line, std::int64_t): buffer index plus the lines ever
//     dropped from the top; names the same line while it scrolls. Selections, matches and links use it.
//
// Exclusive access to a terminal's state while it lives. Rows are view rows unless a name says
// otherwise: 0 is the top of what the view shows, which is the screen scrolled back by
// displayOffset() lines.
class TerminalAccess {
public:
    TerminalAccess(TerminalAccess&&) noexcept = default;
    ~TerminalAccess();

    // Size and state
    int columns() const;
    int rows() const;
    const TerminalModes& modes() const;
    CursorState cursor() const;
    const std::string& title() const; // last OSC 0/2 text
    const Palette& palette() const;

    // Scrollback and viewport
    int historySize() const;   // lines in the scrollback of the active buffer (0 on the alternate screen)
    int displayOffset() const; // lines the view is scrolled back (0 = following the output)
    void scrollDisplay(int deltaLines); // positive scrolls back into history
    void setDisplayOffset(int offset);
    void scrollToBottom();
    std::int64_t lineOfViewRow(int viewRow) const;
    std::optional<int> viewRowOfLine(std::int64_t line) const; // absent when off view

    // Contents of view row `viewRow` (0 <= viewRow < rows()), exactly columns() cells.
    void copyRow(int viewRow, std::vector<Cell>& out) const;
    bool rowIsWrapped(int viewRow) const;           // the row continues on the next one (soft wrap)
    const CellExtra* extra(std::uint16_t id) const; // for Cell::extra != 0
    const Hyperlink* hyperlink(std::uint32_t id) const;

    // Repaint bookkeeping: a row changed since clearDirty(). Scrolling, resizing and buffer switches
    // mark every row.
    bool isRowDirty(int viewRow) const;
    bool anyDirty() const;
    void clearDirty();

    // Settings the terminal applies
    void setPalette(const Palette& palette);
    void setScrollbackLines(int lines); // keeps the newest lines when shortened
    void setDefaultCursorStyle(CursorStyle style);
    void setMouseReportingAllowed(bool allowed); // false: never produce mouse reports
    void clearScrollback();
    void resize(int columns, int rows); // reflows soft-wrapped lines on the normal screen

    // Input the view hands to the program (it calls TerminalReports::send with the result itself).
    // Paste: CR LF and LF become CR; wrapped in ESC [200~ ... ESC [201~ in bracketed-paste mode, with
    // any end marker inside the text removed so a paste cannot end the bracket early.
    std::string encodePaste(std::string_view text) const;
    bool wantsMouse() const; // the program asked for mouse reports and they are allowed
    // The report for a mouse event under the current mode and encoding; absent when none is due
    // (mode off, motion not asked for, same cell as the last motion, coordinates not encodable).
    std::optional<std::string> encodeMouse(const MouseEvent& event);
    std::optional<std::string> encodeFocus(bool focused) const; // ESC [I / ESC [O in mode 1004

    // Text
    // The active buffer as logical lines (soft wraps joined, trailing blanks trimmed, lines joined by
    // LF): scrollback then screen on the normal screen, the screen alone on the alternate screen.
    std::string bufferText() const;
    std::string textOfRange(const BufferRange& range) const;

    // Selection over the active buffer. Points are view rows and columns; the selection is kept in
    // buffer lines so it survives scrolling; output that changes a selected line clears it. A character
    // selection selects nothing until it is extended to another cell (a click is no selection); word and
    // line selections select from the start.
    void startSelection(int viewRow, int column, SelectionMode mode);
    void extendSelection(int viewRow, int column);
    void selectAll();
    void clearSelection();
    bool hasSelection() const;
    std::optional<BufferRange> selection() const;
    std::optional<ColumnSpan> selectionInRow(int viewRow) const;
    std::optional<std::string> selectedText() const; // absent when nothing or only empty text is selected

    // Search over logical lines (never across hard line breaks), wrapping around. With no current
    // match a forward search starts at the top of the view and a backward one at its bottom; then
    // `forward` steps from the current match; a changed query or options search again from the
    // current match's start, inclusive. A found match becomes current and is scrolled into view.
    SearchResult find(std::string_view query, SearchOptions options, bool forward);
    SearchSummary searchSummary(int limit = 1000) const;
    void clearSearch(); // removes the current match (the highlight)
    std::optional<BufferRange> currentMatch() const;
    std::optional<ColumnSpan> currentMatchInRow(int viewRow) const;
    // Matches of a query in the whole buffer, counted up to `limit`; -1 for an invalid pattern or a
    // matcher failure.
    int countMatches(std::string_view query, SearchOptions options, int limit = 1000) const;

    // Links
    std::optional<Link> linkAt(int viewRow, int column) const;

    // The engine's internals, for tests and the headless driver.
    Emulator& emulator() { return *emulator_; }

private:
    friend class Terminal;
    TerminalAccess(std::unique_lock<std::mutex> lock, Emulator& emulator);
    std::unique_lock<std::mutex> lock_;
    Emulator* emulator_;
};

class Terminal {
public:
    explicit Terminal(TerminalOptions options = {});
    ~Terminal();
    // The options it was made with (the view takes its cursor and colours from them).
    const TerminalOptions& options() const { return options_; }
    Terminal(const Terminal&) = delete;
    Terminal& operator=(const Terminal&) = delete;

    // Program output (or the session's own texts). Thread-safe; any chunk size; sequences may be
    // split across calls. Parses in slices of at most parseSliceBytes, and after a slice lets a
    // thread waiting in lock() go first: a feeder calling feed() back to back holds up a reader for
    // one slice at most.
    void feed(std::span<const std::byte> bytes);
    void feed(std::string_view bytes);
    static constexpr std::size_t parseSliceBytes = 16 * 1024;
    // Slices parsed so far (tests and diagnostics).
    std::uint64_t slicesParsed() const { return slicesParsed_.load(std::memory_order_relaxed); }

    // Called on the feeding thread, outside the lock, after a feed changed the state or queued
    // reports: once until the GUI side collects the reports (deliverReports()/takeReports()), and, when
    // it collects them re-arming only the reports' wake, once more for each later feed that queues
    // reports, until changesShown(). The session posts a report delivery to the GUI thread from it.
    // Set before feeding starts.
    void setWakeHandler(std::function<void()> handler);

    // What collecting the reports re-arms: the wake for changes and reports, or only the one for
    // reports (an owner that delivers reports as they come, beside a view that shows the changes once
    // a frame and then calls changesShown()).
    enum class Rearm { changesAndReports, reportsOnly };
    // GUI thread: delivers the queued reports in order. A clipboard read is asked of `receiver` and
    // its answer sent through receiver.send(..., SendKind::reply).
    void deliverReports(TerminalReports& receiver, Rearm rearm = Rearm::changesAndReports);
    std::vector<Report> takeReports(Rearm rearm = Rearm::changesAndReports);
    // GUI thread: the changes so far are drawn; the next change wakes the GUI side again.
    void changesShown();

    TerminalAccess lock();

    // Conveniences that take the lock briefly.
    void resize(int columns, int rows);
    std::string bufferText();
    std::optional<std::string> selectedText();
    bool bracketedPaste();

private:
    std::unique_lock<std::mutex> acquire(); // the mutex, ahead of a feeder's next slice
    std::mutex mutex_;                      // guards *emulator_
    // lock() callers not yet holding the mutex, and a count of the times it was granted to one: a
    // feeder that sees a waiter after a slice waits for the grant before taking the mutex again.
    std::atomic<int> waiting_{0};
    std::atomic<std::uint32_t> grants_{0};
    std::atomic<std::uint64_t> slicesParsed_{0};
    TerminalOptions options_;
    std::unique_ptr<Emulator> emulator_;
    // Whether the GUI side still has to take up a wake for a change, and one for queued reports.
    bool claimWake(bool reportsQueued);
    std::function<void()> wakeHandler_;
    std::atomic<bool> changeWakePending_{false};
    std::atomic<bool> reportWakePending_{false};
};

} // namespace ravlen::vt
