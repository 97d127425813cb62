#pragma once
// Edits one key chord as text. The chord changes only when Return is pressed on a text that is a
// chord; leaving the field changes nothing. Beside the text: the chord in force in its symbolic form,
// and a warning while the last text committed was not a chord. The text is refilled from the chord
// each time the field is shown.

#include "SettingsModel/KeyChord.h"

#include <QWidget>

#include <functional>

class QLabel;
class QLineEdit;

namespace ravlen {

class ChordField final : public QWidget {
    Q_OBJECT

public:
    using Read = std::function<KeyChord()>;
    using Write = std::function<void(const KeyChord&)>;

    ChordField(Read read, Write write, QWidget* parent = nullptr);

    // Parses the text ("alt" and "opt" alike); a chord is written (also when it equals the current
    // one) and shown in its typed text, anything else only shows the warning.
    void commit();
    // Follows a chord changed elsewhere: the symbolic label only; the text stays until next shown.
    void refreshSymbol();

    bool invalid() const { return invalid_; }
    QLineEdit* edit() const { return edit_; }
    QLabel* symbolLabel() const { return symbol_; }
    QLabel* warning() const { return warning_; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    Read read_;
    Write write_;
    bool invalid_ = false;
    QLineEdit* edit_;
    QLabel* symbol_;
    QLabel* warning_;
};

} // namespace ravlen
