/*
 * Handles the button's state, pointer input and tips; its look is computed and painted separately
 * from the same fields. Entering starts the hover animation and, with the rich tip on, a delayed
 * task that shows the tip. Leaving, pressing or hiding the button cancels that task and fades out
 * a visible tip. The tip is a child of the window, created on first use and then reused, so the
 * button has to place, restyle and delete it itself.
 */
#include "Views/Kit/IconButton.h"

#include "TerminalCore/Scheduler.h"
#include "Views/Kit/PlainText.h"
#include "Views/Kit/RichTip.h"

#include <QEnterEvent>
#include <QGraphicsOpacityEffect>
#include <QMouseEvent>
#include <QVariantAnimation>

#include <algorithm>
#include <chrono>

namespace ravlen {

namespace {
constexpr double tipDrop = 32;
constexpr double tipEntryOffset = 4;
} // namespace

// Horizontal and vertical anchors are chosen separately, centred when no flag is given, and the
// drop is added last. A button at (100, 10) sized 26 by 24 with an 80 by 20 capsule, aligned
// bottom and centre, gives x = 113 - 40 = 73 and y = 34 - 20 + 32 = 46, which is 12 below the
// button.
QRectF richTipCapsuleRect(const QRectF& button, const QSizeF& capsule, Qt::Alignment alignment) {
    double x = button.center().x() - capsule.width() / 2;
    if (alignment & Qt::AlignLeft) {
        x = button.left();
    } else if (alignment & Qt::AlignRight) {
        x = button.right() - capsule.width();
    }
    double y = button.center().y() - capsule.height() / 2;
    if (alignment & Qt::AlignTop) {
        y = button.top();
    } else if (alignment & Qt::AlignBottom) {
        y = button.bottom() - capsule.height();
    }
    return QRectF(QPointF(x, y + tipDrop), capsule);
}

// A scheduler passed in is kept by reference, so it must outlive the button; null selects the
// system one.
IconButton::IconButton(QWidget* parent, Scheduler* scheduler)
    : ChromeWidget(parent), scheduler_(scheduler != nullptr ? *scheduler : Scheduler::system()) {
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setFocusPolicy(Qt::NoFocus);
    setAttribute(Qt::WA_Hover);
    setCursor(Qt::ArrowCursor);

    hoverAnimation_ = new QVariantAnimation(this);
    connect(hoverAnimation_, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        hoverProgress_ = value.toDouble();
        update();
    });
}

IconButton::~IconButton() {
    // The window owns the tip and would keep it after the button is gone. If the window deleted it
    // first, the QPointer is already null and this does nothing.
    delete tip_.data();
}

void IconButton::setSymbol(const std::string& symbol) {
    if (symbol == symbol_) {
        return;
    }
    symbol_ = symbol;
    update();
}

void IconButton::setHelp(const QString& help) {
    help_ = help;
    setAccessibleName(help);
    refreshToolTip();
    if (tip_) {
        tip_->setContent(help_, shortcut_);
    }
}

void IconButton::setShortcut(const QString& shortcut) {
    shortcut_ = shortcut;
    refreshToolTip();
    if (tip_) {
        tip_->setContent(help_, shortcut_);
    }
}

void IconButton::setOpacity(double opacity) {
    // Clamping comes before the comparison, so 1.5 on a fully opaque button counts as no change.
    opacity = std::clamp(opacity, 0.0, 1.0);
    if (opacity == opacity_) {
        return;
    }
    opacity_ = opacity;
    update();
}

void IconButton::setTint(std::optional<QColor> tint) {
    if (tint == tint_) {
        return;
    }
    tint_ = tint;
    update();
}

void IconButton::setIconSize(double points) {
    if (points == iconSize_) {
        return;
    }
    iconSize_ = points;
    updateGeometry();
    update();
}

// Turning it on under a resting pointer shows nothing yet, as only the next enter event schedules
// a tip.
void IconButton::setRichTip(bool richTip) {
    richTip_ = richTip;
    if (!richTip) {
        cancelTip();
        hideTip();
    }
    refreshToolTip();
}

void IconButton::setTipAlignment(Qt::Alignment alignment) {
    // Read when a tip is placed, so a tip already on screen stays where it is until it is shown
    // again.
    tipAlignment_ = alignment;
}

void IconButton::setActive(bool active) {
    if (active == active_) {
        return;
    }
    active_ = active;
    update();
}

void IconButton::refreshToolTip() {
    // With the rich tip on, the system tooltip stays empty so only one tip ever shows.
    QString text;
    if (!richTip_) {
        text = shortcut_.isEmpty() ? help_ : help_ + QStringLiteral("  ") + shortcut_;
    }
    setToolTip(PlainText::toolTip(text));
}

void IconButton::chromeChanged() {
    if (tip_) {
        tip_->setThemePalette(themePalette());
    }
    update();
}

void IconButton::enterEvent(QEnterEvent* event) {
    ChromeWidget::enterEvent(event);
    setHovering(true);
    scheduleTip();
}

void IconButton::leaveEvent(QEvent* event) {
    ChromeWidget::leaveEvent(event);
    setHovering(false);
    cancelTip();
    hideTip();
}

