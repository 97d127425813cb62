// Construction, settings, frame pacing and painting. Input handling is in TerminalViewInput.cpp.

#include "TerminalEngine/view/TerminalView.h"

#include <QApplication>
#include <QFontDatabase>
#include <QPaintEvent>
#include <QPainter>
#include <QPainterPathStroker>
#include <QScreen>
#include <QScrollBar>
#include <QStyle>

#include <algorithm>
#include <cmath>
#include <mutex>

namespace ravlen {
namespace {

// How long a program may hold repaints with synchronized output (mode 2026) before the view draws anyway.
constexpr int synchronizedOutputTimeoutMs = 200;
constexpr int cursorBlinkIntervalMs = 530;
constexpr int bellFlashMs = 150;
// Of a frame, the time spent looking up and rasterising glyphs not seen before (a screen of new CJK or
// emoji); the cells of the rest show their background until the next frames make them.
constexpr int newGlyphBudgetMs = 6;

vt::Rgb toRgb(const QColor& colour) {
    return {std::uint8_t(colour.red()), std::uint8_t(colour.green()), std::uint8_t(colour.blue())};
}

QColor toQColor(vt::Rgb colour) {
    return QColor(colour.red, colour.green, colour.blue);
}

// The frame of `rect`, `thickness` pixels wide, inside it. Filled rectangles, unlike a stroked outline
// (centred on its path, so half outside, and blended there when antialiased), never reach past the
// rectangle: nothing of the frame lies in a neighbouring cell that the next repaint of the cell leaves.
void fillFrame(QPainter& painter, const QRect& rect, int thickness, const QColor& colour) {
    const int side = std::max(0, rect.height() - 2 * thickness);
    painter.fillRect(rect.left(), rect.top(), rect.width(), thickness, colour);
    painter.fillRect(rect.left(), rect.bottom() + 1 - thickness, rect.width(), thickness, colour);
    painter.fillRect(rect.left(), rect.top() + thickness, thickness, side, colour);
    painter.fillRect(rect.right() + 1 - thickness, rect.top() + thickness, thickness, side, colour);
}

} // namespace

// The I/O thread wakes the view through this: the view clears `view` when it goes, and a wake-up that
// comes later finds nothing to post to.
struct TerminalView::WakeGuard {
    std::mutex mutex; // guards view
    TerminalView* view = nullptr;
};

// Passes the engine's reports to the receiver, ringing the view's own bell on the way.
class TerminalView::ReportForwarder : public vt::TerminalReports {
public:
    explicit ReportForwarder(TerminalView& view) : view_(view) {}

    void titleChanged(std::string_view title) override {
        if (auto* receiver = view_.receiver_)
            receiver->titleChanged(title);
    }
    void workingDirectoryReported(std::optional<std::string_view> text) override {
        if (auto* receiver = view_.receiver_)
            receiver->workingDirectoryReported(text);
    }
    void send(std::string_view bytes, vt::SendKind kind) override { view_.send(bytes, kind); }
    void bell() override {
        view_.ringBell();
        if (auto* receiver = view_.receiver_)
            receiver->bell();
    }
    void clipboardWrite(std::string_view bytes) override {
        if (auto* receiver = view_.receiver_)
            receiver->clipboardWrite(bytes);
    }
    std::optional<std::string> clipboardRead() override {
        if (auto* receiver = view_.receiver_)
            return receiver->clipboardRead();
        return std::nullopt;
    }

private:
    TerminalView& view_;
};

QFont TerminalView::defaultFont() {
    QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    font.setFamily(QStringLiteral("Monospace"));
    font.setStyleHint(QFont::Monospace);
    font.setPixelSize(13);
    return font;
}

TerminalView::TerminalView(const vt::TerminalOptions& options, const QFont& font, QWidget* parent)
    : TerminalView(std::make_shared<vt::Terminal>(options), true, font, parent) {}

TerminalView::TerminalView(std::shared_ptr<vt::Terminal> terminal, const QFont& font, QWidget* parent)
    : TerminalView(std::move(terminal), false, font, parent) {}

TerminalView::TerminalView(std::shared_ptr<vt::Terminal> terminal, bool hearsEngine, const QFont& font,
                           QWidget* parent)
    : QWidget(parent), terminal_(std::move(terminal)), hearsEngine_(hearsEngine),
      wakeGuard_(std::make_shared<WakeGuard>()), forwarder_(std::make_unique<ReportForwarder>(*this)),
      renderer_(std::make_unique<RowRenderer>(font)), configuredCursor_(terminal_->options().cursorStyle) {
    const vt::TerminalOptions& options = terminal_->options();
    wakeGuard_->view = this;
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_InputMethodEnabled);
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMouseTracking(true);
    setAcceptDrops(true);
    setCursor(Qt::IBeamCursor);

