#include "SettingsWindow/WheelGuard.h"

#include <QAbstractScrollArea>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QSlider>
#include <QWheelEvent>

namespace ravlen::WheelGuard {

namespace {

const char* const guardedProperty = "ravlenWheelGuarded";

// Hands a wheel that reaches an unfocused control to the scroll area around it. It is handed on
// explicitly rather than left to propagate, since Qt propagates only the wheel events that come from
// the window system.
class UnfocusedWheelFilter final : public QObject {
public:
    explicit UnfocusedWheelFilter(QWidget& control) : QObject(&control), control_(control) {}

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched != &control_ || event->type() != QEvent::Wheel || control_.hasFocus())
            return false;
        if (QAbstractScrollArea* area = enclosingScrollArea())
            QCoreApplication::sendEvent(area->viewport(), event);
        else
            event->ignore();
        return true;
    }

private:
    QAbstractScrollArea* enclosingScrollArea() const {
        for (QWidget* parent = control_.parentWidget(); parent != nullptr; parent = parent->parentWidget()) {
            if (auto* area = qobject_cast<QAbstractScrollArea*>(parent))
                return area;
        }
        return nullptr;
    }

    QWidget& control_;
};

} // namespace

void protect(QWidget& control) {
    if (control.property(guardedProperty).toBool())
        return;
    control.setProperty(guardedProperty, true);
    // With the wheel focus policy the wheel would first give the control the focus and then change it.
    if ((control.focusPolicy() & Qt::WheelFocus) == Qt::WheelFocus)
        control.setFocusPolicy(Qt::StrongFocus);
    control.installEventFilter(new UnfocusedWheelFilter(control));
}

void protectValueControls(QWidget& root) {
    for (QComboBox* picker : root.findChildren<QComboBox*>())
        protect(*picker);
    for (QSlider* slider : root.findChildren<QSlider*>())
        protect(*slider);
    for (QAbstractSpinBox* spin : root.findChildren<QAbstractSpinBox*>())
        protect(*spin);
}

} // namespace ravlen::WheelGuard
