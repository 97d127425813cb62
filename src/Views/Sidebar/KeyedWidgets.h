#pragma once
// Keeps a run of widgets in a box layout in step with a list of keys: a widget per key, made when its
// key appears, kept (with its hover, focus and animations) while the key stays, moved when the order
// changes and removed when the key goes.

#include <QBoxLayout>
#include <QWidget>

#include <map>
#include <set>
#include <vector>

namespace ravlen {

template <class Key, class Widget, class Make>
void syncKeyedWidgets(QBoxLayout& layout, int firstIndex, std::map<Key, Widget*>& widgets,
                      const std::vector<Key>& keys, Make make) {
    // Looked up in a set: a fleet window lists thousands of panes.
    const std::set<Key> kept(keys.begin(), keys.end());
    for (auto entry = widgets.begin(); entry != widgets.end();) {
        if (!kept.contains(entry->first)) {
            layout.removeWidget(entry->second);
            entry->second->hide();
            // It may be the widget whose click led here: it goes once that event is over.
            entry->second->deleteLater();
            entry = widgets.erase(entry);
        } else {
            ++entry;
        }
    }
    for (std::size_t index = 0; index < keys.size(); ++index) {
        Widget*& widget = widgets[keys[index]];
        const bool made = widget == nullptr;
        if (made)
            widget = make(keys[index]);
        const int position = firstIndex + static_cast<int>(index);
        QLayoutItem* item = layout.itemAt(position);
        if (item == nullptr || item->widget() != widget) {
            // A widget just made is in no layout yet: looking for it would walk all the others.
            if (!made)
                layout.removeWidget(widget);
            layout.insertWidget(position, widget);
        }
        if (widget->isHidden())
            widget->show();
    }
}

} // namespace ravlen