    RenderColors colours;
    colours.palette = options.palette;
    renderer_->setColors(colours);

    scrollBar_ = new QScrollBar(Qt::Vertical, this);
    scrollBar_->setCursor(Qt::ArrowCursor);
    scrollBar_->setFocusPolicy(Qt::NoFocus);
    connect(scrollBar_, &QScrollBar::valueChanged, this, &TerminalView::onScrollBarMoved);

    frameTimer_.setSingleShot(true);
    connect(&frameTimer_, &QTimer::timeout, this, &TerminalView::renderFrame);
    synchronizedTimer_.setSingleShot(true);
    connect(&synchronizedTimer_, &QTimer::timeout, this, &TerminalView::scheduleFrame);
    blinkTimer_.setInterval(cursorBlinkIntervalMs);
    connect(&blinkTimer_, &QTimer::timeout, this, [this] {
        // Nobody sees a blink in a window that is minimised or was hidden without losing focus.
        if (!blinkMayRun()) {
            resetCursorBlink();
            return;
        }
        blinkOn_ = !blinkOn_;
        updateOwnArea(cursorRect());
    });
    flashTimer_.setSingleShot(true);
    connect(&flashTimer_, &QTimer::timeout, this, [this] {
        flashing_ = false;
        update();
    });
    autoScrollTimer_.setInterval(50);
    connect(&autoScrollTimer_, &QTimer::timeout, this, &TerminalView::autoScrollStep);
    sinceLastFrame_.start();

    if (hearsEngine_) {
        terminal_->setWakeHandler([guard = wakeGuard_] {
            std::lock_guard lock(guard->mutex);
            if (TerminalView* view = guard->view)
                QMetaObject::invokeMethod(
                    view, [view] { view->onWake(); }, Qt::QueuedConnection);
        });
    }
    updateGridSize(false);
    layoutScrollBar();
}

TerminalView::~TerminalView() {
    std::lock_guard lock(wakeGuard_->mutex);
    wakeGuard_->view = nullptr;
}

// Settings ---------------------------------------------------------------------------------------------

void TerminalView::setTerminalFont(const QFont& font) {
    if (font == renderer_->font())
        return;
    auto renderer = std::make_unique<RowRenderer>(font);
    renderer->setColors(renderer_->colors());
    renderer->setMinimumContrastRatio(renderer_->minimumContrastRatio());
    renderer_ = std::move(renderer);
    columns_ = 0; // the cell size changed: rebuild the image even if the grid keeps its size
    updateGridSize(false);
    markAllRowsForRepaint();
}

void TerminalView::setClipShape(const QPainterPath& shape) {
    if (shape == clipShape_)
        return;
    clipShape_ = shape;
    updateOpaquePainting();
    update();
}

void TerminalView::updateOpaquePainting() {
    // Below full opacity whatever is behind the view shows through, so Qt must paint it first. A clip
    // shape lets it through only where the shape cuts the view: the view is opaque within a mask of the
    // pixels wholly inside the shape, and the pixels along and outside its edge are left to the card
    // behind, which has the same outline. Were the whole view transparent, every frame of output would
    // repaint the window's chrome under it.
    const bool opaque = renderer_->colors().backgroundOpacity >= 1.0;
    setAttribute(Qt::WA_OpaquePaintEvent, opaque);
    // A pixel's width either side of the outline for the mask; two, beyond the rounding of the outline to
    // whole pixels, for what is drawn without the clip.
    const auto inside = [this](int margin) {
        QPainterPathStroker edge;
        edge.setWidth(2 * margin);
        const QPainterPath area = clipShape_.subtracted(edge.createStroke(clipShape_));
        return QRegion(area.toFillPolygon().toPolygon(), Qt::WindingFill);
    };
    unclippedArea_ = clipShape_.isEmpty() ? QRegion() : inside(2);
    if (opaque && !clipShape_.isEmpty()) {
        opaqueArea_ = inside(1);
        setMask(opaqueArea_);
    } else {
        opaqueArea_ = QRegion();
        clearMask();
    }
}

