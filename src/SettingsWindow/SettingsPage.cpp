/*
 * Lays out a page as one resizable column inside a scroll area and builds the rows that go into
 * it. The column ends in a stretch, and sections and other widgets are inserted just before it, so
 * they stay packed at the top in the order they were added. The row builders are static and work
 * on whatever layout they are given. Widgets are made without a parent and get one through the
 * layout or the scroll area that takes them.
 */
#include "SettingsWindow/SettingsPage.h"

#include "Views/Kit/PlainText.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace ravlen {

namespace {

constexpr int captionPixelSize = 11;
const QColor orange(255, 149, 0);

QLabel* captionLabel(const QString& text) {
    auto* label = new QLabel(text);
    // Markup in the text is shown as typed instead of being interpreted.
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    QFont font = label->font();
    font.setPixelSize(captionPixelSize);
    label->setFont(font);
    return label;
}

} // namespace

SettingsPage::SettingsPage(QWidget* parent) : QScrollArea(parent) {
    setWidgetResizable(true);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* content = new QWidget;
    column_ = new QVBoxLayout(content);
    column_->setContentsMargins(20, 16, 20, 16);
    column_->setSpacing(14);
    // This stretch must stay the last item: `addSection` and `addToColumn` insert at count() - 1,
    // which is 0 for an empty column.
    column_->addStretch(1);
    setWidget(content);
}

QVBoxLayout* SettingsPage::addSection(const QString& header) {
    auto* group = new QGroupBox(header);
    auto* rows = new QVBoxLayout(group);
    rows->setSpacing(8);
    column_->insertWidget(column_->count() - 1, group);
    return rows;
}

void SettingsPage::addToColumn(QWidget* widget) {
    column_->insertWidget(column_->count() - 1, widget);
}

QCheckBox* SettingsPage::addToggle(QVBoxLayout* section, const QString& text) {
    auto* box = new QCheckBox(PlainText::controlText(text));
    section->addWidget(box);
    return box;
}

QLabel* SettingsPage::addNote(QVBoxLayout* section, const QString& text) {
    QLabel* note = captionLabel(text);
    // A role, unlike a fixed colour, follows later changes of the palette.
    note->setForegroundRole(QPalette::PlaceholderText);
    section->addWidget(note);
    return note;
}

QLabel* SettingsPage::addMessage(QVBoxLayout* section) {
    QLabel* message = captionLabel(QString());
    QPalette palette = message->palette();
    palette.setColor(QPalette::WindowText, orange);
    message->setPalette(palette);
    // An empty label would still take up a row and its spacing.
    message->hide();
    section->addWidget(message);
    return message;
}

void SettingsPage::showMessage(QLabel* message, const QString& text) {
    message->setText(text);
    message->setVisible(!text.isEmpty());
}

void SettingsPage::addLabelledRow(QVBoxLayout* section, const QString& label, QWidget* control) {
    auto* row = new QHBoxLayout;
    auto* text = new QLabel(label);
    text->setTextFormat(Qt::PlainText);
    row->addWidget(text);
    row->addWidget(control, 1);
    section->addLayout(row);
}

} // namespace ravlen
