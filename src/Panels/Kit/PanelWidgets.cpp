#include "Panels/Kit/PanelWidgets.h"

#include "Views/Kit/Fonts.h"
#include "Views/Kit/IconButton.h"

#include <QLabel>
#include <QPushButton>
#include <QScrollArea>

namespace ravlen {

QLabel* plainLabel(double points, QFont::Weight weight) {
    auto* label = new QLabel;
    label->setTextFormat(Qt::PlainText);
    label->setFont(Fonts::system(points, weight));
    return label;
}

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
    auto* button = new QPushButton(QString::fromUtf8(title));
    button->setFont(Fonts::system(11));
    button->setAutoDefault(false);
    return button;
}

QScrollArea* panelScrollArea(const QString& objectName, QWidget* content) {
    auto* area = new QScrollArea;
    area->setObjectName(objectName);
    area->setFrameShape(QFrame::NoFrame);
    area->setWidgetResizable(true);
    area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    area->setWidget(content);
    area->viewport()->setAutoFillBackground(false);
    return area;
}

} // namespace ravlen
