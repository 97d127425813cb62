/*
 * Turns typed text into a key chord and hands it to the owner through two callbacks, keeping no
 * chord of its own. Return leads to commit, which parses, writes and then normalises the text; the
 * symbol beside it is read back through the read callback each time.
 */
#include "SettingsWindow/ChordField.h"

#include "Views/Kit/Symbols.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>

namespace ravlen {

namespace {

constexpr int textWidth = 150;
constexpr double symbolPixelSize = 12;
const QColor orange(255, 149, 0);

} // namespace

ChordField::ChordField(Read read, Write write, QWidget* parent)
    : QWidget(parent), read_(std::move(read)), write_(std::move(write)), edit_(new QLineEdit(this)),
      symbol_(new QLabel(this)), warning_(new QLabel(this)) {
    edit_->setFixedWidth(textWidth);
    edit_->setPlaceholderText(QStringLiteral("ctrl+shift+p"));
    symbol_->setTextFormat(Qt::PlainText);
    symbol_->setForegroundRole(QPalette::PlaceholderText);
    QFont font = symbol_->font();
    font.setPixelSize(int(symbolPixelSize));
    symbol_->setFont(font);
    warning_->setPixmap(Symbols::pixmap("exclamationmark.triangle", orange, 14, devicePixelRatioF()));
    warning_->setToolTip(QStringLiteral("Not a valid shortcut"));
    warning_->hide();

    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(6);
    row->addWidget(edit_);
    row->addWidget(symbol_);
    row->addWidget(warning_);
    row->addStretch(1);

    connect(edit_, &QLineEdit::returnPressed, this, [this] { commit(); });
    // Calls read_ already during construction, so the owner must pass a callback that works by
    // then.
    refreshSymbol();
}

void ChordField::commit() {
    // For example, "alt+ctrl+K" parses to key "k" with modifiers 4 | 8 = 12, and the field then
    // shows "ctrl+alt+k". Rejected text stays as typed, ready for correction.
    const auto chord = KeyChord::parse(edit_->text().toStdString());
    if (!chord) {
        invalid_ = true;
        warning_->show();
        return;
    }
    // Must come before refreshSymbol, which reads the owner's chord and would otherwise show the
    // old one.
    write_(*chord);
    invalid_ = false;
    warning_->hide();
    edit_->setText(QString::fromStdString(chord->typedText()));
    refreshSymbol();
}

void ChordField::refreshSymbol() {
    symbol_->setText(QString::fromStdString(read_().symbolic()));
}

void ChordField::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    edit_->setText(QString::fromStdString(read_().typedText()));
    refreshSymbol();
}

} // namespace ravlen
