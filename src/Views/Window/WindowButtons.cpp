/*
 * Lays out the window's own buttons in a row and reports clicks as signals; acting on them is the
 * window's part. The whole row shares one opacity effect, which a single animation drives.
 * visible_ holds the state last asked for, and the end of a fade consults it before hiding the
 * widget.
 */
#include "Views/Window/WindowButtons.h"

#include "Views/Kit/IconButton.h"

#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QVariantAnimation>

namespace ravlen {

namespace {
constexpr double iconPoints = 12;

IconButton* makeButton(QWidget* parent, Scheduler* scheduler, const char* symbol, const QString& help) {
    auto* button = new IconButton(parent, scheduler);
    button->setSymbol(symbol);
    button->setHelp(help);
    button->setIconSize(iconPoints);
    // The buttons sit at the window's right end, so their tips are aligned to the right.
    button->setTipAlignment(Qt::AlignBottom | Qt::AlignRight);
    return button;
}
} // namespace

WindowButtons::WindowButtons(QWidget& window, Scheduler* scheduler) : ChromeWidget(&window), window_(window) {
    row_ = new QHBoxLayout(this);
    row_->setContentsMargins(0, 0, 0, 0);
    row_->setSpacing(2);
    minimise_ = makeButton(this, scheduler, "window.minimize", QStringLiteral("Minimise"));
    maximise_ = makeButton(this, scheduler, "window.maximize", QStringLiteral("Maximise"));
    close_ = makeButton(this, scheduler, "xmark", QStringLiteral("Close"));
    for (IconButton* button : {minimise_, maximise_, close_}) {
        row_->addWidget(button);
    }
    connect(minimise_, &IconButton::triggered, this, &WindowButtons::minimiseRequested);
    connect(maximise_, &IconButton::triggered, this, &WindowButtons::maximiseRequested);
    connect(close_, &IconButton::triggered, this, &WindowButtons::closeRequested);

    effect_ = new QGraphicsOpacityEffect(this);
    effect_->setOpacity(1);
    setGraphicsEffect(effect_);
    animation_ = new QVariantAnimation(this);
    connect(animation_, &QVariantAnimation::valueChanged, this,
            [this](const QVariant& value) { effect_->setOpacity(value.toDouble()); });
    connect(animation_, &QVariantAnimation::finished, this, [this] {
        // Reads the latest wish, not the one the fade began with, so a block that is wanted again
        // stays shown.
        if (!visible_) {
            hide();
        }
    });
    adjustSize();
}

// The widget becomes a child of this block, and the one it replaces is deleted from the event
// loop. The block resizes itself but keeps its position; the window's next layout aligns it to the
// right again.
void WindowButtons::setMenuButton(QWidget* button) {
    if (menuButton_ != nullptr) {
        row_->removeWidget(menuButton_);
        menuButton_->deleteLater();
    }
    menuButton_ = button;
    if (button != nullptr) {
        button->setParent(this);
        row_->insertWidget(0, button);
    }
    adjustSize();
}

double WindowButtons::opacity() const {
    return effect_->opacity();
}

void WindowButtons::fade(bool visible) {
    visible_ = visible;
    if (visible) {
        // A hidden widget isn't painted, so it has to be shown before its opacity rises.
        show();
    }
    animation_->stop();
    if (chrome().motion.reduced) {
        // No animation runs here, so its finished handler won't hide the block; setVisible does
        // that directly.
        effect_->setOpacity(visible ? 1.0 : 0.0);
        setVisible(visible);
        return;
    }
    const MotionCurve curve = Animations::easeOut(chrome().motion, fadeSeconds);
    // Starting from the present opacity avoids a jump when a fade is reversed: one that had fallen
    // to 0.4 climbs from 0.4 to 1.
    animation_->setStartValue(effect_->opacity());
    animation_->setEndValue(visible ? 1.0 : 0.0);
    animation_->setEasingCurve(curve.curve);
    animation_->setDuration(curve.durationMs);
    animation_->start();
}

void WindowButtons::chromeChanged() {
    // The menu button is left out: its palette and chrome aren't set here.
    for (IconButton* button : {minimise_, maximise_, close_}) {
        button->setThemePalette(themePalette());
        button->setChrome(chrome());
    }
}

void WindowButtons::windowStateChanged() {
    // Read from the window itself, so call this after its state has changed.
    const bool maximised = window_.isMaximized();
    maximise_->setSymbol(maximised ? "window.restore" : "window.maximize");
    maximise_->setHelp(maximised ? QStringLiteral("Restore") : QStringLiteral("Maximise"));
}

} // namespace ravlen
