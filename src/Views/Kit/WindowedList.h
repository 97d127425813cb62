#pragma once
// A scrolling list that makes widgets only for the items in view and hands them on to other items as it
// scrolls, so its cost follows what it shows, not how many items it holds: a list of 100,000 hosts keeps a
// few dozen widgets. Each item has a kind (a heading, a row), a height and a gap above it; the owner makes
// the widget of a kind and fills one for an item. An item shown before and after an update (the same key)
// keeps its widget, so a widget under the pointer or holding the focus stays with what it showed.

#include <QAbstractScrollArea>
#include <QMargins>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <utility>
#include <vector>

namespace ravlen {

class WindowedList final : public QAbstractScrollArea {
    Q_OBJECT

public:
    struct Item {
        int kind = 0;
        int height = 0;
        int gapAbove = 0;      // none above the first item, whatever it says
        std::uint64_t key = 0; // what the item stands for, across updates
    };
    // A new widget of a kind, owned by the list from then on.
    using Make = std::function<QWidget*(int kind)>;
    // Shows the item of that index in a widget of its kind.
    using Fill = std::function<void(QWidget& widget, std::size_t item)>;

    WindowedList(Make make, Fill fill, QWidget* parent = nullptr);

    // Space around the items: at the sides, above the first and below the last.
    void setMargins(QMargins margins);
    // Shown at the top, inside the margins, while there are no items; owned by the list.
    void setPlaceholder(QWidget* placeholder);
    // Items with where each begins: what setItems() works out on the GUI thread, made on any thread for a
    // list of millions (`topMargin` as setMargins() gives it).
    struct Laid {
        std::vector<Item> items;
        std::vector<int> tops;
        int topMargin = 0;
    };
    static Laid lay(std::vector<Item> items, int topMargin);
    // Replaces the items and fills the shown widgets again; the scroll position stays where it can.
    void setItems(std::vector<Item> items);
    // The same with the items laid already; gives back the items before, for the caller to free where it
    // likes. Laid for another top margin, they are laid again here.
    Laid setLaidItems(Laid laid);
    // Fills the shown widgets again: what they show changed, the items did not.
    void refill();
    std::size_t count() const { return laid_.items.size(); }
    // Asks for the height of all the items (within the maximum height), for a list that should not
    // scroll while it has room; otherwise the list asks for what any scroll area does.
    void setHeightFollowsItems(bool follows);
    QSize sizeHint() const override;

    // The items in view, in order, with their widgets.
    std::vector<std::pair<std::size_t, QWidget*>> shown() const;
    // Scrolls the item into view (as little as it can) and gives its widget.
    QWidget* reveal(std::size_t item);

    // The keyboard as in a list of the desktop's: the list is one stop of the focus chain (the items'
    // widgets take no focus of their own) with a current item, the first one when it gets the focus
    // without one, drawn with the focus ring. Up, Down, Page Up, Page Down, Home and End move it, scrolling
    // it into view; Space activates it; a click on an item makes it current. Off by default.
    void setKeyboardNavigation(bool on);
    std::optional<std::size_t> currentItem() const { return current_; }
    void setCurrentItem(std::size_t item);

signals:
    // Space on the current item.
    void activated(std::size_t item);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    // Tab and Backtab go on to the items out of view, scrolling them in, before they leave the list.
    bool focusNextPrevChild(bool next) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Shown {
        std::size_t item = 0;
        QWidget* widget = nullptr;
        int kind = 0;
        std::uint64_t key = 0;
    };

    void updateRange();
    // Gives the items in view their widgets, filling those that show another item (all with `refillAll`).
    void place(bool refillAll);
    QWidget* widgetFor(int kind);
    // The shown item whose widget holds the focus, if any.
    const Shown* focusedItem() const;
    int contentHeight() const;
    // The item `pages` viewport heights below (above, when negative) the current one, within the list.
    std::size_t itemPagesAway(std::size_t from, int pages) const;

    Make make_;
    Fill fill_;
    QMargins margins_;
    QWidget* placeholder_ = nullptr;
    bool heightFollowsItems_ = false;
    Laid laid_; // the items, and where each begins from the top of the content
    std::vector<Shown> shown_;
    std::map<int, std::vector<QWidget*>> spare_; // hidden widgets by kind, to be handed to items coming in
    bool keyboardNavigation_ = false;
    std::optional<std::size_t> current_;
};

} // namespace ravlen
