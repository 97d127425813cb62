// Keyboard, input method, mouse, clipboard, drops and the context menu.

#include "TerminalEngine/view/KeyEncoder.h"
#include "TerminalEngine/view/TerminalView.h"
#include "TerminalEngine/view/ViewKeys.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFocusEvent>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QScrollBar>
#include <QStyleHints>
#include <QTimer>
#include <QWheelEvent>

#include <algorithm>

namespace ravlen {
namespace {

// One step is 120 units of wheel delta, so a delta of 240 moves six lines, or sends six cursor
// keys.
constexpr int wheelLinesPerStep = 3;

// Keeps the local files in their order and drops other URLs. Null data or data without URLs gives
// an empty list, so callers may pass what the event holds unchecked.
QList<QUrl> localFiles(const QMimeData* mime) {
    QList<QUrl> files;
    if (!mime || !mime->hasUrls())
        return files;
    for (const QUrl& url : mime->urls()) {
        if (url.isLocalFile())
            files.append(url);
    }
    return files;
}

} // namespace

// Keyboard
// ------------------------------------------------------------------------------------------------------

bool TerminalView::isReservedChord(const QKeyEvent&) const {
    // With no chord reserved, event() accepts the override for every key. Answering true for a
    // chord has two effects: its shortcut is left to Qt, and keyPressEvent ignores the press so
    // that it can reach the parent.
    return false;
}

bool TerminalView::focusNextPrevChild(bool) {
    // Tab and Shift+Tab belong to the program, never to focus navigation.
    return false;
}

bool TerminalView::event(QEvent* event) {
    switch (event->type()) {
    case QEvent::ShortcutOverride: {
        // Every key reaches the program unless the application has bound the chord: accepting the override
        // keeps window shortcuts (Ctrl+W, Ctrl+T...) from taking keys a shell or editor needs.
        auto* key = static_cast<QKeyEvent*>(event);
        if (!isReservedChord(*key)) {
            key->accept();
            return true;
        }
        break;
    }
    case QEvent::ParentChange:
        // A view moved to another container reports its size again, even when it did not change, once the new
        // container has laid it out.
        QTimer::singleShot(0, this, [this] { updateGridSize(true); });
        break;
    default:
        break;
    }
    // The cases above break instead of returning because the base class must still see these
    // events.
    return QWidget::event(event);
}

// The order of the tests matters: the view's own keys are looked up before the encoder runs, or
// Shift+Page Up on the main screen would be sent to the program.
void TerminalView::keyPressEvent(QKeyEvent* event) {
    if (isReservedChord(*event)) {
        event->ignore();
        return;
    }
    // The lock is a temporary that ends with this statement. The modes are a copy, so runViewKey
    // and the calls below can take the lock again.
    const vt::TerminalModes modes = terminal_->lock().modes();
    if (const std::optional<keys::ViewKey> own =
            keys::viewKey(event->key(), event->modifiers(), modes.alternateScreen)) {
        runViewKey(*own);
        event->accept();
        return;
    }
    const keys::KeyModes keyModes{modes.applicationCursorKeys, modes.applicationKeypad, altSendsEscape_};
    std::optional<std::string> bytes =
        keys::encode({event->key(), event->modifiers(), event->text()}, keyModes);
    // A key with no byte sequence is still accepted, which keeps it from travelling on to the
    // parent widget.
    if (!bytes) {
        event->accept();
        return;
    }
    // Only a lone carriage return is widened; a longer sequence that merely contains one is left
    // as it is.
    if (modes.newLineMode && *bytes == "\r")
        *bytes = "\r\n";
    resetCursorBlink();
    scrollToBottom();
    send(*bytes, vt::SendKind::typed);
    // Set after typed keys and committed input method text, but not after pastes, reports or
    // cursor keys made from the wheel.
    echoAwaited_ = true;
    event->accept();
}

void TerminalView::runViewKey(keys::ViewKey key) {
    switch (key) {
    case keys::ViewKey::copy:
        copy();
        break;
    case keys::ViewKey::paste:
        paste(QClipboard::Clipboard);
        break;
    case keys::ViewKey::pastePrimary:
        // As a middle click does, so a subclass vets it the same way.
        paste(QClipboard::Selection);
        break;
    case keys::ViewKey::pageBack:
        // Positive counts go back into the scrollback and negative ones towards the newest line.
        // On a 24-row grid the two page keys ask for 24 and -24.
        scrollDisplayBy(rows_);
        break;
    case keys::ViewKey::pageForward:
        scrollDisplayBy(-rows_);
        break;
    case keys::ViewKey::scrollbackTop:
        // Asks for the scrollback limit, so the present history size need not be read first.
        scrollDisplayBy(vt::maxScrollbackLines);
        break;
    case keys::ViewKey::scrollbackBottom:
        scrollToBottom();
        break;
    }
}

// One event can carry both finished text and a new preedit string. The finished text goes out as
// UTF-8 without passing through the key encoder; the preedit is only kept for display and is not
// sent.
void TerminalView::inputMethodEvent(QInputMethodEvent* event) {
    const QString commit = event->commitString();
    if (!commit.isEmpty()) {
        scrollToBottom();
        send(commit.toStdString(), vt::SendKind::typed);
        echoAwaited_ = true;
    }
    // An empty preedit string also counts as a change, which is how the old one disappears after a
    // commit or a cancel.
    if (preedit_ != event->preeditString()) {
        preedit_ = event->preeditString();
        update();
    }
    event->accept();
}

QVariant TerminalView::inputMethodQuery(Qt::InputMethodQuery query) const {
    switch (query) {
    case Qt::ImEnabled:
        return true;
    // Lets the input method place its candidate window beside the cursor.
    case Qt::ImCursorRectangle:
        return cursorRect();
    case Qt::ImFont:
        return renderer_->font();
    case Qt::ImHints:
        // Predicted words or automatic capitals would alter commands as they are typed.
        return int(Qt::ImhNoPredictiveText | Qt::ImhNoAutoUppercase);
    case Qt::ImSurroundingText:
        // The screen is not offered as editable text, so the surrounding text is empty and the
        // cursor and anchor below are both 0, the one position that fits it.
        return QString();
    case Qt::ImCursorPosition:
    case Qt::ImAnchorPosition:
        return 0;
    default:
        return QWidget::inputMethodQuery(query);
    }
}

void TerminalView::focusInEvent(QFocusEvent* event) {
    QWidget::focusInEvent(event);
    // The report is encoded under the lock but sent after it is released; when there is none,
    // nothing is sent.
    std::optional<std::string> report = terminal_->lock().encodeFocus(true);
    if (report)
        send(*report, vt::SendKind::focusReport);
    resetCursorBlink();
    // The hollow outline becomes the cursor's shape again.
    updateOwnArea(cursorArea(cursorViewRow_, cursor_.column));
}

void TerminalView::focusOutEvent(QFocusEvent* event) {
    QWidget::focusOutEvent(event);
    std::optional<std::string> report = terminal_->lock().encodeFocus(false);
    if (report)
        send(*report, vt::SendKind::focusReport);
    // The timer may stop in the dark half of a blink, so the cursor is switched on by hand or it
    // could stay hidden while the view has no focus.
    blinkTimer_.stop();
    blinkOn_ = true;
    updateOwnArea(cursorArea(cursorViewRow_, cursor_.column));
}

// Clipboard
// -----------------------------------------------------------------------------------------------------

void TerminalView::copy() {
    // With no selection the clipboard keeps what it had.
    if (const std::optional<std::string> text = selectedText())
        QGuiApplication::clipboard()->setText(QString::fromStdString(*text), QClipboard::Clipboard);
}

void TerminalView::paste(QClipboard::Mode mode) {
    const QString text = QGuiApplication::clipboard()->text(mode);
    if (!text.isEmpty())
        pasteText(text);
}

void TerminalView::pasteText(const QString& text) {
    if (text.isEmpty())
        return;
    // The lock lasts only while the terminal encodes the text; it is gone before the view scrolls
    // and sends.
    const std::string bytes = terminal_->lock().encodePaste(text.toStdString());
    scrollToBottom();
    send(bytes, vt::SendKind::pasted);
}

// The selection is complete at once, so it is published here; a drag waits for the button's
// release.
void TerminalView::selectAll() {
    terminal_->lock().selectAll();
    publishPrimarySelection();
    scheduleFrame();
}

// The primary selection is left alone, so text published earlier can still be pasted with the
// middle button.
void TerminalView::clearSelection() {
    terminal_->lock().clearSelection();
    scheduleFrame();
}

void TerminalView::publishPrimarySelection() {
    QClipboard* clipboard = QGuiApplication::clipboard();
    // Windows and macOS have no primary selection, so nothing is published there.
    if (!clipboard->supportsSelection())
        return;
    if (const std::optional<std::string> text = selectedText())
        clipboard->setText(QString::fromStdString(*text), QClipboard::Selection);
}

// Mouse
// ---------------------------------------------------------------------------------------------------------

QPoint TerminalView::cellAt(QPoint position) const {
    // Returns the column as x and the row as y, while the terminal's calls take the row first.
    // Points outside the grid give the nearest edge cell.
    const CellMetrics& metrics = renderer_->metrics();
    // With cells 10 pixels wide and 80 columns, x = 805 gives 80 and is held to 79. The inner max
    // keeps the upper bound from falling below 0 on an empty grid, which std::clamp does not
    // allow.
    const int column = std::clamp(position.x() / metrics.width, 0, std::max(0, columns_ - 1));
    const int row =
        std::clamp(position.y() >= 0 ? position.y() / metrics.height : -1, 0, std::max(0, rows_ - 1));
    return {column, row};
}

// No value means a button that cannot be reported, such as a side button; that differs from
// MouseButton::none, which stands for no button held.
std::optional<vt::MouseButton> TerminalView::mouseButtonOf(Qt::MouseButton button) const {
    switch (button) {
    case Qt::LeftButton:
        return vt::MouseButton::left;
    case Qt::MiddleButton:
        return vt::MouseButton::middle;
    case Qt::RightButton:
        return vt::MouseButton::right;
    case Qt::NoButton:
        return vt::MouseButton::none;
    default:
        return std::nullopt;
    }
}

// The result says whether the program takes the mouse, not whether bytes were sent. An event with
// no encoding still returns true, so the caller does not also handle it locally.
bool TerminalView::reportMouse(vt::MouseAction action, vt::MouseButton button, QPoint position,
                               Qt::KeyboardModifiers modifiers) {
    const QPoint cell = cellAt(position);
    vt::MouseEvent mouse;
    mouse.action = action;
    mouse.button = button;
    mouse.column = cell.x();
    mouse.row = cell.y();
    mouse.shift = modifiers & Qt::ShiftModifier;
    mouse.alt = modifiers & Qt::AltModifier;
    mouse.control = modifiers & Qt::ControlModifier;
    std::optional<std::string> report;
    {
        // The check and the encoding share one lock, so the mouse mode cannot change between them.
        // The block ends before send.
        auto access = terminal_->lock();
        if (!access.wantsMouse())
            return false;
        report = access.encodeMouse(mouse);
    }
    if (report)
        send(*report, vt::SendKind::mouseReport);
    return true;
}

// A press is offered in turn to a link under Ctrl, to the program, and last to local selection or
// paste.
void TerminalView::mousePressEvent(QMouseEvent* event) {
    const QPoint position = event->position().toPoint();
    const QPoint cell = cellAt(position);
    const Qt::KeyboardModifiers modifiers = event->modifiers();

    if (event->button() == Qt::LeftButton && (modifiers & Qt::ControlModifier)) {
        std::optional<vt::Link> link = terminal_->lock().linkAt(cell.y(), cell.x());
        // Ctrl+click on a cell without a link falls through and is treated like another click.
        if (link) {
            if (receiver_)
                receiver_->openLink(link->uri, link->params);
            event->accept();
            return;
        }
    }
    // Shift always selects locally, even when the program takes the mouse.
    if (!(modifiers & Qt::ShiftModifier)) {
        if (const auto button = mouseButtonOf(event->button());
            button && reportMouse(vt::MouseAction::press, *button, position, modifiers)) {
            // Marks the press as the program's, so that later motion and the release follow it
            // there even if Shift goes down meanwhile.
            mouseReportPressed_ = true;
            event->accept();
            return;
        }
    }
    switch (event->button()) {
    case Qt::LeftButton: {
        // Qt has no triple-click event. A third click arrives as a plain press, and counts only if
        // it comes soon after the double click and close to it.
        const bool tripleClick =
            sinceDoubleClick_.isValid() &&
            sinceDoubleClick_.elapsed() < QGuiApplication::styleHints()->mouseDoubleClickInterval() &&
            (position - doubleClickPosition_).manhattanLength() <= QApplication::startDragDistance();
        // Cleared on each local left press, so one double click can lead to only one line
        // selection.
        sinceDoubleClick_.invalidate();
        {
            auto access = terminal_->lock();
            // A plain click only anchors a selection (it selects nothing until dragged); Shift+click extends
            // from the earlier anchor, or anchors one where there is none.
            if (tripleClick)
                access.startSelection(cell.y(), cell.x(), vt::SelectionMode::line);
            else if (modifiers & Qt::ShiftModifier)
                access.extendSelection(cell.y(), cell.x());
            else
                access.startSelection(cell.y(), cell.x(), vt::SelectionMode::character);
        }
        selecting_ = true;
        scheduleFrame();
        break;
    }
    case Qt::MiddleButton:
        paste(QClipboard::Selection);
        break;
    default:
        break;
    }
    event->accept();
}

// Qt sends this event in place of the second press, so it is reported as a press; otherwise the
// program would miss every second click.
void TerminalView::mouseDoubleClickEvent(QMouseEvent* event) {
    const QPoint position = event->position().toPoint();
    const Qt::KeyboardModifiers modifiers = event->modifiers();
    if (!(modifiers & Qt::ShiftModifier)) {
        if (const auto button = mouseButtonOf(event->button());
            button && reportMouse(vt::MouseAction::press, *button, position, modifiers)) {
            mouseReportPressed_ = true;
            return;
        }
    }
    // Handing other buttons on lets a quick second middle click paste again.
    if (event->button() != Qt::LeftButton)
        return mousePressEvent(event);
    const QPoint cell = cellAt(position);
    terminal_->lock().startSelection(cell.y(), cell.x(), vt::SelectionMode::word);
    selecting_ = true;
    // Opens the time window in which mousePressEvent takes the next press as a triple click.
    sinceDoubleClick_.start();
    doubleClickPosition_ = position;
    scheduleFrame();
}

void TerminalView::mouseMoveEvent(QMouseEvent* event) {
    const QPoint position = event->position().toPoint();
    lastMousePosition_ = position;
    pointerInside_ = true;
    const Qt::KeyboardModifiers modifiers = event->modifiers();
    // A local selection drag is not reported. Shift holds back motion only when the button press
    // was not the program's.
    if (!selecting_ && (mouseReportPressed_ || !(modifiers & Qt::ShiftModifier))) {
        vt::MouseButton held = vt::MouseButton::none;
        if (event->buttons() & Qt::LeftButton)
            held = vt::MouseButton::left;
        else if (event->buttons() & Qt::MiddleButton)
            held = vt::MouseButton::middle;
        else if (event->buttons() & Qt::RightButton)
            held = vt::MouseButton::right;
        // Motion without a reported press goes on even after it was sent, so links still light up
        // under the pointer.
        if (reportMouse(vt::MouseAction::motion, held, position, modifiers) && mouseReportPressed_)
            return;
    }
    // Held to the end of the method; updateHoveredLink is given this access instead of locking for
    // itself.
    auto access = terminal_->lock();
    if (selecting_ && (event->buttons() & Qt::LeftButton)) {
        const QPoint cell = cellAt(position);
        access.extendSelection(cell.y(), cell.x());
        const int gridHeight = rows_ * renderer_->metrics().height;
        // Past the top or bottom edge the view scrolls on its own while the button stays down.
        if (position.y() < 0 || position.y() >= gridHeight) {
            // Starting a running timer would begin its interval again, so a pointer that keeps
            // moving could hold off the scrolling.
            if (!autoScrollTimer_.isActive())
                autoScrollTimer_.start();
        } else {
            autoScrollTimer_.stop();
        }
        scheduleFrame();
    }
    updateHoveredLink(position, access, false);
}

void TerminalView::mouseReleaseEvent(QMouseEvent* event) {
    const QPoint position = event->position().toPoint();
    if (mouseReportPressed_) {
        if (const auto button = mouseButtonOf(event->button()))
            reportMouse(vt::MouseAction::release, *button, position, event->modifiers());
        // Stays set while another button is down: with left and right pressed, releasing left
        // still leaves the right button's release to the program.
        mouseReportPressed_ = event->buttons() != Qt::NoButton;
        return;
    }
    if (event->button() == Qt::LeftButton && selecting_) {
        selecting_ = false;
        autoScrollTimer_.stop();
        // Published once at the end of the drag, not on every move.
        publishPrimarySelection();
    }
}

// Works from the last known pointer position, since a pointer held still outside the grid sends no
// move events. The timer stops itself once the drag is over or the pointer is back inside.
void TerminalView::autoScrollStep() {
    if (!selecting_)
        return autoScrollTimer_.stop();
    const int gridHeight = rows_ * renderer_->metrics().height;
    const int cellHeight = renderer_->metrics().height;
    const int y = lastMousePosition_.y();
    // Further past the edge scrolls faster, up to a screenful per step.
    int lines = 0;
    // With cells 20 pixels high, y = -45 gives 1 + 2 = 3 lines back, and 45 pixels below the grid
    // gives -3. Inside the grid the count stays 0.
    if (y < 0)
        lines = 1 + (-y) / cellHeight;
    if (y >= gridHeight)
        lines = -(1 + (y - gridHeight) / cellHeight);
    lines = std::clamp(lines, -rows_, rows_);
    if (lines == 0)
        return autoScrollTimer_.stop();
    {
        auto access = terminal_->lock();
        access.scrollDisplay(lines);
        const QPoint cell = cellAt(lastMousePosition_);
        // The selection grows to the edge row where new lines appear: the top when going back, the
        // bottom otherwise.
        access.extendSelection(lines > 0 ? 0 : rows_ - 1, cell.x());
        syncScrollBar(access);
    }
    scheduleFrame();
}

// The caller holds the lock. Passing contentChanged forces a new look-up, because the same cell
// may now show a different link.
void TerminalView::updateHoveredLink(QPoint position, vt::TerminalAccess& access, bool contentChanged) {
    std::optional<QPoint> cell;
    // To the right of the grid there is no cell; cellAt alone would give the last column and light
    // up its link.
    if (rect().contains(position) && position.x() < gridWidth())
        cell = cellAt(position);
    // The look-up is the costly part of a pointer move, and the pointer crosses a cell in many moves.
    if (!contentChanged && cell == hoveredCell_)
        return;
    hoveredCell_ = cell;
    std::optional<vt::Link> link;
    if (cell)
        link = access.linkAt(cell->y(), cell->x());
    // Moving between cells of the same link ends here, without a new cursor or frame.
    if (link == hoveredLink_)
        return;
    hoveredLink_ = std::move(link);
    setCursor(hoveredLink_ ? Qt::PointingHandCursor : Qt::IBeamCursor);
    scheduleFrame();
}

void TerminalView::leaveEvent(QEvent* event) {
    QWidget::leaveEvent(event);
    pointerInside_ = false;
    // Without this, coming back to the same cell would look like no move and the link would not
    // light up again.
    hoveredCell_.reset();
    if (hoveredLink_) {
        hoveredLink_.reset();
        setCursor(Qt::IBeamCursor);
        scheduleFrame();
    }
}

void TerminalView::wheelEvent(QWheelEvent* event) {
    const QPoint angle = event->angleDelta();
    // Some platforms turn Shift+wheel into a sideways scroll; either axis moves the terminal.
    wheelRemainder_ += angle.y() != 0 ? angle.y() : angle.x();
    // Small deltas add up: three of 50 make 150, which is one step with 30 left over. Division and
    // remainder keep the sign, so -150 gives -1 and -30.
    const int steps = wheelRemainder_ / 120;
    wheelRemainder_ %= 120;
    event->accept();
    if (steps == 0)
        return;
    const QPoint position = event->position().toPoint();
    const Qt::KeyboardModifiers modifiers = event->modifiers();
    if (!(modifiers & Qt::ShiftModifier)) {
        const vt::MouseButton button = steps > 0 ? vt::MouseButton::wheelUp : vt::MouseButton::wheelDown;
        bool reported = false;
        // Each step is reported as a press of its own. The call stands left of the || so that it
        // runs for every step, even after one was reported.
        for (int step = 0; step < std::abs(steps); ++step)
            reported = reportMouse(vt::MouseAction::press, button, position, modifiers) || reported;
        if (reported || sendWheelAsCursorKeys(steps * wheelLinesPerStep))
            return;
    }
    scrollDisplayBy(steps * wheelLinesPerStep);
}

// Returns false unless both modes are on, which leaves the caller to scroll the view instead.
bool TerminalView::sendWheelAsCursorKeys(int lines) {
    const vt::TerminalModes modes = terminal_->lock().modes();
    if (!modes.alternateScreen || !modes.alternateScroll)
        return false;
    const keys::KeyModes keyModes{modes.applicationCursorKeys, modes.applicationKeypad, altSendsEscape_};
    // Uses the same encoder as real keys, so the application cursor key mode is respected.
    const std::optional<std::string> key =
        keys::encode({lines > 0 ? Qt::Key_Up : Qt::Key_Down, Qt::NoModifier, {}}, keyModes);
    std::string bytes;
    for (int line = 0; line < std::abs(lines); ++line)
        bytes += key.value_or("");
    // The user's own input, as if they had pressed the keys.
    send(bytes, vt::SendKind::typed);
    return true;
}

void TerminalView::scrollDisplayBy(int lines) {
    double scrollPosition = 0.0;
    {
        auto access = terminal_->lock();
        const int before = access.displayOffset();
        access.scrollDisplay(lines);
        // At either end of the scrollback the offset does not change, and neither a notice nor a
        // frame is needed.
        if (access.displayOffset() == before)
            return;
        // The position is 0 at the newest line and grows with the offset: 50 lines back in a
        // history of 200 gives 0.25. An empty history keeps 0 and avoids dividing by zero.
        if (access.historySize() > 0)
            scrollPosition = double(access.displayOffset()) / access.historySize();
        syncScrollBar(access);
    }
    // Told after the lock's block has ended, so the receiver does not run under this lock.
    if (receiver_)
        receiver_->scrollPositionChanged(scrollPosition);
    scheduleFrame();
}

// Context menu
// --------------------------------------------------------------------------------------------------

QMenu* TerminalView::createContextMenu(QPoint) {
    auto* menu = new QMenu(this);
    // The menu is shown with popup, which returns at once, so it has to delete itself when closed.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    QAction* copyAction = menu->addAction(tr("Copy"), this, &TerminalView::copy);
    // Decided when the menu is built; a later change of selection does not update it.
    copyAction->setEnabled(selectedText().has_value());
    menu->addAction(tr("Paste"), this, [this] { paste(QClipboard::Clipboard); });
    menu->addSeparator();
    menu->addAction(tr("Select All"), this, &TerminalView::selectAll);
    return menu;
}

void TerminalView::contextMenuEvent(QContextMenuEvent* event) {
    event->accept();
    // A program that takes the mouse gets the right button; Shift still opens the menu.
    if (event->reason() == QContextMenuEvent::Mouse && !(event->modifiers() & Qt::ShiftModifier) &&
        terminal_->lock().wantsMouse())
        return;
    // A null menu is allowed and shows nothing.
    if (QMenu* menu = createContextMenu(event->pos()))
        menu->popup(event->globalPos());
}

// Drops
// ---------------------------------------------------------------------------------------------------------

void TerminalView::filesDropped(const QList<QUrl>&) {}

// Does nothing by default. The point is a fraction of the view's size, from 0 to 1 on each axis,
// not pixels.
void TerminalView::textDropped(const QString&, QPointF) {}

void TerminalView::dragEnterEvent(QDragEnterEvent* event) {
    const QMimeData* mime = event->mimeData();
    if (!localFiles(mime).isEmpty() || (mime && mime->hasText())) {
        // A copy, whatever the source proposes, so that the source does not remove its original as
        // it might after a move.
        event->setDropAction(Qt::CopyAction);
        event->accept();
    } else {
        event->ignore();
    }
}

// Qt sends moves only after the enter event was accepted, so the data is not checked again.
void TerminalView::dragMoveEvent(QDragMoveEvent* event) {
    event->setDropAction(Qt::CopyAction);
    event->accept();
}

void TerminalView::dropEvent(QDropEvent* event) {
    const QMimeData* mime = event->mimeData();
    const QList<QUrl> files = localFiles(mime);
    // Files come first, because a drag of files often carries their names as text too.
    if (!files.isEmpty()) {
        filesDropped(files);
        event->setDropAction(Qt::CopyAction);
        event->accept();
        return;
    }
    const QString text = mime && mime->hasText() ? mime->text() : QString();
    if (text.isEmpty()) {
        event->ignore();
        return;
    }
    const QPointF position = event->position();
    // At x = 200 in a view 800 wide this is 0.25; a view with no width gives the middle.
    const double x = width() > 0 ? position.x() / width() : 0.5;
    const double y = height() > 0 ? position.y() / height() : 0.5;
    textDropped(text, QPointF(std::clamp(x, 0.0, 1.0), std::clamp(y, 0.0, 1.0)));
    event->setDropAction(Qt::CopyAction);
    event->accept();
}

} // namespace ravlen
