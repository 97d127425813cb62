#pragma once
// A one-line plain-text label that gives up the middle of its text, as "…", when it is too narrow.

#include "Views/Kit/ElidedLabel.h"

namespace ravlen {

class MiddleElidedLabel : public ElidedLabel {
public:
    explicit MiddleElidedLabel(QWidget* parent = nullptr) : ElidedLabel(Qt::ElideMiddle, parent) {}
};

} // namespace ravlen