void TerminalView::updateOwnArea(const QRect& rect) {
    const QRegion area = opaqueArea_.isEmpty() ? QRegion(rect) : opaqueArea_ & rect;
    if (paintsNow_)
        areaToPaintNow_ += area;
    else
        update(area);
}

void TerminalView::setAnsiColors(const std::array<QColor, 16>& colors) {
    changePalette([&](vt::Palette& palette) {
        for (std::size_t index = 0; index < colors.size(); ++index)
            palette.ansi[index] = toRgb(colors[index]);
    });
}

void TerminalView::setBackgroundColor(const QColor& color) {
    changePalette([&](vt::Palette& palette) { palette.background = toRgb(color); });
}

void TerminalView::setForegroundColor(const QColor& color) {
    changePalette([&](vt::Palette& palette) { palette.foreground = toRgb(color); });
}

void TerminalView::setCursorColor(const QColor& color) {
    changePalette([&](vt::Palette& palette) { palette.cursor = toRgb(color); });
}

void TerminalView::setSelectionColor(const QColor& color) {
    changePalette([&](vt::Palette& palette) { palette.selection = toRgb(color); });
}

void TerminalView::changePalette(const std::function<void(vt::Palette&)>& change) {
    RenderColors colours = renderer_->colors();
    change(colours.palette);
    if (colours == renderer_->colors())
        return;
    renderer_->setColors(colours);
    // The engine answers colour queries (OSC 4/10/11/12) from the same palette the view draws with.
    terminal_->lock().setPalette(colours.palette);
    markAllRowsForRepaint();
}

void TerminalView::setBackgroundOpacity(double opacity) {
    RenderColors colours = renderer_->colors();
    colours.backgroundOpacity = std::clamp(std::isnan(opacity) ? 1.0 : opacity, 0.0, 1.0);
    if (colours == renderer_->colors())
        return;
    renderer_->setColors(colours);
    updateOpaquePainting();
    markAllRowsForRepaint();
}

void TerminalView::setMinimumContrastRatio(double ratio) {
    if (ratio == renderer_->minimumContrastRatio())
        return;
    renderer_->setMinimumContrastRatio(ratio);
    markAllRowsForRepaint();
}

void TerminalView::setCursorStyle(vt::CursorStyle style) {
    configuredCursor_ = style;
    terminal_->lock().setDefaultCursorStyle(style);
    scheduleFrame();
}

void TerminalView::setMouseReportingAllowed(bool allowed) {
    mouseReportingAllowed_ = allowed;
    terminal_->lock().setMouseReportingAllowed(allowed);
}

void TerminalView::setScrollbackLines(int lines) {
    {
        auto access = terminal_->lock();
        access.setScrollbackLines(std::clamp(lines, 0, vt::maxScrollbackLines));
        syncScrollBar(access);
    }
    markAllRowsForRepaint();
}

// State and commands --------------------------------------------------------------------------------------

bool TerminalView::bracketedPasteMode() const {
    return terminal_->bracketedPaste();
}

std::string TerminalView::bufferText() const {
    return terminal_->bufferText();
}

std::optional<std::string> TerminalView::selectedText() const {
    return terminal_->selectedText();
}

QRect TerminalView::cellRect(int row, int column) const {
    const CellMetrics& metrics = renderer_->metrics();
    return QRect(column * metrics.width, row * metrics.height, metrics.width, metrics.height);
}

QSize TerminalView::sizeForGrid(int columns, int rows) const {
    const CellMetrics& metrics = renderer_->metrics();
    return {columns * metrics.width + scrollBar_->sizeHint().width(), rows * metrics.height};
}

void TerminalView::clearScrollback() {
    {
        auto access = terminal_->lock();
        access.clearScrollback();
        syncScrollBar(access);
    }
    markAllRowsForRepaint();
}

vt::SearchResult TerminalView::find(std::string_view query, vt::SearchOptions options, bool forward) {
    vt::SearchResult result;
    {
        auto access = terminal_->lock();
        result = access.find(query, options, forward);
        syncScrollBar(access);
    }
    scheduleFrame();
    return result;
}

void TerminalView::clearSearch() {
    terminal_->lock().clearSearch();
    scheduleFrame();
}

void TerminalView::scrollToBottom() {
    {
        auto access = terminal_->lock();
        if (access.displayOffset() == 0)
            return;
        access.scrollToBottom();
        syncScrollBar(access);
    }
    if (receiver_)
        receiver_->scrollPositionChanged(0.0);
    scheduleFrame();
}

