/*
 * Flattens host groups into one numbered run of items for a WindowedList, and maps item numbers
 * back to a heading or a host. lay() writes a heading item and then its host items for each group,
 * setGroups() records where each group starts, and locate() reverses the numbering for filling,
 * listing and revealing. Both sides must count alike, so a layout handed to setGroups() has to
 * come from lay() on the same groups.
 */
#include "Panels/Hosts/HostListView.h"

#include "Panels/Hosts/HostRow.h"
#include "Views/Kit/Fonts.h"
#include "Views/Kit/TextColour.h"
#include "Views/Kit/WindowedList.h"

#include <QLabel>

#include <algorithm>
#include <functional>
#include <string>

namespace ravlen {
namespace {

const QMargins margins(10, 0, 10, 10);

QLabel* makeHeading() {
    auto* label = new QLabel;
    label->setTextFormat(Qt::PlainText);
    label->setFont(Fonts::system(10, QFont::Bold));
    return label;
}

} // namespace

HostListView::HostListView(MakeRow makeRow, ShowHost showHost, QWidget* placeholder, QWidget* parent)
    : showHost_(std::move(showHost)) {
    {
        // Sample widgets are measured once and destroyed at the end of the block. All headings
        // share one height and all rows another, so lay() needs only numbers and touches no
        // widget.
        const std::unique_ptr<QLabel> heading(makeHeading());
        heading->setText(QStringLiteral("X"));
        headingHeight_ = heading->sizeHint().height();
        rowHeight_ = HostRow().sizeHint().height();
    }
    list_ = new WindowedList(
        [makeRow = std::move(makeRow)](int kind) -> QWidget* {
            // The kind decides the widget's type, and the casts in fill(), headings() and rows()
            // rely on it: a heading item has a QLabel, a row item a HostRow.
            if (kind == heading)
                return makeHeading();
            return makeRow();
        },
        [this](QWidget& widget, std::size_t item) { fill(widget, item); }, parent);
    list_->setMargins(margins);
    list_->setPlaceholder(placeholder);
}

HostListView::Sizes HostListView::sizes() const {
    return {headingHeight_, rowHeight_, margins.top()};
}

WindowedList::Laid HostListView::lay(const std::vector<HostList::Group>& groups, Sizes sizes) {
    std::vector<WindowedList::Item> items;
    // Counted first so that the items are allocated once: groups of 2 and 3 hosts take 3 + 4 = 7
    // items.
    std::size_t count = 0;
    for (const HostList::Group& group : groups)
        count += 1 + group.hosts.size();
    items.reserve(count);
    // Keys tell the rows of one host, and the headings of one group, from update to update.
    const std::hash<std::string> keyHash;
    const std::hash<Uuid> idHash;
    for (const HostList::Group& group : groups) {
        items.push_back({heading, sizes.heading, groupGap, keyHash(group.key)});
        for (const SSHHostProfile& host : group.hosts)
            items.push_back({row, sizes.row, rowGap, idHash(host.id)});
    }
    return WindowedList::lay(std::move(items), sizes.topMargin);
}

void HostListView::setGroups(Groups groups) {
    // Laid out before the next line moves the groups away.
    WindowedList::Laid laid = lay(*groups, sizes());
    setGroups(std::move(groups), std::move(laid));
}

WindowedList::Laid HostListView::setGroups(Groups groups, WindowedList::Laid laid) {
    // The groups and their starts are replaced before the list gets its new items, because fill()
    // reads both to find what an item shows.
    groups_ = std::move(groups);
    groupStarts_.clear();
    std::size_t start = 0;
    for (const HostList::Group& group : *groups_) {
        // Groups of 2 and 3 hosts start at items 0 and 3.
        groupStarts_.push_back(start);
        start += 1 + group.hosts.size();
    }
    return list_->setLaidItems(std::move(laid));
}

void HostListView::refill() {
    list_->refill();
}

void HostListView::setHeadingColour(const QColor& colour) {
    // Kept as well as applied, since only headings in view have a label now; the others take this
    // colour in fill() when they scroll in.
    headingColour_ = colour;
    for (QLabel* label : headings())
        setTextColour(*label, colour);
}

std::pair<std::size_t, std::optional<std::size_t>> HostListView::locate(std::size_t item) const {
    // Finds the last group starting at or before the item. With starts 0 and 3, item 2 is host 1
    // of group 0, and item 3 is the heading of group 1. There must be at least one group: the
    // first start is 0, so the step back by one stays in range. An item past the end is not
    // detected.
    const auto after = std::upper_bound(groupStarts_.begin(), groupStarts_.end(), item);
    const std::size_t group = static_cast<std::size_t>(after - groupStarts_.begin()) - 1;
    const std::size_t start = groupStarts_[group];
    if (item == start)
        return {group, std::nullopt};
    return {group, item - start - 1};
}

void HostListView::fill(QWidget& widget, std::size_t item) const {
    const auto [group, host] = locate(item);
    const HostList::Group& shown = (*groups_)[group];
    if (!host) {
        auto& label = static_cast<QLabel&>(widget);
        const QString text = QString::fromStdString(HostList::heading(shown.key));
        if (label.text() != text)
            label.setText(text);
        setTextColour(label, headingColour_);
        return;
    }
    showHost_(static_cast<HostRow&>(widget), shown.hosts[*host]);
}

std::vector<QLabel*> HostListView::headings() const {
    std::vector<QLabel*> found;
    for (const auto& [item, widget] : list_->shown())
        if (!locate(item).second)
            found.push_back(static_cast<QLabel*>(widget));
    return found;
}

std::vector<HostRow*> HostListView::rows() const {
    std::vector<HostRow*> found;
    for (const auto& [item, widget] : list_->shown())
        if (locate(item).second)
            found.push_back(static_cast<HostRow*>(widget));
    return found;
}

HostRow* HostListView::reveal(const Uuid& id) {
    // No groups are held until the first setGroups().
    if (!groups_)
        return nullptr;
    for (std::size_t group = 0; group < groups_->size(); ++group) {
        const auto& hosts = (*groups_)[group].hosts;
        const auto found = std::find_if(hosts.begin(), hosts.end(),
                                        [&](const SSHHostProfile& host) { return host.id == id; });
        // The extra 1 steps over the heading: the third host of a group starting at item 3 is item
        // 3 + 1 + 2 = 6. That is never a heading, so the cast to HostRow holds.
        if (found != hosts.end())
            return static_cast<HostRow*>(
                list_->reveal(groupStarts_[group] + 1 + static_cast<std::size_t>(found - hosts.begin())));
    }
    return nullptr;
}

} // namespace ravlen
