#pragma once
// The inspector container of one panel kind. The panels live in a higher module, which installs a
// factory; until then the container is empty.

#include "AppCore/WindowState.h"

#include <QWidget>

#include <functional>

namespace ravlen {

class AppModel;
class WindowState;

class InspectorView : public QWidget {
    Q_OBJECT

public:
    using Factory = std::function<QWidget*(InspectorKind kind, WindowState& state, AppModel& model)>;

    InspectorView(InspectorKind kind, WindowState& state, AppModel& model, QWidget* parent = nullptr);
    InspectorKind kind() const { return kind_; }

    // Installed once at start-up by the module that has the panels.
    static void setFactory(Factory factory);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    InspectorKind kind_;
    QWidget* panel_ = nullptr;
};

} // namespace ravlen
