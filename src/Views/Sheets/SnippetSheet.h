#pragma once
// Fills in a snippet's placeholders and shows the command with every value quoted for the shell. The
// command goes to the target pane's prompt unrun ("Insert at Prompt", Return) or to the command
// confirmation ("Review & Run…", on the next turn). A snippet deleted meanwhile says so and goes.

// Qt's headers first: moc fails to parse <compare> (through the identifiers) when it comes before them.
#include <QWidget>

#include "AppCore/SheetKind.h"
#include "Views/Sheets/SheetView.h"

#include <map>
#include <optional>
#include <string>

class QLineEdit;

namespace ravlen {

class AppModel;
class WindowState;
struct Snippet;

class SnippetSheet final : public SheetView {
    Q_OBJECT

public:
    static constexpr int width = 520;

    SnippetSheet(SnippetRun run, WindowState& state, AppModel& model, QWidget* parent = nullptr);
    int contentWidth() const override { return width; }
    void refresh() override;

    // The command as it stands with the values typed so far; empty once the snippet is gone.
    std::string command() const;
    QLineEdit* field(const std::string& variable) const;
    QLabel* rendered() const { return rendered_; }

private:
    const Snippet* snippet() const;
    void build(const Snippet& snippet);
    void showMissing();
    void render();

    SnippetRun run_;
    WindowState& state_;
    AppModel& model_;
    std::map<std::string, std::string> values_;
    std::map<std::string, QLineEdit*> fields_;
    QLabel* rendered_ = nullptr;
    bool missing_ = false;
};

} // namespace ravlen
