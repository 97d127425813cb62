#pragma once
// Draws a widget (the pane's header) inside an outline with antialiased edges, so the square strip
// follows the card's rounded top corners whatever widget fills the slot.

#include <QGraphicsEffect>
#include <QPainterPath>

namespace ravlen {

class CornerClipEffect final : public QGraphicsEffect {
    Q_OBJECT

public:
    explicit CornerClipEffect(QObject* parent = nullptr) : QGraphicsEffect(parent) {}

    // In the widget's own coordinates.
    void setShape(const QPainterPath& shape);
    const QPainterPath& shape() const { return shape_; }

protected:
    void draw(QPainter* painter) override;

private:
    QPainterPath shape_;
};

} // namespace ravlen
