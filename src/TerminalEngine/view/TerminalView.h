#pragma once
// The terminal widget: draws the engine's screen with QPainter and turns keys, the mouse, the clipboard and
// drops into bytes for the program.
//
// Output arrives on the pseudo-terminal's I/O thread straight into the engine. A view with an engine of
// its own hears it: the engine wakes the view, which delivers the engine's reports. A view shown an
// engine its owner lends it leaves that to the owner, which calls contentChanged(). Either way the view
// paints what changed at most once per display frame. Input the user causes (keys, pastes, mouse and
// focus reports) goes to the report receiver's send() synchronously, before the call that caused it
// returns.

#include "TerminalEngine/Terminal.h"
#include "TerminalEngine/view/BellStyle.h"
#include "TerminalEngine/view/RowRenderer.h"
#include "TerminalEngine/view/RowSnapshot.h"

#include <QClipboard>
#include <QElapsedTimer>
#include <QFont>
#include <QPainterPath>
#include <QTimer>
#include <QUrl>
#include <QWidget>

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class QMenu;
class QScrollBar;

namespace ravlen {

namespace keys {
enum class ViewKey;
}

class TerminalView : public QWidget {
    Q_OBJECT

public:
    // The system's monospaced font at 13 pixels: what the view shows until settings give it a font.
    static QFont defaultFont();

    // Shows an engine its owner lends it (a session, which feeds it and hears it: it delivers the
    // engine's reports and calls contentChanged()); the view takes its cursor and colours from the
    // engine's options.
    explicit TerminalView(std::shared_ptr<vt::Terminal> terminal, const QFont& font = defaultFont(),
                          QWidget* parent = nullptr);
    // Shows an engine of its own, made with `options`, and hears it itself.
    explicit TerminalView(const vt::TerminalOptions& options = {}, const QFont& font = defaultFont(),
                          QWidget* parent = nullptr);
    ~TerminalView() override;

    // The engine: the session feeds program output into it from its I/O thread. Shared so a feeder that is
    // still finishing a read never touches a destroyed engine, and so it outlives the view.
    const std::shared_ptr<vt::Terminal>& terminal() const { return terminal_; }

    // The receiver of reports (the session); not owned, may be null. Every report reaches it on this thread.
    void setReportReceiver(vt::TerminalReports* receiver) { receiver_ = receiver; }
    vt::TerminalReports* reportReceiver() const { return receiver_; }

    // Settings
    void setTerminalFont(const QFont& font);
    QFont terminalFont() const { return renderer_->font(); }
    void setAnsiColors(const std::array<QColor, 16>& colors);
    void setBackgroundColor(const QColor& color);
    void setForegroundColor(const QColor& color);
    void setCursorColor(const QColor& color);
    void setSelectionColor(const QColor& color);
    void setBackgroundOpacity(double opacity);
    double backgroundOpacity() const { return renderer_->colors().backgroundOpacity; }
    void setMinimumContrastRatio(double ratio);
    double minimumContrastRatio() const { return renderer_->minimumContrastRatio(); }
    // The configured cursor; a program's DECSCUSR overrides it until it asks for its default (0) again.
    void setCursorStyle(vt::CursorStyle style);
    vt::CursorStyle cursorStyle() const { return configuredCursor_; }
    // Whether the cursor is blinking now (a blinking style only blinks where it can be seen).
    bool isCursorBlinking() const { return blinkTimer_.isActive(); }
    void setAltSendsEscape(bool enabled) { altSendsEscape_ = enabled; }
    bool altSendsEscape() const { return altSendsEscape_; }
    void setMouseReportingAllowed(bool allowed);
    bool mouseReportingAllowed() const { return mouseReportingAllowed_; }
    void setBellStyle(BellStyle style) { bellStyle_ = style; }
    BellStyle bellStyle() const { return bellStyle_; }
    void setScrollbackLines(int lines);
    // Only the CPU renderer exists: asking for the GPU one fails and the view keeps drawing as before.
    bool setUsesGpuRenderer(bool useGpu) { return !useGpu; }
    bool usesGpuRenderer() const { return false; }
    // The outline the view paints inside, in its own coordinates, drawn with antialiased edges so a
    // container can round the view's corners; an empty path clips nothing.
    void setClipShape(const QPainterPath& shape);
    const QPainterPath& clipShape() const { return clipShape_; }

