/*
 * Supplies the accessibility object of a tab item: a button whose selected state is read from the
 * item each time it is asked for.
 */
#include "Views/TabBar/TabItemAccessibility.h"

#include "Views/TabBar/TabItemView.h"

#include <QAccessibleWidget>

namespace ravlen {

namespace {

class TabItemAccessible final : public QAccessibleWidget {
public:
    explicit TabItemAccessible(TabItemView* item) : QAccessibleWidget(item, QAccessible::Button) {}

    QAccessible::State state() const override {
        QAccessible::State state = QAccessibleWidget::state();
        state.selectable = true;
        state.selected = static_cast<const TabItemView*>(widget())->isSelected();
        return state;
    }
};

// Null for any other object leaves it to the other factories Qt knows.
QAccessibleInterface* tabItemFactory(const QString&, QObject* object) {
    if (auto* item = qobject_cast<TabItemView*>(object)) {
        return new TabItemAccessible(item);
    }
    return nullptr;
}

} // namespace

void installTabItemAccessibility() {
    // A static local is initialised once, so every later call passes without installing the
    // factory again.
    static const bool installed = [] {
        QAccessible::installFactory(&tabItemFactory);
        return true;
    }();
    (void)installed;
}

} // namespace ravlen
