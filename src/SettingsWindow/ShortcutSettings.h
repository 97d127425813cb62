#pragma once
// The Shortcuts page: every action of the catalogue under its menu, with the chord in force, a field
// to type a new one (taken on Return when it parses and no other action uses it) and a button back to
// the built-in chord. What is typed stays a draft until it is taken; only typing makes a draft.

#include "AppCore/AppAction.h"

#include <QWidget>

#include <map>
#include <vector>

class QLabel;
class QLineEdit;
class QPushButton;
class QVBoxLayout;

namespace ravlen {

class AppState;
class SettingsBinder;

class ShortcutSettings final : public QWidget {
    Q_OBJECT

public:
    explicit ShortcutSettings(AppState& state, QWidget* parent = nullptr);

    // Takes the action's draft as its chord, or says why not.
    void apply(AppAction action);
    // Back to the built-in chord (or none); the draft goes too.
    void reset(AppAction action);

    QString message() const;
    QLineEdit* field(AppAction action) const { return rows_.at(action).field; }
    QLabel* chordLabel(AppAction action) const { return rows_.at(action).chord; }
    QPushButton* resetButton(AppAction action) const { return rows_.at(action).reset; }
    // The list: a header label per menu, each followed by the rows of its actions.
    QWidget* list() const { return list_; }

    // The chord label is at least this wide, so the longest chord text shows whole.
    static constexpr const char* widestChord = "Ctrl+Alt+Shift+Super+Left";

private:
    struct Row {
        QLabel* chord = nullptr;
        QLineEdit* field = nullptr;
        QPushButton* reset = nullptr;
    };

    void addRow(QVBoxLayout* section, AppAction action);
    void syncRow(AppAction action, const Row& row, const AppSettings& settings);
    void setBinding(AppAction action, std::optional<KeyChord> chord);

    AppState& state_;
    SettingsBinder* binder_;
    QLabel* message_;
    QWidget* list_;
    std::map<AppAction, Row> rows_;
    std::map<AppAction, QString> drafts_;
};

} // namespace ravlen