void TerminalView::send(std::string_view bytes, vt::SendKind kind) {
    if (!bytes.empty() && receiver_)
        receiver_->send(bytes, kind);
}

void TerminalView::sendText(std::string_view text, vt::SendKind kind) {
    send(text, kind);
}

void TerminalView::ringBell() {
    if (bellStyle_ == BellStyle::sound || bellStyle_ == BellStyle::soundAndVisual)
        QApplication::beep();
    if (bellStyle_ == BellStyle::visual || bellStyle_ == BellStyle::soundAndVisual) {
        flashing_ = true;
        flashTimer_.start(bellFlashMs);
        update();
    }
    emit bellRang();
}

// Grid size -------------------------------------------------------------------------------------------------

int TerminalView::gridWidth() const {
    // The scrollbar's room is kept even while it is hidden, so entering the alternate screen never resizes.
    return std::max(0, width() - scrollBar_->sizeHint().width());
}

void TerminalView::updateGridSize(bool reportEvenIfUnchanged) {
    const CellMetrics& metrics = renderer_->metrics();
    const int columns = std::clamp(gridWidth() / metrics.width, 1, vt::maxGridColumns);
    const int rows = std::clamp(height() / metrics.height, 1, vt::maxGridRows);
    const bool changed = columns != columns_ || rows != rows_;
    if (changed) {
        columns_ = columns;
        rows_ = rows;
        {
            auto access = terminal_->lock();
            access.resize(columns, rows);
            syncScrollBar(access);
        }
        // A view not shown yet (being made and placed, or in a tab behind) gets its picture when it
        // first draws: a window opening with many panes would otherwise fill one per size it passes.
        if (isVisible()) {
            const qreal ratio = devicePixelRatioF();
            image_ = QImage(QSize(columns * metrics.width, rows * metrics.height) * ratio,
                            QImage::Format_ARGB32_Premultiplied);
            image_.setDevicePixelRatio(ratio);
            image_.fill(QColor::fromRgba(renderer_->colors().defaultBackground()));
        } else {
            image_ = QImage();
        }
        shown_.assign(static_cast<std::size_t>(rows), RowSnapshot{});
        unfinished_.assign(static_cast<std::size_t>(rows), false);
        markAllRowsForRepaint();
        emit gridSizeChanged(columns, rows);
    }
    if ((changed || reportEvenIfUnchanged) && receiver_)
        receiver_->sizeChanged(columns, rows);
}

void TerminalView::layoutScrollBar() {
    const int barWidth = scrollBar_->sizeHint().width();
    scrollBar_->setGeometry(width() - barWidth, 0, barWidth, height());
}

void TerminalView::syncScrollBar(const vt::TerminalAccess& access) {
    const int history = access.historySize();
    const bool alternate = access.modes().alternateScreen;
    syncingScrollBar_ = true;
    scrollBar_->setRange(0, history);
    scrollBar_->setPageStep(std::max(1, access.rows()));
    scrollBar_->setValue(history - access.displayOffset());
    syncingScrollBar_ = false;
    // The alternate screen has no scrollback to move through.
    scrollBar_->setVisible(!alternate);
}

void TerminalView::onScrollBarMoved(int value) {
    if (syncingScrollBar_)
        return;
    double position = 0.0;
    {
        auto access = terminal_->lock();
        const int history = access.historySize();
        access.setDisplayOffset(history - value);
        if (history > 0)
            position = double(access.displayOffset()) / history;
    }
    if (receiver_)
        receiver_->scrollPositionChanged(position);
    scheduleFrame();
}

// Frames ----------------------------------------------------------------------------------------------------

void TerminalView::onWake() {
    // With a frame already on its way, the reports wait for it: until they are delivered the engine does not
    // wake the view again, so streaming output costs one wake-up per frame instead of one per read. A typed
    // key's echo does not wait.
    if (frameTimer_.isActive() && !echoAwaited_)
        return;
    terminal_->deliverReports(*forwarder_);
    scheduleFrame();
}

void TerminalView::contentChanged() {
    scheduleFrame();
}