    // State
    int columns() const { return columns_; }
    int rows() const { return rows_; }
    const CellMetrics& cellMetrics() const { return renderer_->metrics(); }
    bool bracketedPasteMode() const;
    std::string bufferText() const;
    std::optional<std::string> selectedText() const;
    // The grid rectangle of a view cell, in widget coordinates.
    QRect cellRect(int row, int column) const;
    // The widget size that holds exactly this grid (with the scrollbar's room).
    QSize sizeForGrid(int columns, int rows) const;

    // Commands
    void copy();
    // The view's own paste: the text of `mode` (the clipboard, or the primary selection for a middle click),
    // bracketed when the program asked for it, else with line feeds sent as carriage returns. A subclass
    // overrides it to vet pastes; middle-click pastes come through here too.
    virtual void paste(QClipboard::Mode mode = QClipboard::Clipboard);
    void selectAll();
    void clearSelection();
    void clearScrollback();
    // Hands `text` to the program as typed input (typed) or as a paste the caller prepared (pasted).
    void sendText(std::string_view text, vt::SendKind kind = vt::SendKind::typed);
    // Sends `text` as the view's own paste would (bracketed or LF as CR), through send() as pasted input.
    void pasteText(const QString& text);
    vt::SearchResult find(std::string_view query, vt::SearchOptions options, bool forward);
    void clearSearch();
    void scrollToBottom();

