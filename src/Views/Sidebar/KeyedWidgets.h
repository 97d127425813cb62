#pragma once
// Keeps a run of widgets in a box layout in step with a list of keys: a widget per key, made when its
// key appears, kept (with its hover, focus and animations) while the key stays, moved when the order
// changes and removed when the key goes.

#include <QBoxLayout>
#include <QWidget>

#include <algorithm>
#include <map>
#include <vector>

namespace ravlen {

template <class Key, class Widget, class Make>
void syncKeyedWidgets(QBoxLayout& layout, int firstIndex, std::map<Key, Widget*>& widgets,
                      const std::vector<Key>& keys, Make make) {
    for (auto entry = widgets.begin(); entry != widgets.end();) {
        if (std::find(keys.begin(), keys.end(), entry->first) == keys.end()) {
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
        if (widget == nullptr)
            widget = make(keys[index]);
        const int position = firstIndex + static_cast<int>(index);
        QLayoutItem* item = layout.itemAt(position);
        if (item == nullptr || item->widget() != widget) {
            layout.removeWidget(widget);
            layout.insertWidget(position, widget);
        }
        widget->show();
    }
}

} // namespace ravlen