void TerminalView::scheduleFrame() {
    if (echoAwaited_) {
        drawEchoNow();
        return;
    }
    if (frameTimer_.isActive())
        return;
    double refreshRate = 60.0;
    if (const QScreen* display = screen(); display && display->refreshRate() > 1.0)
        refreshRate = display->refreshRate();
    const int frameInterval = std::clamp(static_cast<int>(1000.0 / refreshRate), 4, 50);
    frameTimer_.start(std::max<int>(0, frameInterval - static_cast<int>(sinceLastFrame_.elapsed())));
}

void TerminalView::drawEchoNow() {
    // The first output after a typed key is most likely its echo: drawn and put on screen in this turn of
    // the event loop, ahead of the frame interval and of whatever else waits there (a sample of the panes,
    // a status read), since the time from a key to its character is what typing feels like.
    echoAwaited_ = false;
    frameTimer_.stop();
    paintsNow_ = true;
    drawFrame(false);
    paintsNow_ = false;
    const QRegion area = std::exchange(areaToPaintNow_, QRegion());
    if (!area.isEmpty())
        repaint(area);
}

void TerminalView::markAllRowsForRepaint() {
    fullRepaint_ = true;
    scheduleFrame();
}

void TerminalView::flushOutput() {
    frameTimer_.stop();
    drawFrame(true);
}

void TerminalView::renderFrame() {
    drawFrame(false);
}

void TerminalView::drawFrame(bool allGlyphs) {
    // What the engine changed from here on wakes the view again (through its owner for a lent engine).
    if (hearsEngine_)
        terminal_->deliverReports(*forwarder_);
    else
        terminal_->changesShown();
    // A hidden view (a background tab) draws nothing; it catches up in full when shown.
    if (!isVisible()) {
        fullRepaint_ = true;
        return;
    }
    if (image_.isNull() || image_.devicePixelRatio() != devicePixelRatioF()) {
        columns_ = 0;
        updateGridSize(false);
    }
    std::vector<int> rowsToDraw;
    const vt::CursorState oldCursor = cursor_;
    const bool oldCursorInView = cursorInView_;
    const int oldCursorRow = cursorViewRow_;
    {
        auto access = terminal_->lock();
        const vt::TerminalModes& modes = access.modes();
        if (modes.synchronizedOutput) {
            if (!synchronizedSince_.isValid())
                synchronizedSince_.start();
            const qint64 held = synchronizedSince_.elapsed();
            if (held < synchronizedOutputTimeoutMs) {
                // The output that ends the hold wakes the view again; the timer only bounds the wait.
                if (!synchronizedTimer_.isActive())
                    synchronizedTimer_.start(static_cast<int>(synchronizedOutputTimeoutMs - held));
                return;
            }
        } else {
            synchronizedSince_.invalidate();
            synchronizedTimer_.stop();
        }
        sinceLastFrame_.restart();

        RenderColors colours = renderer_->colors();
        colours.reverseVideo = modes.reverseVideo;
        if (!(colours == renderer_->colors())) {
            renderer_->setColors(colours);
            fullRepaint_ = true;
        }
        if (alternateScreen_ != modes.alternateScreen) {
            alternateScreen_ = modes.alternateScreen;
            hoveredLink_.reset();
        }
        // Output may have moved or replaced the link under the pointer.
        if (pointerInside_ && access.anyDirty())
            updateHoveredLink(lastMousePosition_, access);
        syncScrollBar(access);

        const int rows = std::min(access.rows(), rows_);
        RowSnapshot next;
        for (int row = 0; row < rows; ++row) {
            RowSnapshot& shown = shown_[static_cast<std::size_t>(row)];
            next.selection = access.selectionInRow(row);
            next.searchMatch = access.currentMatchInRow(row);
            next.hoveredLink.reset();
            if (hoveredLink_) {
                const std::int64_t line = access.lineOfViewRow(row);
                for (const auto& [linkLine, span] : hoveredLink_->cells) {
                    if (linkLine == line)
                        next.hoveredLink = span;
                }
            }
            const bool unfinished = unfinished_[static_cast<std::size_t>(row)];
            if (!fullRepaint_ && !access.isRowDirty(row)) {
                // Same cells: redraw only when what lies over them moved, or glyphs are still to come.
                if (next.selection == shown.selection && next.searchMatch == shown.searchMatch &&
                    next.hoveredLink == shown.hoveredLink && !unfinished)
                    continue;
                shown.selection = next.selection;
                shown.searchMatch = next.searchMatch;
                shown.hoveredLink = next.hoveredLink;
                rowsToDraw.push_back(row);
                continue;
            }
            access.copyRow(row, next.cells);
            next.extras.clear();
            for (int column = 0; column < static_cast<int>(next.cells.size()); ++column) {
                if (const std::uint16_t id = next.cells[column].extra) {
                    if (const vt::CellExtra* extra = access.extra(id))
                        next.extras.emplace_back(column, *extra);
                }
            }
            // Programs often rewrite a line with what it already shows (prompts, status lines).
            if (!fullRepaint_ && next == shown && !unfinished)
                continue;
            std::swap(shown, next);
            rowsToDraw.push_back(row);
        }
        access.clearDirty();

        cursor_ = access.cursor();
        cursorViewRow_ = cursor_.row + access.displayOffset();
        cursorInView_ = cursorViewRow_ >= 0 && cursorViewRow_ < rows && cursor_.column < columns_;
    }
    fullRepaint_ = false;

    const CellMetrics& metrics = renderer_->metrics();
    bool anyUnfinished = false;
    if (!rowsToDraw.empty()) {
        renderer_->startFrame(allGlyphs ? QDeadlineTimer(QDeadlineTimer::Forever)
                                        : QDeadlineTimer(newGlyphBudgetMs));
        QPainter painter(&image_);
        for (const int row : rowsToDraw) {
            const QRect rowRect(0, row * metrics.height, columns_ * metrics.width, metrics.height);
            painter.setClipRect(rowRect);
            const bool complete =
                renderer_->drawRow(painter, shown_[static_cast<std::size_t>(row)], rowRect.top());
            unfinished_[static_cast<std::size_t>(row)] = !complete;
            anyUnfinished = anyUnfinished || !complete;
            updateOwnArea(rowRect);
        }
        renderer_->startFrame(QDeadlineTimer(QDeadlineTimer::Forever)); // the cursor's glyph is drawn in full
    }
    if (anyUnfinished)
        scheduleFrame();
    if (oldCursor != cursor_ || oldCursorInView != cursorInView_ || oldCursorRow != cursorViewRow_) {
        updateOwnArea(cursorArea(oldCursorRow, oldCursor.column));
        updateOwnArea(cursorArea(cursorViewRow_, cursor_.column));
        if (cursor_.style.blinking != oldCursor.style.blinking)
            resetCursorBlink();
    }
    ++framesPainted_;
    rowsDrawnInLastFrame_ = static_cast<int>(rowsToDraw.size());
    emit framePainted();
}