    // The lent engine's content changed: a frame follows, at most one per display refresh.
    void contentChanged();
    // The bell, as the bell style says (the owner of a lent engine rings it for each bell it hears).
    void ringBell();
    // Draws what changed now, instead of at the next frame, after delivering the reports of an engine
    // of its own (tests and benchmarks use it to observe a settled screen).
    void flushOutput();
    int framesPainted() const { return framesPainted_; }
    int rowsDrawnInLastFrame() const { return rowsDrawnInLastFrame_; }
    // How often the last paint event clipped to the clip shape (each costs a rasterised path).
    int shapeClipsInLastPaint() const { return shapeClipsInLastPaint_; }

signals:
    void gridSizeChanged(int columns, int rows);
    void bellRang();
    void framePainted();

protected:
    // Hooks for the application's subclass.
    // True when the application has bound this chord to an action: the view then neither consumes nor
    // encodes it, and the shortcut runs.
    virtual bool isReservedChord(const QKeyEvent& event) const;
    // Files (local file URLs) dropped on the view.
    virtual void filesDropped(const QList<QUrl>& files);
    // Text dropped on the view (no files offered); `point` is the drop position as fractions 0 to 1 of the
    // view's width and height from its left and top edges.
    virtual void textDropped(const QString& text, QPointF point);
    // The context menu for a click at `position`, shown as a popup; null shows none. The base offers Copy,
    // Paste and Select All in a menu that deletes itself when closed; a menu that should go too needs
    // Qt::WA_DeleteOnClose.
    virtual QMenu* createContextMenu(QPoint position);

    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    QVariant inputMethodQuery(Qt::InputMethodQuery query) const override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void changeEvent(QEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    bool focusNextPrevChild(bool next) override;

private:
    class ReportForwarder;
    struct WakeGuard;
    TerminalView(std::shared_ptr<vt::Terminal> terminal, bool hearsEngine, const QFont& font,
                 QWidget* parent);

    void send(std::string_view bytes, vt::SendKind kind);
    void onWake();
    void scheduleFrame();
    void renderFrame();
    // One frame; new glyphs are made within the glyph budget unless `allGlyphs`.
    void drawFrame(bool allGlyphs);
    void markAllRowsForRepaint();
    // Draws the frame for a typed key's echo and paints it at once.
    void drawEchoNow();
    void updateOpaquePainting();
    // The grid image and the margins beside it, within `rect`, under the painter's clip.
    void paintGrid(QPainter& painter, const QRect& rect) const;
    // Clips the painter to the clip shape, antialiased.
    void clipToShape(QPainter& painter);
    void updateGridSize(bool reportEvenIfUnchanged);
    void layoutScrollBar();
    void syncScrollBar(const vt::TerminalAccess& access);
    void onScrollBarMoved(int value);
    void changePalette(const std::function<void(vt::Palette&)>& change);
    void resetCursorBlink();
    // The cursor blinks only where someone can see it: focused, shown, in the active, unminimised window.
    bool blinkMayRun() const;
    QRect cursorRect() const;
    // Everything a cursor at this place may have drawn, whatever its shape: what a change of the cursor's
    // shape, place or focus repaints.
    QRect cursorArea(int viewRow, int column) const;
    // Looks for the link under the pointer again; within the cell looked at last, only when the content
    // may have changed.
    void updateHoveredLink(QPoint position, vt::TerminalAccess& access, bool contentChanged = true);
    QPoint cellAt(QPoint position) const;
    std::optional<vt::MouseButton> mouseButtonOf(Qt::MouseButton button) const;
    bool reportMouse(vt::MouseAction action, vt::MouseButton button, QPoint position,
                     Qt::KeyboardModifiers modifiers);
    void autoScrollStep();
    // On the alternate screen with alternate scroll (1007) set, sends `lines` cursor-up keys (cursor-down
    // when negative) as typed input, as a full-screen program like a pager expects from the wheel; false
    // when the wheel is not the program's.
    bool sendWheelAsCursorKeys(int lines);
    // The keys the view answers itself (ViewKeys.h).
    void runViewKey(keys::ViewKey key);
    // Moves the shown lines `lines` back into the scrollback (forward when negative), as far as it goes,
    // and reports the new place when they moved.
    void scrollDisplayBy(int lines);
    void publishPrimarySelection();
    int gridWidth() const;
    // Schedules a repaint of `rect` where the view itself paints it.
    void updateOwnArea(const QRect& rect);

    std::shared_ptr<vt::Terminal> terminal_;
    // Whether the view hears its engine itself (an engine of its own), or its owner does.
    bool hearsEngine_ = true;
    std::shared_ptr<WakeGuard> wakeGuard_;
    std::unique_ptr<ReportForwarder> forwarder_;
    vt::TerminalReports* receiver_ = nullptr;
    std::unique_ptr<RowRenderer> renderer_;
    QScrollBar* scrollBar_ = nullptr;

    // Settings
    vt::CursorStyle configuredCursor_;
    bool altSendsEscape_ = false;
    bool mouseReportingAllowed_ = true;
    BellStyle bellStyle_ = BellStyle::visual;

    // What is on screen
    int columns_ = 0;
    int rows_ = 0;
    QPainterPath clipShape_;
    // With a clip shape on an opaque view, the pixels wholly inside it: the view's mask. The pixels
    // the shape cuts through or leaves out are the card's behind the view, so output never repaints
    // them (nor, through them, the window's chrome). Empty without a mask.
    QRegion opaqueArea_;
    // With a clip shape, the pixels well inside it, which need no clip: an antialiased clip path costs a
    // coverage mask for every pixel drawn through it, and output repaints the view many times a second.
    QRegion unclippedArea_;
    QImage image_;                   // the grid as last drawn; paintEvent copies from it
    std::vector<RowSnapshot> shown_; // per view row, the content drawn into image_
    std::vector<bool> unfinished_;   // per view row, drawn without some new glyphs: drawn again next frame
    bool fullRepaint_ = true;
    vt::CursorState cursor_;
    bool cursorInView_ = false;
    int cursorViewRow_ = 0;
    bool alternateScreen_ = false;
    std::optional<vt::Link> hoveredLink_;
    std::optional<QPoint> hoveredCell_; // the cell hoveredLink_ was looked for under; none off the grid
    QPoint lastMousePosition_;
    bool pointerInside_ = false;
    QString preedit_; // input-method composition shown at the cursor
    bool syncingScrollBar_ = false;
    int wheelRemainder_ = 0;

    // Frame pacing
    QTimer frameTimer_;
    QTimer synchronizedTimer_; // ends a program's hold on repaints (mode 2026) that lasts too long
    QElapsedTimer sinceLastFrame_;
    QElapsedTimer synchronizedSince_;
    int framesPainted_ = 0;
    int rowsDrawnInLastFrame_ = 0;
    int shapeClipsInLastPaint_ = 0;
    bool echoAwaited_ = false; // a key was typed and no frame has been drawn since
    bool paintsNow_ = false;   // while drawing an echo: repaints gather in areaToPaintNow_
    QRegion areaToPaintNow_;

    // Cursor blink and bell flash
    QTimer blinkTimer_;
    bool blinkOn_ = true;
    QTimer flashTimer_;
    bool flashing_ = false;

    // Mouse selection
    bool selecting_ = false;
    QElapsedTimer sinceDoubleClick_;
    QPoint doubleClickPosition_;
    QTimer autoScrollTimer_;
    bool mouseReportPressed_ = false;
};

} // namespace ravlen
