/*
 * Turns pointer events on a thin strip into changes of the selected tab's layout and paints a grip
 * on it. A press records the start, moves go through dragBy as steps, and the release of a drag
 * schedules an autosave. Hovering and dragging together decide the grip's opacity in
 * activeMayHaveChanged. Hovering also pushes an application-wide override cursor, which has to be
 * popped exactly once.
 */
#include "Views/Panes/DividerHandleView.h"

#include "AppCore/ActionDoor.h"
#include "AppCore/AppState.h"
#include "AppCore/AppWindows.h"
#include "AppCore/PanePresentation.h"
#include "AppCore/WindowState.h"
#include "Views/Kit/Motion.h"
#include "Views/Kit/WindowColours.h"
#include "Views/Panes/CanvasMetrics.h"

#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QVariantAnimation>

#include <algorithm>
#include <cmath>

namespace ravlen {

namespace {

constexpr double activeGripOpacity = 0.9;
constexpr double gripThickness = 3;
constexpr double gripMaximumLength = 44;
constexpr double gripLengthShare = 0.4;
constexpr double draggedGripScale = 1.15;

} // namespace

DividerHandleView::DividerHandleView(DividerHandle handle, WindowState& state, const AppState& app,
                                     AppWindows& windows, const PanePresentation& shown, ActionDoor& door,
                                     QWidget* parent)
    : QWidget(parent), handle_(std::move(handle)), state_(state), app_(app), windows_(windows), shown_(shown),
      door_(door) {
    setAttribute(Qt::WA_NoSystemBackground);
    setAttribute(Qt::WA_Hover);
    setAccessibleName(QStringLiteral("Pane divider"));
    setAccessibleDescription(QStringLiteral("Drag to resize the panes, double-click to equalize"));
    // Reads the member, since the parameter has been moved from.
    setGeometry(CanvasMetrics::pixelRect(handle_.rect));
    gripAnimation_ = new QVariantAnimation(this);
    connect(gripAnimation_, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        gripOpacity_ = value.toDouble();
        update();
    });
}

DividerHandleView::~DividerHandleView() {
    // The override cursor belongs to the application and would outlive a handle destroyed under
    // the pointer.
    popCursor();
}

// Press and drag state are left alone, so a handle can take its new position in the middle of a
// drag.
void DividerHandleView::setHandle(const DividerHandle& handle) {
    handle_ = handle;
    const QRect geometry = CanvasMetrics::pixelRect(handle_.rect);
    if (geometry != this->geometry()) {
        setGeometry(geometry);
    }
}

void DividerHandleView::popCursor() {
    // Leaving, hiding and destruction all come here. The flag lets only the first restore the
    // cursor; a second restore would take an override pushed by someone else off Qt's stack.
    if (cursorPushed_) {
        cursorPushed_ = false;
        QGuiApplication::restoreOverrideCursor();
    }
}

void DividerHandleView::enterEvent(QEnterEvent* event) {
    QWidget::enterEvent(event);
    if (hovering_) {
        return;
    }
    hovering_ = true;
    if (!cursorPushed_) {
        cursorPushed_ = true;
        // A horizontal split has its panes side by side, so the cursor points left and right.
        QGuiApplication::setOverrideCursor(handle_.axis == SplitAxis::horizontal ? Qt::SplitHCursor
                                                                                 : Qt::SplitVCursor);
    }
    activeMayHaveChanged();
}

void DividerHandleView::leaveEvent(QEvent* event) {
    QWidget::leaveEvent(event);
    if (!hovering_) {
        return;
    }
    hovering_ = false;
    popCursor();
    activeMayHaveChanged();
}

void DividerHandleView::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    // A handle that goes while the pointer is over it (a pane zoomed by keyboard) gets no leave event.
    hovering_ = false;
    popCursor();
}

// The strip moves with the divider, so local positions are no measure of a drag: when pointer and
// strip both move 10 points, the local position stays the same while the window position grows by
// 10.
QPointF DividerHandleView::windowPosition(const QMouseEvent& event) const {
    return QPointF(mapTo(window(), QPoint(0, 0))) + event.position();
}

