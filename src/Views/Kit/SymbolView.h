#pragma once
// One icon as a widget, in a given colour and size.

#include <QColor>
#include <QWidget>

#include <string>

namespace ravlen {

class SymbolView : public QWidget {
    Q_OBJECT

public:
    explicit SymbolView(QWidget* parent = nullptr);

    void setSymbol(const std::string& symbol);
    void setColour(const QColor& colour);
    void setPointSize(double points);

    const std::string& symbol() const { return symbol_; }
    QColor colour() const { return colour_; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::string symbol_;
    QColor colour_;
    double points_ = 12;
};

} // namespace ravlen
