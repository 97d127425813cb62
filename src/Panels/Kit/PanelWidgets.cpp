/*
 * Builds the panels' common widgets with their fonts, margins and behaviour already set. The
 * builders return objects without a parent, so the caller must place them in a layout or under a
 * parent that then owns them.
 */
#include "Panels/Kit/PanelWidgets.h"

#include "Views/Kit/Fonts.h"
#include "Views/Kit/IconButton.h"
#include "Views/Kit/PlainText.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>

namespace ravlen {

QLabel* plainLabel(double points, QFont::Weight weight) {
    auto* label = new QLabel;
    label->setTextFormat(Qt::PlainText);
    label->setFont(Fonts::system(points, weight));
    return label;
}

// The text is read as UTF-8 and converted first, so that both sides are compared as QString.
void setShownText(QLabel& label, const std::string& text) {
    const QString shown = QString::fromStdString(text);
    if (label.text() != shown)
        label.setText(shown);
}

IconButton* panelIconButton(const char* symbol, const QString& help, double iconSize) {
    auto* button = new IconButton;
    button->setSymbol(symbol);
    button->setHelp(help);
    button->setIconSize(iconSize);
    button->setTipAlignment(Qt::AlignBottom);
    return button;
}

QPushButton* smallButton(const char* title) {
    auto* button = new QPushButton(PlainText::controlText(QString::fromUtf8(title)));
    button->setFont(Fonts::system(11));
    button->setAutoDefault(false);
    return button;
}

QLineEdit* panelFilterField(const char* placeholder) {
    auto* filter = new QLineEdit;
    filter->setPlaceholderText(QString::fromUtf8(placeholder));
    filter->setFont(Fonts::system(11));
    return filter;
}

QHBoxLayout* filterRow(QLineEdit* filter, std::initializer_list<QPushButton*> buttons) {
    auto* row = new QHBoxLayout;
    row->setContentsMargins(10, 10, 10, 10);
    // The stretch factor gives the filter all the spare width, while the buttons keep their own
    // and follow in the order of the list.
    row->addWidget(filter, 1);
    for (QPushButton* button : buttons)
        row->addWidget(button);
    return row;
}

QScrollArea* panelScrollArea(const QString& objectName, QWidget* content) {
    auto* area = new QScrollArea;
    area->setObjectName(objectName);
    area->setFrameShape(QFrame::NoFrame);
    // The content is resized along with the viewport. As the horizontal bar is off, content with a
    // minimum width above the viewport's is cut off at the side.
    area->setWidgetResizable(true);
    area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The area takes ownership of the content and deletes it along with itself.
    area->setWidget(content);
    area->viewport()->setAutoFillBackground(false);
    return area;
}

} // namespace ravlen
