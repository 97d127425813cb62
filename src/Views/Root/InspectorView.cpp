/*
 * Wraps a panel made by the installed factory, gives the container an accessible name and keeps
 * the panel stretched over its whole area.
 */
#include "Views/Root/InspectorView.h"

namespace ravlen {

namespace {
InspectorView::Factory& installedFactory() {
    static InspectorView::Factory factory;
    return factory;
}
} // namespace

void InspectorView::setFactory(Factory factory) {
    installedFactory() = std::move(factory);
}

InspectorView::InspectorView(InspectorKind kind, WindowState& state, AppModel& model, QWidget* parent)
    : QWidget(parent), kind_(kind) {
    const std::string_view name = caseText(kind);
    setAccessibleName(QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size())));
    // The factory is asked only here, so a view built before setFactory() stays empty, as does one
    // whose factory returns null.
    if (installedFactory()) {
        panel_ = installedFactory()(kind, state, model);
        if (panel_ != nullptr) {
            panel_->setParent(this);
            panel_->show();
        }
    }
}

void InspectorView::resizeEvent(QResizeEvent*) {
    if (panel_ != nullptr) {
        panel_->setGeometry(rect());
    }
}

} // namespace ravlen
