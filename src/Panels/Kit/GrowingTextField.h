#pragma once
// A wrapping plain-text field that grows with its text between a smallest and a largest number of lines
// and scrolls beyond that. It takes no typed line break: Return and Enter go on to the widget around it
// (a sheet's default button), and Tab moves the focus.

#include <QPlainTextEdit>

namespace ravlen {

class GrowingTextField final : public QPlainTextEdit {
    Q_OBJECT

public:
    GrowingTextField(int minimumLines, int maximumLines, QWidget* parent = nullptr);

    // The lines the text takes at the current width.
    int lineCount() const;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void fitHeight();

    int minimumLines_;
    int maximumLines_;
};

} // namespace ravlen