// Painting --------------------------------------------------------------------------------------------------

QRect TerminalView::cursorRect() const {
    QRect rect = cellRect(cursorViewRow_, cursor_.column);
    if (cursorViewRow_ >= 0 && cursorViewRow_ < int(shown_.size())) {
        const RowSnapshot& row = shown_[static_cast<std::size_t>(cursorViewRow_)];
        if (cursor_.column < int(row.cells.size()) && row.cells[cursor_.column].width() == 2)
            rect.setWidth(rect.width() * 2);
    }
    return rect;
}

QRect TerminalView::cursorArea(int viewRow, int column) const {
    // Two cells for a wide character, and a pixel around them for the rounding of a scaled screen.
    const int cellWidth = renderer_->metrics().width;
    return cellRect(viewRow, column).adjusted(-1, -1, cellWidth + 1, 1);
}

bool TerminalView::blinkMayRun() const {
    return cursor_.style.blinking && hasFocus() && isVisible() && isActiveWindow() &&
           !window()->isMinimized();
}

void TerminalView::resetCursorBlink() {
    const bool wasOff = !blinkOn_;
    blinkOn_ = true;
    if (blinkMayRun()) {
        blinkTimer_.start();
    } else {
        const bool wasRunning = blinkTimer_.isActive();
        blinkTimer_.stop();
        // A steady cursor that is already drawn needs no repaint.
        if (!wasOff && !wasRunning)
            return;
    }
    updateOwnArea(cursorRect());
}

void TerminalView::paintGrid(QPainter& painter, const QRect& rect) const {
    const QRect gridRect(0, 0, image_.width() / std::max<qreal>(1.0, image_.devicePixelRatio()),
                         image_.height() / std::max<qreal>(1.0, image_.devicePixelRatio()));
    const QRect inside = rect & gridRect;
    if (!inside.isEmpty()) {
        const qreal ratio = image_.devicePixelRatio();
        painter.drawImage(
            inside, image_,
            QRectF(inside.x() * ratio, inside.y() * ratio, inside.width() * ratio, inside.height() * ratio));
    }
    // The margin the grid does not cover (right of the last column, below the last row).
    for (const QRect& margin : QRegion(rect).subtracted(QRegion(gridRect)))
        painter.fillRect(margin, QColor::fromRgba(renderer_->colors().defaultBackground()));
}

