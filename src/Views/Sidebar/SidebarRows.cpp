/*
 * Turns mouse presses into one `clicked` signal and puts content and colours into the two kinds of
 * row. Content arrives through `setContent()`, colours through `chromeChanged()`, and neither
 * needs the other to have run first. `SessionRow` remembers its last content and skips the work
 * when the same comes again, so its widgets must change only together with `content_`.
 */
#include "Views/Sidebar/SidebarRows.h"

#include "Views/Kit/Fonts.h"
#include "Views/Kit/MiddleElidedLabel.h"
#include "Views/Kit/PlainText.h"
#include "Views/Kit/StatusDot.h"
#include "Views/Kit/SymbolView.h"
#include "Views/Sidebar/SidebarTexts.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>

namespace ravlen {

namespace {

QHBoxLayout* rowLayout(QWidget* row) {
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(8, 4, 8, 4);
    layout->setSpacing(7);
    return layout;
}

} // namespace

// A click leaves the keyboard where it was, for instance in a terminal.
ClickableRow::ClickableRow(QWidget* parent) : HoverRow(parent) {
    setFocusPolicy(Qt::NoFocus);
}

// Accepting the left press makes this row receive the matching release. Other buttons are left
// unaccepted and go on to the parent.
void ClickableRow::mousePressEvent(QMouseEvent* event) {
    event->setAccepted(event->button() == Qt::LeftButton);
}

void ClickableRow::mouseReleaseEvent(QMouseEvent* event) {
    // A press dragged off the row and released outside it does not count as a click.
    if (event->button() != Qt::LeftButton || !rect().contains(event->position().toPoint())) {
        event->ignore();
        return;
    }
    event->accept();
    // Last, so the row does nothing more after the slots have run.
    emit clicked();
}

SidebarRow::SidebarRow(QWidget* parent) : ClickableRow(parent) {
    QHBoxLayout* layout = rowLayout(this);
    icon_ = new SymbolView(this);
    icon_->setPointSize(11);
    icon_->setFixedWidth(16);
    title_ = new QLabel(this);
    title_->setTextFormat(Qt::PlainText);
    title_->setFont(Fonts::system(12));
    layout->addWidget(icon_);
    layout->addWidget(title_);
    layout->addStretch(1);
    setAccessibleDescription(QString());
}

void SidebarRow::setContent(const std::string& icon, const QString& title, const QString& help) {
    icon_->setSymbol(icon);
    title_->setText(title);
    setToolTip(PlainText::toolTip(help));
    setAccessibleName(title);
    setAccessibleDescription(help);
}

QString SidebarRow::title() const {
    return title_->text();
}

// The base runs after the row's own parts have their colours.
void SidebarRow::chromeChanged() {
    icon_->setColour(themePalette().secondaryText());
    setTextColour(*title_, themePalette().primary());
    HoverRow::chromeChanged();
}

SessionRow::SessionRow(QWidget* parent) : ClickableRow(parent) {
    QHBoxLayout* layout = rowLayout(this);
    dot_ = new StatusDot(this);
    title_ = new MiddleElidedLabel(this);
    title_->setFont(Fonts::system(12));
    program_ = new QLabel(this);
    program_->setTextFormat(Qt::PlainText);
    program_->setFont(Fonts::system(10));
    // Matches the default `content_`, which has no program: a first content equal to it returns
    // early from `setContent()` and leaves the label as it is here.
    program_->hide();
    layout->addWidget(dot_);
    layout->addWidget(title_, 1);
    layout->addSpacing(2);
    layout->addWidget(program_);
}

void SessionRow::setContent(const Content& content, const WindowColours& dotPalette, bool pulsePlayed) {
    // Set before the comparison because the palette is not part of `Content`: a pane's new accent
    // must reach the dot even when all else is equal. `pulsePlayed` is not compared either, so on
    // its own it changes nothing.
    dot_->setThemePalette(dotPalette);
    if (content == content_)
        return;
    content_ = content;
    dot_->setActivity(content.activity);
    dot_->setPulse(content.pulse, pulsePlayed);
    title_->setFont(Fonts::system(12, content.selected ? QFont::Medium : QFont::Normal));
    title_->setFullText(content.title);
    program_->setText(content.program.value_or(QString()));
    program_->setVisible(content.program.has_value());
    setSelected(content.selected);
    setAccessibleName(SidebarTexts::sessionAccessibleName(content.title, content.activity));
}

QString SessionRow::programText() const {
    return content_.program.value_or(QString());
}

void SessionRow::chromeChanged() {
    setTextColour(*title_, themePalette().primary());
    setTextColour(*program_, themePalette().secondaryText());
    // The dot gets the chrome only; its palette is the pane's and comes with `setContent()`.
    dot_->setChrome(chrome());
    HoverRow::chromeChanged();
}

} // namespace ravlen
