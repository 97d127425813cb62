#pragma once
// The frame of a settings page: a scrolling column of titled sections, with the small texts the
// pages share (notes under controls, an inline message shown only while it is not empty).

#include <QScrollArea>

class QBoxLayout;
class QCheckBox;
class QGroupBox;
class QLabel;
class QVBoxLayout;

namespace ravlen {

class SettingsPage : public QScrollArea {
public:
    explicit SettingsPage(QWidget* parent = nullptr);

    // Rows of a section, also used by the pages that are not a column of sections.
    static QCheckBox* addToggle(QVBoxLayout* section, const QString& text);
    // A caption-size note in the secondary colour.
    static QLabel* addNote(QVBoxLayout* section, const QString& text);
    // A caption-size message in orange, hidden while its text is empty (see `showMessage`).
    static QLabel* addMessage(QVBoxLayout* section);
    static void showMessage(QLabel* message, const QString& text);
    // A label in front of a control on one row.
    static void addLabelledRow(QVBoxLayout* section, const QString& label, QWidget* control);

protected:
    // A new section at the end of the column; its rows go into the returned layout.
    QVBoxLayout* addSection(const QString& header);
    // Any other widget at the end of the column.
    void addToColumn(QWidget* widget);

private:
    QVBoxLayout* column_;
};

} // namespace ravlen
