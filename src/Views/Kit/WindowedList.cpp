#include "Views/Kit/WindowedList.h"

#include <QApplication>
#include <QResizeEvent>
#include <QScrollBar>
#include <QSignalBlocker>

#include <algorithm>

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
    setItems(std::move(items_));
}

void WindowedList::setPlaceholder(QWidget* placeholder) {
    delete placeholder_;
    placeholder_ = placeholder;
    if (placeholder_)
        placeholder_->setParent(viewport());
    updateRange();
    place(false);
}

void WindowedList::setItems(std::vector<Item> items) {
    items_ = std::move(items);
    tops_.resize(items_.size());
    int top = margins_.top();
    for (std::size_t index = 0; index < items_.size(); ++index) {
        if (index > 0)
            top += items_[index].gapAbove;
        tops_[index] = top;
        top += items_[index].height;
    }
    updateRange();
    place(true);
    if (heightFollowsItems_)
        updateGeometry();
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
    if (items_.empty()) {
        const int placeholder = placeholder_ ? placeholder_->sizeHint().height() : 0;
        return margins_.top() + placeholder + margins_.bottom();
    }
    return tops_.back() + items_.back().height + margins_.bottom();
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
        placeholder_->setVisible(items_.empty());
        placeholder_->setGeometry(margins_.left(), margins_.top() - top, width,
                                  placeholder_->sizeHint().height());
    }

    // The first item whose bottom is below the top of the view.
    std::size_t first =
        static_cast<std::size_t>(std::upper_bound(tops_.begin(), tops_.end(), top) - tops_.begin());
    first = first == 0 ? 0 : first - 1;
    while (first < items_.size() && tops_[first] + items_[first].height <= top)
        ++first;

    std::vector<Shown> previous = std::move(shown_);
    shown_.clear();
    std::vector<bool> kept(previous.size(), false);
    for (std::size_t index = first; index < items_.size() && tops_[index] < bottom; ++index) {
        const Item& item = items_[index];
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
        widget->setGeometry(margins_.left(), tops_[index] - top, width, item.height);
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
    if (item >= items_.size())
        return nullptr;
    QScrollBar* bar = verticalScrollBar();
    const int top = tops_[item];
    const int bottom = top + items_[item].height;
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
        while (next ? index + 1 < items_.size() : index > 0) {
            index = next ? index + 1 : index - 1;
            if (items_[index].kind != kind)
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
