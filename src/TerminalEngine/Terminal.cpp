/*
 * Puts one mutex around an Emulator and moves data both ways across it. Program output enters
 * through feed(), which parses a slice under the mutex, wakes the GUI side through the handler if
 * no earlier wake covers it, and then steps aside for a waiting reader. Readers come in through
 * acquire(), whose waiting and grant counters are what feed() checks, and hold the mutex for the
 * life of a TerminalAccess. That class forwards to the emulator and translates view rows into
 * buffer indexes and stable line numbers. Two atomic flags, shared by claimWake(), takeReports()
 * and changesShown(), keep wakes from piling up.
 */
#include "TerminalEngine/Terminal.h"

#include "TerminalEngine/Base64.h"
#include "TerminalEngine/Emulator.h"

#include <algorithm>

namespace ravlen::vt {

// ---- Terminal ----

Terminal::Terminal(TerminalOptions options)
    : options_(options), emulator_(std::make_unique<Emulator>(options)) {}

// Defined here, where Emulator is a complete type: the header only declares it, and unique_ptr
// needs the full type to delete it.
Terminal::~Terminal() = default;

void Terminal::feed(std::span<const std::byte> bytes) {
    feed(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

void Terminal::feed(std::string_view bytes) {
    while (!bytes.empty()) {
        const std::string_view slice = bytes.substr(0, parseSliceBytes);
        bytes.remove_prefix(slice.size());
        // Tells a grant already made from one still to come. If grants_ is 7 when read and a
        // reader gets the mutex before the wait below, the count is 8 by then and the wait returns
        // at once instead of sleeping through a grant that has passed.
        std::uint32_t grantsBefore;
        bool reportsQueued;
        {
            std::lock_guard lock(mutex_);
            emulator_->feed(slice);
            reportsQueued = emulator_->hasReports();
            // Read under the mutex: a waiter can only be granted it after this.
            grantsBefore = grants_.load();
        }
        slicesParsed_.fetch_add(1, std::memory_order_relaxed);
        // Runs after the mutex is released, so the handler may itself reach code that locks the
        // terminal. claimWake() comes second in the test because it sets flags: with no handler
        // installed, no wake may be marked as outstanding.
        if (wakeHandler_ && claimWake(reportsQueued))
            wakeHandler_();
        // A plain mutex would most likely go straight back to this thread: step aside until a
        // waiting reader has had its turn. A waiter counted here has yet to take the mutex (it
        // stops counting itself only while holding it), so the grant it makes is still to come.
        if (waiting_.load() > 0)
            grants_.wait(grantsBefore);
    }
}

void Terminal::setWakeHandler(std::function<void()> handler) {
    wakeHandler_ = std::move(handler);
}

bool Terminal::claimWake(bool reportsQueued) {
    // A wake for a change collects the reports too. While it is outstanding, reports queued after the
    // GUI side last collected them wake it once more, so they never wait for the next frame.
    if (!changeWakePending_.exchange(true)) {
        // Without this, the next feed that queues reports would wake the GUI side a second time
        // for a collection that is already due.
        reportWakePending_.store(true);
        return true;
    }
    // The order of the operands matters: the flag is set only when there are reports. Setting it
    // for a plain change would make a later feed with reports believe its wake had already gone
    // out.
    return reportsQueued && !reportWakePending_.exchange(true);
}

// Leaves the reports' flag alone. After this the next slice takes the first branch of claimWake(),
// which sets both flags again.
void Terminal::changesShown() {
    changeWakePending_.store(false);
}

std::vector<Report> Terminal::takeReports(Rearm rearm) {
    // Re-armed before taking: reports queued meanwhile are taken now or wake the GUI side again.
    reportWakePending_.store(false);
    if (rearm == Rearm::changesAndReports)
        changeWakePending_.store(false);
    // Held until the return value has been built, so a feeder cannot add reports while they are
    // being taken.
    const auto lock = acquire();
    return emulator_->takeReports();
}

void Terminal::deliverReports(TerminalReports& receiver, Rearm rearm) {
    // takeReports() has released the mutex before the first receiver call, so a receiver may call
    // lock() or feed() from its callbacks.
    for (Report& item : takeReports(rearm)) {
        std::visit(
            [&](auto& value) {
                using T = std::decay_t<decltype(value)>;
                if constexpr (std::is_same_v<T, report::Title>) {
                    receiver.titleChanged(value.text);
                } else if constexpr (std::is_same_v<T, report::WorkingDirectory>) {
                    receiver.workingDirectoryReported(
                        value.text ? std::optional<std::string_view>(*value.text) : std::nullopt);
                } else if constexpr (std::is_same_v<T, report::Send>) {
                    receiver.send(value.bytes, value.kind);
                } else if constexpr (std::is_same_v<T, report::Bell>) {
                    receiver.bell();
                } else if constexpr (std::is_same_v<T, report::ClipboardWrite>) {
                    receiver.clipboardWrite(value.bytes);
                } else if constexpr (std::is_same_v<T, report::ClipboardRead>) {
                    // Answered here, on the GUI thread, long after the feeder moved on. No text, no reply.
                    if (auto text = receiver.clipboardRead()) {
                        receiver.send("\x1b]52;c;" + base64::encode(*text) + "\x1b\\", SendKind::reply);
                    }
                }
            },
            item);
    }
}

std::unique_lock<std::mutex> Terminal::acquire() {
    // Counted before blocking on the mutex, so a feeder in the middle of a slice sees the waiter
    // as soon as that slice ends.
    waiting_.fetch_add(1);
    std::unique_lock lock(mutex_);
    waiting_.fetch_sub(1);
    // Changes the value a feeder may be sleeping on; the notify then wakes it. It goes on to block
    // on the mutex until the returned lock is released.
    grants_.fetch_add(1);
    grants_.notify_all();
    return lock;
}

// The mutex is not recursive: a thread that still holds a TerminalAccess must not call this, nor
// the conveniences below, which lock again.
TerminalAccess Terminal::lock() {
    return TerminalAccess(acquire(), *emulator_);
}

// The temporary access lives until the end of the full expression, so the mutex covers the whole
// call and is released right after it.
void Terminal::resize(int columns, int rows) {
    lock().resize(columns, rows);
}
std::string Terminal::bufferText() {
    return lock().bufferText();
}
std::optional<std::string> Terminal::selectedText() {
    return lock().selectedText();
}
bool Terminal::bracketedPaste() {
    return lock().modes().bracketedPaste;
}

// ---- TerminalAccess ----

TerminalAccess::TerminalAccess(std::unique_lock<std::mutex> lock, Emulator& emulator)
    : lock_(std::move(lock)), emulator_(&emulator) {}

// Destroying lock_ releases the mutex. A moved-from access holds no lock, so it must not be used
// to reach the emulator.
TerminalAccess::~TerminalAccess() = default;

int TerminalAccess::columns() const {
    return emulator_->columns();
}
int TerminalAccess::rows() const {
    return emulator_->rows();
}
// Returns a reference into the emulator, as do title() and palette(). Copy what is needed beyond
// the life of this access, since a feeder may change it afterwards.
const TerminalModes& TerminalAccess::modes() const {
    return emulator_->modes();
}
CursorState TerminalAccess::cursor() const {
    return emulator_->cursorState();
}
const std::string& TerminalAccess::title() const {
    return emulator_->title();
}
const Palette& TerminalAccess::palette() const {
    return emulator_->palette();
}

int TerminalAccess::historySize() const {
    return emulator_->historySize();
}
int TerminalAccess::displayOffset() const {
    return emulator_->displayOffset();
}
// The sum is passed on unclamped: offset 5 with a delta of -8 asks for -3.
void TerminalAccess::scrollDisplay(int deltaLines) {
    emulator_->setDisplayOffset(emulator_->displayOffset() + deltaLines);
}
void TerminalAccess::setDisplayOffset(int offset) {
    emulator_->setDisplayOffset(offset);
}
void TerminalAccess::scrollToBottom() {
    emulator_->setDisplayOffset(0);
}

std::int64_t TerminalAccess::lineOfViewRow(int viewRow) const {
    return emulator_->firstLineNumber() + emulator_->bufferIndexOfViewRow(viewRow);
}

std::optional<int> TerminalAccess::viewRowOfLine(std::int64_t line) const {
    const auto index = emulator_->indexOfLine(line);
    if (!index)
        return std::nullopt;
    // The inverse of lineOfViewRow(): with view row 0 at index 40, index 45 gives row 5, while
    // index 64 gives row 24, which is off a 24-row view.
    const int row = *index - emulator_->bufferIndexOfViewRow(0);
    if (row < 0 || row >= emulator_->rows())
        return std::nullopt;
    return row;
}

void TerminalAccess::copyRow(int viewRow, std::vector<Cell>& out) const {
    const int columns = emulator_->columns();
    if (viewRow < 0 || viewRow >= emulator_->rows()) {
        // A row outside the view still fills `out` with a full width of default cells, so callers
        // can index it by column.
        out.assign(std::size_t(columns), Cell{});
        return;
    }
    const int index = emulator_->bufferIndexOfViewRow(viewRow);
    // History comes first in the buffer index. With 50 history lines, index 49 is the newest of
    // them and index 52 is grid row 2.
    if (index < emulator_->historySize()) {
        emulator_->scrollback().decode(index, out, columns);
    } else {
        const auto& cells = emulator_->grid().row(index - emulator_->historySize()).cells();
        out.assign(cells.begin(), cells.end());
    }
    // Wrap padding is internal: to a view it is an empty cell.
    for (Cell& cell : out)
        cell.flags &= std::uint16_t(~CellFlag::wrapPadding);
}

bool TerminalAccess::rowIsWrapped(int viewRow) const {
    return emulator_->bufferLineWrapped(emulator_->bufferIndexOfViewRow(viewRow));
}

const CellExtra* TerminalAccess::extra(std::uint16_t id) const {
    return emulator_->extras().get(id);
}
const Hyperlink* TerminalAccess::hyperlink(std::uint32_t id) const {
    return emulator_->extras().hyperlink(id);
}

bool TerminalAccess::isRowDirty(int viewRow) const {
    // The dirty flags belong to screen rows, which match view rows only at offset 0. When scrolled
    // back, grid row `viewRow` is a different line from the one shown, so each row is reported
    // dirty. This test also precedes the range check, so it decides for rows out of range too.
    if (emulator_->allDirty() || emulator_->displayOffset() > 0)
        return true;
    if (viewRow < 0 || viewRow >= emulator_->rows())
        return false;
    return emulator_->grid().row(viewRow).dirty;
}
bool TerminalAccess::anyDirty() const {
    return emulator_->anyDirty();
}
void TerminalAccess::clearDirty() {
    emulator_->clearDirty();
}

void TerminalAccess::setPalette(const Palette& palette) {
    emulator_->setPalette(palette);
}
void TerminalAccess::setScrollbackLines(int lines) {
    emulator_->setScrollbackLines(lines);
}
void TerminalAccess::setDefaultCursorStyle(CursorStyle style) {
    emulator_->setDefaultCursorStyle(style);
}
void TerminalAccess::setMouseReportingAllowed(bool allowed) {
    emulator_->setMouseReportingAllowed(allowed);
}
void TerminalAccess::clearScrollback() {
    emulator_->clearScrollback();
}
void TerminalAccess::resize(int columns, int rows) {
    emulator_->resize(columns, rows);
}

std::string TerminalAccess::encodePaste(std::string_view text) const {
    return emulator_->encodePaste(text);
}
bool TerminalAccess::wantsMouse() const {
    return emulator_->wantsMouse();
}
std::optional<std::string> TerminalAccess::encodeMouse(const MouseEvent& event) {
    return emulator_->encodeMouse(event);
}
std::optional<std::string> TerminalAccess::encodeFocus(bool focused) const {
    return emulator_->encodeFocus(focused);
}

std::string TerminalAccess::bufferText() const {
    return emulator_->bufferText();
}
std::string TerminalAccess::textOfRange(const BufferRange& range) const {
    return emulator_->textOfRange(range);
}

// The view row is turned into a stable line at the time of the call, so later scrolling does not
// move the anchor to other text.
void TerminalAccess::startSelection(int viewRow, int column, SelectionMode mode) {
    emulator_->startSelection({lineOfViewRow(viewRow), column}, mode);
}
void TerminalAccess::extendSelection(int viewRow, int column) {
    emulator_->extendSelection({lineOfViewRow(viewRow), column});
}
void TerminalAccess::selectAll() {
    emulator_->selectAll();
}
void TerminalAccess::clearSelection() {
    emulator_->clearSelection();
}
bool TerminalAccess::hasSelection() const {
    return emulator_->selectionRange().has_value();
}
std::optional<BufferRange> TerminalAccess::selection() const {
    return emulator_->selectionRange();
}

namespace {
std::optional<ColumnSpan> spanInLine(const std::optional<BufferRange>& range, std::int64_t line,
                                     int columns) {
    if (!range || line < range->start.line || line > range->end.line)
        return std::nullopt;
    const int begin = line == range->start.line ? range->start.column : 0;
    const int end = line == range->end.line ? std::min(range->end.column, columns) : columns;
    // Drops empty parts, such as the last line of a range that ends at column 0, so a returned
    // span covers at least one column.
    if (end <= begin)
        return std::nullopt;
    return ColumnSpan{begin, end};
}
} // namespace

std::optional<ColumnSpan> TerminalAccess::selectionInRow(int viewRow) const {
    return spanInLine(emulator_->selectionRange(), lineOfViewRow(viewRow), emulator_->columns());
}
std::optional<std::string> TerminalAccess::selectedText() const {
    return emulator_->selectedText();
}

SearchResult TerminalAccess::find(std::string_view query, SearchOptions options, bool forward) {
    return emulator_->find(query, options, forward);
}
SearchSummary TerminalAccess::searchSummary(int limit) const {
    return emulator_->searchSummary(limit);
}
void TerminalAccess::clearSearch() {
    emulator_->clearSearch();
}
std::optional<BufferRange> TerminalAccess::currentMatch() const {
    return emulator_->currentMatch();
}
// A match that runs over a soft wrap yields one span for each row it touches, so a view can
// highlight it by asking row by row.
std::optional<ColumnSpan> TerminalAccess::currentMatchInRow(int viewRow) const {
    return spanInLine(emulator_->currentMatch(), lineOfViewRow(viewRow), emulator_->columns());
}
int TerminalAccess::countMatches(std::string_view query, SearchOptions options, int limit) const {
    return emulator_->countMatches(query, options, limit);
}

std::optional<Link> TerminalAccess::linkAt(int viewRow, int column) const {
    return emulator_->linkAt({lineOfViewRow(viewRow), column});
}

} // namespace ravlen::vt
