#pragma once
// The rounded search field that floats above the status bar: it edits the window's search query and
// its two switches, steps through the focused pane's matches through the model, and lists in one menu
// how many matches every open pane holds. The query, the switches and the result line belong to the
// window state, so a bar that closes and opens again shows them unchanged; nothing is searched until
// the user types, toggles or steps.

#include "Views/Kit/ChromeWidget.h"

class QLineEdit;
class QLabel;
class QMenu;
class QToolButton;

namespace ravlen {

class AppModel;
class IconButton;
class WindowState;

class SearchBarView : public ChromeWidget {
    Q_OBJECT

public:
    static constexpr int rowHeight = 34;
    static constexpr int margin = 6;

    SearchBarView(WindowState& state, AppModel& model, QWidget* parent = nullptr);

    QLineEdit* queryField() const { return field_; }
    QLabel* summaryLabel() const { return summary_; }
    QToolButton* caseSwitch() const { return caseSwitch_; }
    QToolButton* patternSwitch() const { return patternSwitch_; }
    IconButton* previousButton() const { return previous_; }
    IconButton* nextButton() const { return next_; }
    IconButton* closeButton() const { return close_; }
    QToolButton* countsButton() const { return counts_; }
    // Fills the counts menu as opening it does.
    QMenu* buildCountsMenu();

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void chromeChanged() override;

private:
    void sync();
    void searchForward();
    void close();
    int bottomMargin() const;
    QRect cardRect() const;

    WindowState& state_;
    AppModel& model_;
    QWidget* row_ = nullptr;
    QLineEdit* field_ = nullptr;
    QLabel* summary_ = nullptr;
    QToolButton* caseSwitch_ = nullptr;
    QToolButton* patternSwitch_ = nullptr;
    IconButton* previous_ = nullptr;
    IconButton* next_ = nullptr;
    QToolButton* counts_ = nullptr;
    QMenu* countsMenu_ = nullptr;
    IconButton* close_ = nullptr;
};

} // namespace ravlen
