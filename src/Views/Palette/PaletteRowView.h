#pragma once
// One entry of the command palette: its icon on a small plate, the title with the subtitle below, and
// the shortcut as a key cap at the right. The selected row is lit and its icon takes the accent. A click
// anywhere on the row reports it.

#include "AppCore/PaletteItem.h"
#include "DesignSystem/MotionTokens.h"
#include "Views/Kit/WindowColours.h"

#include <QWidget>

class QVariantAnimation;

namespace ravlen {

class KeyCaps;

class PaletteRowView : public QWidget {
    Q_OBJECT

public:
    // Each row takes this height; with the list's spacing of 1, a row adds 37 points.
    static constexpr int rowHeight = 36;

    explicit PaletteRowView(QWidget* parent = nullptr);

    void setContent(const PaletteItem& item);
    // The light comes and goes with the snappy spring, or a short ease-out under reduced motion.
    void setSelected(bool selected);
    void setThemePalette(const WindowColours& palette);
    void setMotion(const Motion& motion) { motion_ = motion; }

    bool isSelected() const { return selected_; }
    // 0 unlit to 1 fully lit.
    double selectionProgress() const { return progress_; }
    const std::string& itemID() const { return id_; }
    QString title() const { return title_; }
    QString subtitle() const { return subtitle_; }
    KeyCaps* shortcutCaps() const { return shortcut_; }
    // The fill behind the row: the foreground at 22 % (high contrast) or 12 % when selected, else none.
    static QColor selectionFill(const WindowColours& palette, bool selected);

signals:
    void clicked();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void placeShortcut();

    WindowColours palette_;
    std::string id_;
    std::string icon_;
    QString title_;
    QString subtitle_;
    bool selected_ = false;
    double progress_ = 0;
    Motion motion_;
    QVariantAnimation* animation_ = nullptr;
    KeyCaps* shortcut_ = nullptr;
};

} // namespace ravlen
