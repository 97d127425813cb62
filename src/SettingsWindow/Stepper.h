#pragma once
// A stepper: a label and "−" and "+" buttons. It holds no value: it asks its owner for a step and
// shows whatever label the owner gives it, so a stored value outside its range is never clamped.

#include <QWidget>

class QLabel;
class QToolButton;

namespace ravlen {

class Stepper final : public QWidget {
    Q_OBJECT

public:
    explicit Stepper(QWidget* parent = nullptr);

    void setLabel(const QString& text);
    QString label() const;
    QToolButton* downButton() const { return down_; }
    QToolButton* upButton() const { return up_; }

signals:
    void stepRequested(bool up);

private:
    QLabel* label_;
    QToolButton* down_;
    QToolButton* up_;
};

} // namespace ravlen
