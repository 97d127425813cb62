/*
 * Shows a long column of items through widgets for only those in view. New items are laid out as
 * ascending tops, the scroll range is set from their total height, and place() then matches
 * widgets to the items in view; scrolling and resizing end in place() too. Widgets that leave the
 * view wait in spare_ until widgetFor() hands them out again. The range must be updated before
 * placing, because place() reads the scroll value that the range may have clamped. With keyboard
 * navigation on, the list itself holds the focus and paints a ring around current_.
 */
#include "Views/Kit/WindowedList.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QResizeEvent>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QStyle>
#include <QStyleOptionFocusRect>

#include <algorithm>
#include <utility>

namespace ravlen {

WindowedList::WindowedList(Make make, Fill fill, QWidget* parent)
    : QAbstractScrollArea(parent), make_(std::move(make)), fill_(std::move(fill)) {
    setFrameShape(QFrame::NoFrame);
    // As a scroll area's: the items take their colours from the window's roles, not from an editor's base.
    viewport()->setBackgroundRole(QPalette::NoRole);
    // place() fits the items to the viewport's width less the side margins, so there is nothing to
    // scroll sideways.
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    verticalScrollBar()->setSingleStep(20);
}

void WindowedList::setMargins(QMargins margins) {
    margins_ = margins;
    setItems(std::move(laid_.items));
}

void WindowedList::setPlaceholder(QWidget* placeholder) {
    delete placeholder_;
    placeholder_ = placeholder;
    if (placeholder_)
        placeholder_->setParent(viewport());
    // An empty list counts the placeholder's height as content, so a new placeholder can change
    // the range.
    updateRange();
    place(false);
}

// Works from its arguments alone and touches no member, which is what lets it run off the GUI
// thread. With a top margin of 4, heights of 20 and 30 and gaps of 8, the tops are 4 and 4 + 20 +
// 8 = 32. Heights and gaps must not be negative: place() and itemPagesAway() search the tops by
// halves and need them ascending.
WindowedList::Laid WindowedList::lay(std::vector<Item> items, int topMargin) {
    Laid laid{std::move(items), {}, topMargin};
    laid.tops.resize(laid.items.size());
    int top = topMargin;
    for (std::size_t index = 0; index < laid.items.size(); ++index) {
        if (index > 0)
            top += laid.items[index].gapAbove;
        laid.tops[index] = top;
        top += laid.items[index].height;
    }
    return laid;
}

void WindowedList::setItems(std::vector<Item> items) {
    setLaidItems(lay(std::move(items), margins_.top()));
}

WindowedList::Laid WindowedList::setLaidItems(Laid laid) {
    if (laid.topMargin != margins_.top())
        laid = lay(std::move(laid.items), margins_.top());
    // The current item stays with what it stands for, or with its place when that went.
    if (current_ && !laid.items.empty()) {
        // The key is read from the old items, so this must come before laid_ is replaced.
        const std::uint64_t key = laid_.items[*current_].key;
        const auto same = std::find_if(laid.items.begin(), laid.items.end(),
                                       [&](const Item& item) { return item.key == key; });
        // When the key is gone the index is kept but held within the new list: current item 7 in a
        // list cut to 5 items becomes 4.
        current_ = same != laid.items.end() ? static_cast<std::size_t>(same - laid.items.begin())
                                            : std::min(*current_, laid.items.size() - 1);
    } else {
        current_.reset();
    }
    Laid previous = std::exchange(laid_, std::move(laid));
    updateRange();
    // Every widget in view is filled again, even one that keeps its item, because the content
    // behind the same key may have changed.
    place(true);
    // The size hint depends on the items here, so the layout has to ask for it again.
    if (heightFollowsItems_)
        updateGeometry();
    return previous;
}

void WindowedList::refill() {
    place(true);
}

void WindowedList::setHeightFollowsItems(bool follows) {
    heightFollowsItems_ = follows;
    updateGeometry();
}

QSize WindowedList::sizeHint() const {
    QSize size = QAbstractScrollArea::sizeHint();
    if (heightFollowsItems_)
        size.setHeight(std::min(maximumHeight(), contentHeight() + 2 * frameWidth()));
    return size;
}

// The full scrollable height, margins included. The last top already holds the top margin and
// every height and gap before it, so no sum over the items is needed.
int WindowedList::contentHeight() const {
    if (laid_.items.empty()) {
        const int placeholder = placeholder_ ? placeholder_->sizeHint().height() : 0;
        return margins_.top() + placeholder + margins_.bottom();
    }
    return laid_.tops.back() + laid_.items.back().height + margins_.bottom();
}

void WindowedList::updateRange() {
    const int visible = viewport()->height();
    QScrollBar* bar = verticalScrollBar();
    bar->setPageStep(std::max(1, visible));
    // A change of range that moves the value scrolls, and placing follows; the caller places anyway.
    const QSignalBlocker quiet(bar);
    // Content of 1000 in a viewport of 300 scrolls from 0 to 700; content that fits gives 0 to 0.
    bar->setRange(0, std::max(0, contentHeight() - visible));
}

void WindowedList::resizeEvent(QResizeEvent* event) {
    QAbstractScrollArea::resizeEvent(event);
    updateRange();
    // The items stay the same, so the widgets only get new geometry, and only the items newly in
    // view are filled.
    place(false);
}

void WindowedList::scrollContentsBy(int, int) {
    // The widgets are placed again rather than the viewport's pixels moved.
    place(false);
}

// Takes a hidden widget of the kind if there is one and makes a new one otherwise. A spare still
// shows its former item, so the caller must fill it.
QWidget* WindowedList::widgetFor(int kind) {
    auto& spare = spare_[kind];
    if (!spare.empty()) {
        QWidget* widget = spare.back();
        spare.pop_back();
        return widget;
    }
    QWidget* widget = make_(kind);
    widget->setParent(viewport());
    // Without focus of their own the widgets leave the list as the one focus stop, and the filter
    // lets the list see presses on them.
    if (keyboardNavigation_) {
        widget->setFocusPolicy(Qt::NoFocus);
        widget->installEventFilter(this);
    }
    return widget;
}

void WindowedList::place(bool refillAll) {
    const int top = verticalScrollBar()->value();
    const int bottom = top + viewport()->height();
    const int width = std::max(0, viewport()->width() - margins_.left() - margins_.right());
    if (placeholder_) {
        placeholder_->setVisible(laid_.items.empty());
        placeholder_->setGeometry(margins_.left(), margins_.top() - top, width,
                                  placeholder_->sizeHint().height());
    }

    // The first item whose bottom is below the top of the view.
    std::size_t first = static_cast<std::size_t>(std::upper_bound(laid_.tops.begin(), laid_.tops.end(), top) -
                                                 laid_.tops.begin());
    // The search gives the first item that begins below the top edge, so the one before it may
    // still reach into view. The loop then passes items that end at or above the edge. With tops
    // 0, 25 and 50, heights of 20 and a scroll value of 22, the search gives 1, the step back
    // gives 0, and the loop returns to 1, as item 0 ends at 20.
    first = first == 0 ? 0 : first - 1;
    while (first < laid_.items.size() && laid_.tops[first] + laid_.items[first].height <= top)
        ++first;

    std::vector<Shown> previous = std::move(shown_);
    shown_.clear();
    // Marks the widgets already claimed, so two items with the same key never share one.
    std::vector<bool> kept(previous.size(), false);
    for (std::size_t index = first; index < laid_.items.size() && laid_.tops[index] < bottom; ++index) {
        const Item& item = laid_.items[index];
        QWidget* widget = nullptr;
        bool sameItem = false;
        // The widgets in view are a few dozen: a look along them is cheaper than any map.
        for (std::size_t at = 0; at < previous.size(); ++at) {
            if (!kept[at] && previous[at].key == item.key && previous[at].kind == item.kind) {
                kept[at] = true;
                widget = previous[at].widget;
                // An item that kept its key but moved to another index is filled again, since the
                // fill callback is given the index.
                sameItem = previous[at].item == index;
                break;
            }
        }
        if (!widget)
            widget = widgetFor(item.kind);
        if (refillAll || !sameItem)
            fill_(*widget, index);
        widget->setGeometry(margins_.left(), laid_.tops[index] - top, width, item.height);
        shown_.push_back({index, widget, item.kind, item.key});
    }
    for (const Shown& shown : shown_)
        shown.widget->show();
    // The ring is painted on the viewport, so it has to be redrawn when the items move.
    if (keyboardNavigation_)
        viewport()->update();

    // What went out of view is kept for what comes in. Focus inside it stays in the list rather than moving
    // on to whatever widget follows in the chain.
    QWidget* focus = QApplication::focusWidget();
    for (std::size_t at = 0; at < previous.size(); ++at) {
        if (kept[at])
            continue;
        QWidget* widget = previous[at].widget;
        if (focus && (widget == focus || widget->isAncestorOf(focus)))
            setFocus(Qt::OtherFocusReason);
        widget->hide();
        // Widgets become spare only after the items in view have theirs, so an item coming in
        // draws on spares from earlier passes.
        spare_[previous[at].kind].push_back(widget);
    }

    // The keyboard walks the widgets that take it in the order they show.
    QWidget* before = nullptr;
    for (const Shown& shown : shown_) {
        if (!(shown.widget->focusPolicy() & Qt::TabFocus))
            continue;
        if (before)
            QWidget::setTabOrder(before, shown.widget);
        before = shown.widget;
    }
}

std::vector<std::pair<std::size_t, QWidget*>> WindowedList::shown() const {
    std::vector<std::pair<std::size_t, QWidget*>> result;
    result.reserve(shown_.size());
    for (const Shown& shown : shown_)
        result.emplace_back(shown.item, shown.widget);
    return result;
}

// An item past the end gives null. Setting the scroll value runs scrollContentsBy() and so place()
// before it returns, so shown_ is up to date for the search below. In a viewport of 100 scrolled
// to 0, an item from 200 to 220 sets the value to 120.
QWidget* WindowedList::reveal(std::size_t item) {
    if (item >= laid_.items.size())
        return nullptr;
    QScrollBar* bar = verticalScrollBar();
    const int top = laid_.tops[item];
    const int bottom = top + laid_.items[item].height;
    if (top < bar->value())
        bar->setValue(top);
    else if (bottom > bar->value() + viewport()->height())
        bar->setValue(bottom - viewport()->height());
    const auto found =
        std::find_if(shown_.begin(), shown_.end(), [&](const Shown& shown) { return shown.item == item; });
    return found == shown_.end() ? nullptr : found->widget;
}

// The pointer leads into shown_ and holds only until the next place().
const WindowedList::Shown* WindowedList::focusedItem() const {
    const QWidget* focus = QApplication::focusWidget();
    if (!focus)
        return nullptr;
    for (const Shown& shown : shown_) {
        if (shown.widget == focus || shown.widget->isAncestorOf(focus))
            return &shown;
    }
    return nullptr;
}

void WindowedList::setKeyboardNavigation(bool on) {
    keyboardNavigation_ = on;
    setFocusPolicy(on ? Qt::StrongFocus : Qt::NoFocus);
    // The widgets made from now on follow; those made before are turned here.
    std::vector<QWidget*> made;
    for (const Shown& shown : shown_)
        made.push_back(shown.widget);
    // Spares are turned too, because widgetFor() hands them out as they are.
    for (const auto& [kind, spare] : spare_)
        made.insert(made.end(), spare.begin(), spare.end());
    for (QWidget* widget : made) {
        widget->setFocusPolicy(on ? Qt::NoFocus : Qt::StrongFocus);
        if (on)
            widget->installEventFilter(this);
        else
            widget->removeEventFilter(this);
    }
}

void WindowedList::setCurrentItem(std::size_t item) {
    if (item >= laid_.items.size())
        return;
    current_ = item;
    reveal(item);
    // reveal() does not scroll when the item is already in view, so the ring needs its own
    // repaint.
    viewport()->update();
}

// A page is the viewport less the height of the item left, and at least 1. With items of 20, no
// gaps or margins and a viewport of 100, a page is 80: from item 10 at 200, one page down aims at
// 280, item 14, and one page up at 120, item 6. `from` must be a valid index.
std::size_t WindowedList::itemPagesAway(std::size_t from, int pages) const {
    const int target =
        laid_.tops[from] + pages * std::max(1, viewport()->height() - laid_.items[from].height);
    // The last item that begins at or above the target, and at least one item on.
    const auto after = std::upper_bound(laid_.tops.begin(), laid_.tops.end(), target);
    std::size_t found =
        after == laid_.tops.begin() ? 0 : static_cast<std::size_t>(after - laid_.tops.begin()) - 1;
    // An item taller than the page could otherwise hold the current item in place; at either end
    // of the list it stays where it is.
    if (pages > 0 && found <= from)
        found = std::min(from + 1, laid_.items.size() - 1);
    if (pages < 0 && found >= from)
        found = from == 0 ? 0 : from - 1;
    return found;
}

void WindowedList::keyPressEvent(QKeyEvent* event) {
    // Keys with a modifier go to the base class; the keypad flag is let through so that the
    // keypad's arrows work.
    if (!keyboardNavigation_ || laid_.items.empty() || event->modifiers() & ~Qt::KeypadModifier) {
        QAbstractScrollArea::keyPressEvent(event);
        return;
    }
    const std::size_t from = current_.value_or(0);
    const std::size_t last = laid_.items.size() - 1;
    std::optional<std::size_t> to;
    switch (event->key()) {
    case Qt::Key_Up:
        to = from == 0 ? 0 : from - 1;
        break;
    case Qt::Key_Down:
        // With no current item, Down goes to the first one rather than past it.
        to = current_ ? std::min(from + 1, last) : 0;
        break;
    case Qt::Key_PageUp:
        to = itemPagesAway(from, -1);
        break;
    case Qt::Key_PageDown:
        to = itemPagesAway(from, 1);
        break;
    case Qt::Key_Home:
        to = 0;
        break;
    case Qt::Key_End:
        to = last;
        break;
    case Qt::Key_Space:
        // The item is current and in view before the signal goes out, even if there was no current
        // item.
        setCurrentItem(from);
        emit activated(from);
        event->accept();
        return;
    default:
        QAbstractScrollArea::keyPressEvent(event);
        return;
    }
    setCurrentItem(*to);
    event->accept();
}

void WindowedList::focusInEvent(QFocusEvent* event) {
    QAbstractScrollArea::focusInEvent(event);
    if (keyboardNavigation_ && !current_ && !laid_.items.empty())
        current_ = 0;
    // The current item may have been scrolled away while the focus was elsewhere.
    if (current_)
        reveal(*current_);
    viewport()->update();
}

void WindowedList::focusOutEvent(QFocusEvent* event) {
    QAbstractScrollArea::focusOutEvent(event);
    // paintEvent() draws the ring only while the list has the focus, so losing it needs a repaint.
    viewport()->update();
}

void WindowedList::paintEvent(QPaintEvent* event) {
    QAbstractScrollArea::paintEvent(event);
    if (!keyboardNavigation_ || !current_ || !hasFocus() || *current_ >= laid_.items.size())
        return;
    // The ring around the current item, under its widget.
    const int top = laid_.tops[*current_] - verticalScrollBar()->value();
    const QRect ring(margins_.left(), top,
                     std::max(0, viewport()->width() - margins_.left() - margins_.right()),
                     laid_.items[*current_].height);
    QPainter painter(viewport());
    painter.setRenderHint(QPainter::Antialiasing);
    QColor fill = palette().color(QPalette::Highlight);
    fill.setAlphaF(0.18);
    painter.setPen(QPen(palette().color(QPalette::Highlight), 1.5));
    painter.setBrush(fill);
    // Drawn 0.75 inside, half the pen's width of 1.5, so the stroke stays within the item's
    // rectangle.
    painter.drawRoundedRect(QRectF(ring).adjusted(0.75, 0.75, -0.75, -0.75), 4, 4);
}

// Makes a pressed item current and moves the focus to the list. The press then goes on to the base
// filter, as the list does not consume it here.
bool WindowedList::eventFilter(QObject* watched, QEvent* event) {
    if (keyboardNavigation_ && event->type() == QEvent::MouseButtonPress) {
        for (const Shown& shown : shown_) {
            if (shown.widget == watched) {
                current_ = shown.item;
                setFocus(Qt::MouseFocusReason);
                viewport()->update();
                break;
            }
        }
    }
    return QAbstractScrollArea::eventFilter(watched, event);
}

bool WindowedList::focusNextPrevChild(bool next) {
    const Shown* focused = focusedItem();
    if (focused) {
        // The next item of the same kind, in view or not.
        const int kind = focused->kind;
        std::size_t index = focused->item;
        while (next ? index + 1 < laid_.items.size() : index > 0) {
            index = next ? index + 1 : index - 1;
            // Items of other kinds are stepped over, so Tab from one row goes to the next row past
            // any heading between them.
            if (laid_.items[index].kind != kind)
                continue;
            if (QWidget* widget = reveal(index)) {
                widget->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
                return true;
            }
            break;
        }
    }
    // Reached when no item widget has the focus, none of its kind is left in that direction, or
    // the item found got no widget.
    return QAbstractScrollArea::focusNextPrevChild(next);
}

} // namespace ravlen
