#pragma once
// The small widgets every inspector panel builds the same way: labels that show their text literally,
// the panels' icon and text buttons, and the frameless list that scrolls under a panel's header.

#include <QFont>
#include <QString>

#include <initializer_list>
#include <string>

class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QScrollArea;
class QWidget;

namespace ravlen {

class IconButton;

// A plain-text label in the system font.
QLabel* plainLabel(double points, QFont::Weight weight = QFont::Normal);

// Replaces the label's text only when it differs, so an unchanged label keeps its selection and layout.
void setShownText(QLabel& label, const std::string& text);

// An icon button whose tooltip opens below it, as on the panels' rows.
IconButton* panelIconButton(const char* symbol, const QString& help, double iconSize);

// A text button in the panels' small font that never takes Return as a dialog's default.
QPushButton* smallButton(const char* title);

// The filter field over a panel's list, and the row that holds it with the panel's buttons after it.
QLineEdit* panelFilterField(const char* placeholder);
QHBoxLayout* filterRow(QLineEdit* filter, std::initializer_list<QPushButton*> buttons);

// Scrolls `content` vertically without a frame and lets the panel's background show through.
QScrollArea* panelScrollArea(const QString& objectName, QWidget* content);

} // namespace ravlen
