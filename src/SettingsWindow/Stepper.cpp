/*
 * Lays out a label and two buttons in one row and turns each click into stepRequested, false for
 * down and true for up; the label keeps its text through a click until setLabel is called.
 */
#include "SettingsWindow/Stepper.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>

namespace ravlen {

Stepper::Stepper(QWidget* parent)
    : QWidget(parent), label_(new QLabel(this)), down_(new QToolButton(this)), up_(new QToolButton(this)) {
    // Keeps a text with markup characters, such as "<b>", from being shown as rich text.
    label_->setTextFormat(Qt::PlainText);
    down_->setText(QStringLiteral("\u2212"));
    up_->setText(QStringLiteral("+"));
    down_->setAccessibleName(QStringLiteral("Decrement"));
    up_->setAccessibleName(QStringLiteral("Increment"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(label_, 1);
    row->addWidget(down_);
    row->addWidget(up_);
    connect(down_, &QToolButton::clicked, this, [this] { emit stepRequested(false); });
    connect(up_, &QToolButton::clicked, this, [this] { emit stepRequested(true); });
}

void Stepper::setLabel(const QString& text) {
    label_->setText(text);
}

QString Stepper::label() const {
    return label_->text();
}

} // namespace ravlen
