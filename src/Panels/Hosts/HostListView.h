#pragma once
// The hosts panel's list: each group's heading, then its hosts' rows, in a WindowedList that makes
// widgets only for what is in view, so a list of a hundred thousand hosts costs what a screenful does.
// The panel shows each host in its row (the rows are handed from host to host as the list scrolls).

#include "Panels/Hosts/HostList.h"
#include "Views/Kit/WindowedList.h"

#include <QColor>

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

class QLabel;
class QWidget;

namespace ravlen {

class HostRow;

class HostListView {
public:
    using MakeRow = std::function<HostRow*()>;
    using ShowHost = std::function<void(HostRow& row, const SSHHostProfile& host)>;

    // The list's widget is made with `parent`; `placeholder` shows in it while there are no groups.
    HostListView(MakeRow makeRow, ShowHost showHost, QWidget* placeholder, QWidget* parent);

    using Groups = std::shared_ptr<const std::vector<HostList::Group>>;
    // The heights the list's items take, to lay them on another thread.
    struct Sizes {
        int heading = 0;
        int row = 0;
        int topMargin = 0;
    };

    WindowedList* widget() const { return list_; }
    Sizes sizes() const;
    // The items of the groups laid out, on any thread: a list of millions takes a while.
    static WindowedList::Laid lay(const std::vector<HostList::Group>& groups, Sizes sizes);
    void setGroups(Groups groups);
    // Shows groups laid by lay(), and gives back the items before for the caller to free.
    WindowedList::Laid setGroups(Groups groups, WindowedList::Laid laid);
    // Shows the hosts in view again: what they show changed (sessions, marks, colours), not the list.
    void refill();
    void setHeadingColour(const QColor& colour);

    // What is in view, in order.
    std::vector<QLabel*> headings() const;
    std::vector<HostRow*> rows() const;
    // Scrolls the host's row into view and gives it; none for a host not listed.
    HostRow* reveal(const Uuid& id);

private:
    enum Kind { heading, row };
    static constexpr int rowGap = 3;
    static constexpr int groupGap = 12;

    void fill(QWidget& widget, std::size_t item) const;
    // The group of an item, and the host within it (none for the group's heading).
    std::pair<std::size_t, std::optional<std::size_t>> locate(std::size_t item) const;

    ShowHost showHost_;
    WindowedList* list_ = nullptr;
    Groups groups_;
    std::vector<std::size_t> groupStarts_; // the item of each group's heading
    QColor headingColour_;
    int headingHeight_ = 0;
    int rowHeight_ = 0;
};

} // namespace ravlen