void IconButton::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        ChromeWidget::mousePressEvent(event);
        return;
    }
    pressed_ = true;
    // Once pressed, the button shows no tip again until the pointer leaves and comes back.
    cancelTip();
    hideTip();
    event->accept();
}

void IconButton::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || !pressed_) {
        ChromeWidget::mouseReleaseEvent(event);
        return;
    }
    pressed_ = false;
    event->accept();
    // A release outside the button ends the press without triggering. The signal is sent last,
    // with pressed_ already cleared, so a slot sees a button at rest.
    if (rect().contains(event->position().toPoint())) {
        emit triggered();
    }
}

void IconButton::hideEvent(QHideEvent* event) {
    ChromeWidget::hideEvent(event);
    cancelTip();
    // The tip lives in the window, not in the button, so it would outlast a button that went away.
    hideTip();
}

void IconButton::setHovering(bool hovering) {
    if (hovering == hovering_) {
        return;
    }
    hovering_ = hovering;
    Animations::run(*hoverAnimation_, hoverProgress_, hovering ? 1.0 : 0.0,
                    Animations::animation(chrome().motion, MotionSpec::snappy));
}

// A scheduled task is not withdrawn; it is outdated by its number. From 0, the first enter makes 2
// pending, leaving clears it and counts to 3, and the next enter makes 5 pending. The first task
// then wakes with 2, finds 5 and does nothing, so a quick return waits the full delay again.
void IconButton::scheduleTip() {
    if (!richTip_) {
        return;
    }
    cancelTip();
    const std::uint64_t generation = ++tipGeneration_;
    pendingTip_ = generation;
    const auto delay = std::chrono::milliseconds(static_cast<int>(MotionSpec::tooltipDelay * 1000));
    scheduler_.schedule(delay, this, [this, generation] {
        if (pendingTip_ != generation) {
            return;
        }
        pendingTip_.reset();
        if (hovering_) {
            showTip();
        }
    });
}

void IconButton::cancelTip() {
    pendingTip_.reset();
    ++tipGeneration_;
}

void IconButton::showTip() {
    // A button that is its own window has no surrounding widget to hold the tip.
    if (tipVisible_ || window() == this) {
        return;
    }
    tipVisible_ = true;
    if (!tip_) {
        tip_ = new RichTip(window());
    }
    tip_->setThemePalette(themePalette());
    tip_->setContent(help_, shortcut_);
    // Must come before animateTip, which takes the tip's position at that moment as its resting
    // place.
    placeTip();
    tip_->show();
    tip_->raise();
    animateTip(true);
}

void IconButton::hideTip() {
    if (!tipVisible_) {
        return;
    }
    // Turns false as the fade starts, not when it ends: the finished handler reads it to decide
    // whether to hide the widget.
    tipVisible_ = false;
    animateTip(false);
}

void IconButton::placeTip() {
    const QRectF button(mapTo(window(), QPoint(0, 0)), QSizeF(size()));
    const QRectF capsule = richTipCapsuleRect(button, tip_->capsuleRect().size(), tipAlignment_);
    // The capsule sits inside a larger or offset tip widget, so its own offset is subtracted to
    // make the capsule, not the widget, land on the computed point.
    tip_->move((capsule.topLeft() - tip_->capsuleRect().topLeft()).toPoint());
}

void IconButton::animateTip(bool showing) {
    if (!tip_) {
        return;
    }
    auto* effect = qobject_cast<QGraphicsOpacityEffect*>(tip_->graphicsEffect());
    if (effect == nullptr) {
        effect = new QGraphicsOpacityEffect(tip_);
        effect->setOpacity(0);
        tip_->setGraphicsEffect(effect);
    }
    if (tipAnimation_ == nullptr) {
        tipAnimation_ = new QVariantAnimation(this);
    }
    // One animation serves both directions. The old handlers have to go first, or they would keep
    // running beside the new ones with an outdated position and direction.
    tipAnimation_->stop();
    tipAnimation_->disconnect();
    const MotionCurve motion = Animations::easeOut(chrome().motion, MotionSpec::fadeDuration);
    const QPoint restingPosition = tip_->pos();
    const bool moves = !chrome().motion.reduced;
    QPointer<RichTip> tip = tip_;
    // Using the tip as context drops the handler when the tip is destroyed, which also protects
    // the raw effect pointer, as the effect belongs to the tip.
    connect(tipAnimation_, &QVariantAnimation::valueChanged, tip_,
            [tip, effect, restingPosition, moves, showing](const QVariant& value) {
                const double progress = value.toDouble();
                effect->setOpacity(progress);
                if (moves && showing) {
                    // The tip slides down into place: at progress 0.25 it is 3 pixels above its
                    // resting position, at 1 it is there.
                    tip->move(restingPosition - QPoint(0, static_cast<int>((1 - progress) * tipEntryOffset)));
                }
            });
    connect(tipAnimation_, &QVariantAnimation::finished, tip_, [this, tip, restingPosition] {
        if (!tip) {
            return;
        }
        tip->move(restingPosition);
        if (!tipVisible_) {
            tip->hide();
        }
    });
    // Starting from the present opacity lets a tip that is called back during its fade-out
    // brighten again without a flash.
    Animations::run(*tipAnimation_, effect->opacity(), showing ? 1.0 : 0.0, motion);
}

} // namespace ravlen
