#pragma once
// A proposed command's risk, as a short word in the level's colour on a capsule of that colour at a fifth
// of its strength.

#include "AIAssistant/RiskAssessment.h"
#include "Views/Kit/WindowColours.h"

#include <QLabel>

namespace ravlen {

class RiskBadge : public QLabel {
    Q_OBJECT

public:
    explicit RiskBadge(QWidget* parent = nullptr);

    void setRisk(RiskLevel level, const WindowColours& palette);
    QColor colour() const { return colour_; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor colour_;
};

} // namespace ravlen
