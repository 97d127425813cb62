#pragma once
// Every command the application runs for the user passes here first: the command, where it runs, what
// the risk analysis found, and the consent the rules demand (a typed phrase for the risky ones). It runs
// nothing itself: approval closes the sheet and hands the approved command to the caller; Escape and
// "Cancel" call the caller's cancellation and close. Return never runs the command. A refused phrase is
// said so under the field until the phrase typed matches.

// Qt's headers first: moc fails to parse <compare> (through the identifiers) when it comes before them.
#include <QWidget>

#include "AppCore/SheetKind.h"
#include "Views/Sheets/SheetView.h"

class QLineEdit;

namespace ravlen {

class AppModel;
class WindowState;

class CommandConfirmSheet final : public SheetView {
    Q_OBJECT

public:
    static constexpr int width = 540;

    CommandConfirmSheet(CommandConfirmation confirmation, WindowState& state, AppModel& model,
                        QWidget* parent = nullptr);
    int contentWidth() const override { return width; }
    QWidget* firstControl() const override;

    QPushButton* runButton() const { return run_; }
    // Null unless the consent rules demand a typed phrase.
    QLineEdit* phraseField() const { return phrase_; }
    QLabel* riskLabel() const { return risk_; }
    QLabel* errorLabel() const { return error_; }
    QLabel* title() const { return title_; }
    const std::string& symbol() const { return symbol_; }

private:
    CommandConfirmation confirmation_;
    QPushButton* run_ = nullptr;
    QLineEdit* phrase_ = nullptr;
    QLabel* risk_ = nullptr;
    QLabel* error_ = nullptr;
    QLabel* title_ = nullptr;
    std::string symbol_;
};

} // namespace ravlen
