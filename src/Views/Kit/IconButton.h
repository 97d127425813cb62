#pragma once
// The kit's icon button: a symbol on a rounded hover plate, with either a plain tooltip (help and
// shortcut) or, after the pointer rests on it, a rich tip drawn beside it. Time comes from a
// Scheduler so the tip delay can be tested without waiting.

#include "Views/Kit/ChromeWidget.h"
#include "Views/Kit/RichTip.h"

#include <QPointer>
#include <QString>

#include <cstdint>
#include <optional>
#include <string>

class QVariantAnimation;

namespace ravlen {

class Scheduler;

// What the button looks like in one state, before its hover animation blends two of them.
struct IconButtonLook {
    double plateOpacity = 0; // of the primary colour behind the icon
    double iconScale = 1;
    QColor iconColour;
};
IconButtonLook iconButtonLook(const WindowColours& palette, bool hovering, bool active,
                              const std::optional<QColor>& tint, bool reducedMotion);

// Where the tip's capsule goes: anchored to the button at `alignment`, then 32 points down.
QRectF richTipCapsuleRect(const QRectF& button, const QSizeF& capsule, Qt::Alignment alignment);

class IconButton : public ChromeWidget {
    Q_OBJECT

public:
    explicit IconButton(QWidget* parent = nullptr, Scheduler* scheduler = nullptr);
    ~IconButton() override;

    void setSymbol(const std::string& symbol);
    void setHelp(const QString& help);
    void setShortcut(const QString& shortcut);
    void setTint(std::optional<QColor> tint);
    void setIconSize(double points);
    void setRichTip(bool richTip);
    void setTipAlignment(Qt::Alignment alignment);
    void setActive(bool active);
    // The whole button drawn at this opacity (0 to 1), for views that fade their buttons in and out.
    void setOpacity(double opacity);

    const std::string& symbol() const { return symbol_; }
    QString help() const { return help_; }
    QString shortcut() const { return shortcut_; }
    bool isActive() const { return active_; }
    double opacity() const { return opacity_; }
    bool isHovering() const { return hovering_; }
    bool isTipVisible() const { return tipVisible_; }
    bool hasPendingTip() const { return pendingTip_.has_value(); }
    // The tip widget while one exists (it lives in the button's window, above its siblings).
    RichTip* tip() const { return tip_; }
    IconButtonLook currentLook() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

signals:
    void triggered();

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void chromeChanged() override;

private:
    void setHovering(bool hovering);
    void scheduleTip();
    void cancelTip();
    void showTip();
    void hideTip();
    void placeTip();
    void animateTip(bool showing);
    void refreshToolTip();

    Scheduler& scheduler_;
    std::string symbol_;
    QString help_;
    QString shortcut_;
    std::optional<QColor> tint_;
    double iconSize_ = 12;
    bool richTip_ = false;
    Qt::Alignment tipAlignment_ = Qt::AlignBottom | Qt::AlignHCenter;
    bool active_ = false;
    double opacity_ = 1;
    bool hovering_ = false;
    bool pressed_ = false;
    bool tipVisible_ = false;
    // The generation of the pending tip task; a cancelled task finds a different generation.
    std::optional<std::uint64_t> pendingTip_;
    std::uint64_t tipGeneration_ = 0;
    double hoverProgress_ = 0;
    QVariantAnimation* hoverAnimation_ = nullptr;
    QVariantAnimation* tipAnimation_ = nullptr;
    QPointer<RichTip> tip_;
};

} // namespace ravlen
