#pragma once
// A unified diff in a small rounded box: one monospaced, unwrapped row per line, coloured by how the line
// begins, scrolling both ways, at most 280 pixels high, selectable. Setting the same text again leaves the
// scroll position and the selection alone.

#include "Views/Kit/WindowColours.h"

#include <QWidget>

#include <string>

class QPlainTextEdit;

namespace ravlen {

class DiffTextView : public QWidget {
    Q_OBJECT

public:
    static constexpr int maximumHeight = 280;
    static constexpr int padding = 6;
    static constexpr double cornerRadius = 6;

    explicit DiffTextView(QWidget* parent = nullptr);

    void setDiff(const std::string& text, const WindowColours& palette);

    QPlainTextEdit* editor() const { return editor_; }
    int rowCount() const;
    // The row as shown: characters that would start a new row in the editor are replaced.
    QString rowText(int row) const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void fitHeight();

    QPlainTextEdit* editor_;
    std::string text_;
    WindowColours palette_;
    bool filled_ = false;
};

} // namespace ravlen
