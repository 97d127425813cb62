#pragma once
// A row that lights up under the pointer and stays lit while selected: the rows of lists and menus of
// the chrome put their content inside one.

#include "Views/Kit/ChromeWidget.h"

class QVariantAnimation;

namespace ravlen {

// The fill behind a row: selected beats hovered; high-contrast themes select more strongly.
QColor hoverRowFill(const WindowColours& palette, bool selected, bool hovering);

class HoverRow : public ChromeWidget {
    Q_OBJECT

public:
    explicit HoverRow(QWidget* parent = nullptr);

    bool isSelected() const { return selected_; }
    bool isHovering() const { return hovering_; }
    void setSelected(bool selected);
    // The fill the row shows once its animation has settled.
    QColor targetFill() const { return hoverRowFill(themePalette(), selected_, hovering_); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    void animateTo(const QColor& fill);

    bool selected_ = false;
    bool hovering_ = false;
    QColor fill_ = Qt::transparent;
    QVariantAnimation* animation_ = nullptr;
};

} // namespace ravlen
