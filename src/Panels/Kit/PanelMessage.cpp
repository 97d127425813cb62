/*
 * Shows a wrapped text at the top of the room it is given, in the palette's secondary text colour.
 */
#include "Panels/Kit/PanelMessage.h"

#include "Views/Kit/Fonts.h"

#include <QLabel>
#include <QVBoxLayout>

namespace ravlen {

PanelMessage::PanelMessage(QWidget* parent) : QWidget(parent), label_(new QLabel) {
    label_->setTextFormat(Qt::PlainText);
    label_->setWordWrap(true);
    // The leading edge is the left one in left-to-right layouts and the right one in right-to-left
    // layouts.
    label_->setAlignment(Qt::AlignLeading | Qt::AlignTop);
    label_->setFont(Fonts::system(12));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(12, 12, 12, 12);
    layout->addWidget(label_);
    // The stretch takes up the spare height, which keeps the label at the top.
    layout->addStretch(1);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
}

void PanelMessage::setText(const QString& text) {
    if (label_->text() != text)
        label_->setText(text);
}

QString PanelMessage::text() const {
    return label_->text();
}

void PanelMessage::setThemePalette(const WindowColours& palette) {
    QPalette colours = label_->palette();
    colours.setColor(QPalette::WindowText, palette.secondaryText());
    label_->setPalette(colours);
}

} // namespace ravlen
