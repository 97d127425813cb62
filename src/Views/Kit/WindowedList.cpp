#include "Views/Kit/WindowedList.h"

#include <QApplication>
#include <QResizeEvent>
#include <QScrollBar>
#include <QSignalBlocker>

#include <algorithm>
#include <utility>

namespace ravlen {

WindowedList::WindowedList(Make make, Fill fill, QWidget* parent)
    : QAbstractScrollArea(parent), make_(std::move(make)), fill_(std::move(fill)) {
    setFrameShape(QFrame::NoFrame);
    // As a scroll area's: the items take their colours from the window's roles, not from an editor's base.
    viewport()->setBackgroundRole(QPalette::NoRole);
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
    updateRange();
    place(false);
}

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
    Laid previous = std::exchange(laid_, std::move(laid));
    updateRange();
    place(true);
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
    bar->setRange(0, std::max(0, contentHeight() - visible));
}

void WindowedList::resizeEvent(QResizeEvent* event) {
    QAbstractScrollArea::resizeEvent(event);
    updateRange();
    place(false);
}

void WindowedList::scrollContentsBy(int, int) {
    // The widgets are placed again rather than the viewport's pixels moved.
    place(false);
}

QWidget* WindowedList::widgetFor(int kind) {
    auto& spare = spare_[kind];
    if (!spare.empty()) {
        QWidget* widget = spare.back();
        spare.pop_back();
        return widget;
    }
    QWidget* widget = make_(kind);
    widget->setParent(viewport());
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
    first = first == 0 ? 0 : first - 1;
    while (first < laid_.items.size() && laid_.tops[first] + laid_.items[first].height <= top)
        ++first;

    std::vector<Shown> previous = std::move(shown_);
    shown_.clear();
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

bool WindowedList::focusNextPrevChild(bool next) {
    const Shown* focused = focusedItem();
    if (focused) {
        // The next item of the same kind, in view or not.
        const int kind = focused->kind;
        std::size_t index = focused->item;
        while (next ? index + 1 < laid_.items.size() : index > 0) {
            index = next ? index + 1 : index - 1;
            if (laid_.items[index].kind != kind)
                continue;
            if (QWidget* widget = reveal(index)) {
                widget->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
                return true;
            }
            break;
        }
    }
    return QAbstractScrollArea::focusNextPrevChild(next);
}

} // namespace ravlen