void DividerHandleView::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    pressed_ = true;
    pressAt_ = windowPosition(*event);
    lastTranslation_ = 0;
    event->accept();
}

void DividerHandleView::mouseMoveEvent(QMouseEvent* event) {
    if (!pressed_) {
        QWidget::mouseMoveEvent(event);
        return;
    }
    const QPointF translation = windowPosition(*event) - pressAt_;
    if (!dragging_) {
        // Less than 1 point on both axes still counts as a click, which neither resizes nor saves.
        // Movement along either axis starts the drag, though only the split's axis resizes.
        if (std::max(std::abs(translation.x()), std::abs(translation.y())) < 1) {
            return;
        }
        dragging_ = true;
        activeMayHaveChanged();
    }
    dragBy(handle_.axis == SplitAxis::horizontal ? translation.x() : translation.y());
}

void DividerHandleView::dragBy(double translation) {
    // The change since the last move, not since the press: once a neighbour stops at its minimum, turning
    // back moves the divider at once.
    const double delta = translation - lastTranslation_;
    // Stored before the checks below, so a move that is skipped is not made up for by the next
    // one. Translations of 12 and then 20 give steps of 12 and 8.
    lastTranslation_ = translation;
    const std::optional<std::size_t> index = state_.selectedIndex();
    if (handle_.parentLength <= 0 || !index) {
        return;
    }
    state_.updateTab(*index, [&](TabModel& tab) {
        // The layout takes the step as a share of the parent's length: 20 points in 800 is 0.025.
        // The check above keeps the divisor positive.
        tab.layout.resize(handle_.splitID, handle_.index, delta / handle_.parentLength);
    });
}

void DividerHandleView::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || !pressed_) {
        QWidget::mouseReleaseEvent(event);
        return;
    }
    pressed_ = false;
    if (dragging_) {
        dragging_ = false;
        lastTranslation_ = 0;
        activeMayHaveChanged();
        windows_.scheduleAutosave();
    }
}

// Qt delivers the second press of a double-click here instead of to mousePressEvent, so pressed_
// stays false and moving on with the button held does not drag.
void DividerHandleView::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        door_.perform(AppAction::equalizePanes, &state_);
    }
}

void DividerHandleView::activeMayHaveChanged() {
    const double target = hovering_ || dragging_ ? activeGripOpacity : 0.0;
    const bool running = gripAnimation_->state() == QAbstractAnimation::Running;
    // While a fade runs, its end value counts rather than the opacity reached so far, so a fade
    // already heading for the target is not restarted. The repaint is still needed, because
    // starting or ending a drag changes the grip's size even at the same opacity.
    if (running ? gripAnimation_->endValue().toDouble() == target : gripOpacity_ == target) {
        update();
        return;
    }
    gripAnimation_->stop();
    const MotionCurve curve = Animations::animation(app_.motion(), MotionSpec::snappy);
    // A hidden handle or a curve without duration takes the target at once.
    if (!isVisible() || curve.durationMs <= 0) {
        gripOpacity_ = target;
        update();
        return;
    }
    Animations::run(*gripAnimation_, gripOpacity_, target, curve);
}

void DividerHandleView::paintEvent(QPaintEvent*) {
    if (gripOpacity_ <= 0) {
        return;
    }
    const bool sideBySide = handle_.axis == SplitAxis::horizontal;
    // A strip 100 long gets a grip of 40; from 110 on it stays at 44.
    const double length = std::min(gripLengthShare * (sideBySide ? height() : width()), gripMaximumLength);
    QSizeF grip = sideBySide ? QSizeF(gripThickness, length) : QSizeF(length, gripThickness);
    if (dragging_ && !app_.motion().reduced) {
        // Both sides grow, so a 3 x 44 grip becomes 3.45 x 50.6, still centred by the line below.
        grip *= draggedGripScale;
    }
    const QRectF shape(QPointF(width() - grip.width(), height() - grip.height()) / 2, grip);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(toQColor(shown_.accent(state_.focusedPane()), gripOpacity_));
    // Half the thinner side gives the grip fully round ends.
    const double corner = std::min(grip.width(), grip.height()) / 2;
    painter.drawRoundedRect(shape, corner, corner);
}

} // namespace ravlen