void TerminalView::clipToShape(QPainter& painter) {
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setClipPath(clipShape_);
    ++shapeClipsInLastPaint_;
}

void TerminalView::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    shapeClipsInLastPaint_ = 0;
    // Each rectangle under a clip of its own: the painter then copies the image's rows straight, where
    // under a clip of several rectangles (the repaint of scattered rows) it blends span by span, on a
    // pool of threads it wakes for every rectangle.
    const QRegion unclipped = clipShape_.isEmpty() ? event->region() : event->region() & unclippedArea_;
    for (const QRect& rect : unclipped) {
        painter.setClipRect(rect);
        paintGrid(painter, rect);
    }
    // Only the band along the outline is drawn through the path, antialiased (a widget mask would leave
    // jagged corners). The path is set only when something lies in the band: rasterising it costs more
    // than all the rest of a cursor blink's repaint.
    const QRegion band = clipShape_.isEmpty() ? QRegion() : event->region() - unclipped;
    if (!band.isEmpty()) {
        clipToShape(painter);
        painter.setClipRegion(band, Qt::IntersectClip);
        for (const QRect& rect : band)
            paintGrid(painter, rect);
    }
    // What is drawn over the grid is clipped to the shape only where it reaches the band.
    const auto clipOverlay = [&](const QRect& area) {
        if (clipShape_.isEmpty() || unclippedArea_.contains(area))
            painter.setClipping(false);
        else
            clipToShape(painter);
    };
    const RenderColors& colours = renderer_->colors();
    const QColor defaultBackground = QColor::fromRgba(colours.defaultBackground());

    const bool cursorShown = cursorInView_ && cursor_.visible && (blinkOn_ || !hasFocus());
    if (cursorShown && cursorViewRow_ < int(shown_.size())) {
        const QRect rect = cursorRect();
        clipOverlay(rect);
        const QColor cursorColour = toQColor(colours.palette.cursor);
        const CellMetrics& metrics = renderer_->metrics();
        if (!hasFocus()) {
            fillFrame(painter, rect, 1, cursorColour);
        } else {
            switch (cursor_.style.shape) {
            case vt::CursorShape::block: {
                painter.fillRect(rect, cursorColour);
                const RowSnapshot& row = shown_[cursorViewRow_];
                if (cursor_.column < int(row.cells.size())) {
                    const QRgb under = renderer_->colorsOf(row, cursor_.column).background | 0xFF000000u;
                    renderer_->drawCellText(painter, row, cursor_.column, rect.top(), under);
                }
                break;
            }
            case vt::CursorShape::underline:
                painter.fillRect(rect.left(), rect.bottom() + 1 - 2 * metrics.lineThickness, rect.width(),
                                 2 * metrics.lineThickness, cursorColour);
                break;
            case vt::CursorShape::bar:
                painter.fillRect(rect.left(), rect.top(), std::max(2, metrics.lineThickness * 2),
                                 rect.height(), cursorColour);
                break;
            }
        }
    }
    if (!preedit_.isEmpty() && cursorInView_) {
        // The input method's composition, drawn over the cursor until it commits.
        const QRect rect = cursorRect();
        QFont font = renderer_->font();
        font.setUnderline(true);
        painter.setFont(font);
        const QRect textRect(rect.topLeft(),
                             QSize(QFontMetrics(font).horizontalAdvance(preedit_), rect.height()));
        clipOverlay(textRect);
        painter.fillRect(textRect, defaultBackground);
        painter.setPen(toQColor(colours.palette.foreground));
        painter.drawText(QPointF(rect.left(), rect.top() + renderer_->metrics().baseline), preedit_);
    }
    if (flashing_) {
        QColor flash = toQColor(colours.palette.foreground);
        flash.setAlphaF(0.25);
        clipOverlay(rect());
        painter.fillRect(rect(), flash);
    }
}

void TerminalView::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    scheduleFrame();
    resetCursorBlink();
}

void TerminalView::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    resetCursorBlink();
}

void TerminalView::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::ActivationChange)
        resetCursorBlink();
}

void TerminalView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    layoutScrollBar();
    updateGridSize(false);
}

} // namespace ravlen
