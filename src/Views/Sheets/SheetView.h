#pragma once
// The base of every sheet: the keys a sheet owns and the pieces sheets are made of. Escape runs the
// cancel button. Return and Enter act on the button that holds the keyboard, and elsewhere run the
// default button the sheet names, only while it is enabled; a sheet that names none ignores them. No
// button is ever Qt's auto-default. Space presses the button with the keyboard; Tab cycles among the
// sheet's own controls. Texts from outside are always plain text.

#include "Views/Kit/WindowColours.h"

#include <QWidget>

#include <initializer_list>
#include <string>

class QLabel;
class QPushButton;
class QHBoxLayout;
class QScrollArea;

namespace ravlen {

class SheetView : public QWidget {
    Q_OBJECT

public:
    explicit SheetView(QWidget* parent = nullptr);

    // The width the sheet fixes for its content; 0 takes the host's minimum.
    virtual int contentWidth() const { return 0; }
    // Reads the window and the model again; what was typed stays.
    virtual void refresh() {}
    // The control that takes the keyboard when the sheet shows.
    virtual QWidget* firstControl() const;

    QPushButton* cancelButton() const { return cancelButton_; }
    QPushButton* defaultButton() const { return defaultButton_; }
    void setThemePalette(const WindowColours& palette);

    // Pieces. Every label is plain text and follows the palette by its tone.
    enum class Tone { primary, secondary, error };
    QLabel* label(const std::string& text, double points, Tone tone = Tone::primary, bool bold = false);
    QLabel* headline(const std::string& text, Tone tone = Tone::primary);
    // A headline with its icon before it; the label is returned.
    QLabel* headlineWithIcon(const std::string& symbol, const std::string& text, Tone tone, QWidget** row);
    // A selectable monospaced text on a faint rounded field, scrolling between the two heights.
    QScrollArea* monospaceField(const std::string& text, int minimumHeight, int maximumHeight,
                                const QString& accessibleName, QLabel** content = nullptr);
    QPushButton* button(const std::string& title);
    // Flexible space, then the buttons in order; the first is the cancel button.
    QHBoxLayout* buttonRow(QPushButton* cancel, std::initializer_list<QPushButton*> others,
                           QPushButton* defaultButton);
    void setTone(QWidget& widget, Tone tone);
    // Before the sheet deletes its buttons.
    void forgetButtons() { cancelButton_ = defaultButton_ = nullptr; }

protected:
    void keyPressEvent(QKeyEvent* event) override;
    bool focusNextPrevChild(bool next) override;

private:
    void returnPressed();
    void applyTones();

    QPushButton* cancelButton_ = nullptr;
    QPushButton* defaultButton_ = nullptr;
    WindowColours palette_;
    bool paletteSet_ = false;
};

} // namespace ravlen
