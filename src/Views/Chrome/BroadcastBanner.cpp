/*
 * Paints a strip in the theme's warning tone, with the pane count in its text and a stop button.
 * setPaneCount feeds the visible text and the accessible name from the same number. A click leaves
 * as stopRequested and alters nothing here, so the strip keeps its state until its owner acts on
 * the signal.
 */
#include "Views/Chrome/BroadcastBanner.h"

#include "Views/Kit/Fonts.h"
#include "Views/Kit/Surfaces.h"
#include "Views/Kit/SymbolView.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>

namespace ravlen {

namespace {
constexpr double broadcastCornerRadius = 8;
constexpr double broadcastTextPoints = 12;
} // namespace

QString BroadcastBanner::textFor(int count) {
    return QStringLiteral("BROADCAST INPUT — everything you type goes to all %1 panes of this tab")
        .arg(count);
}

QString BroadcastBanner::accessibilityLabelFor(int count) {
    return QStringLiteral("Broadcast input is on for %1 panes").arg(count);
}

BroadcastBanner::BroadcastBanner(QWidget* parent) : ChromeWidget(parent) {
    setAttribute(Qt::WA_NoSystemBackground);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(12, 5, 12, 5);
    row->setSpacing(8);
    icon_ = new SymbolView(this);
    icon_->setSymbol("dot.radiowaves.left.and.right");
    // Black in each theme, like the text, because the strip behind it is filled with the warning
    // tone and not the chrome colour.
    icon_->setColour(Qt::black);
    icon_->setPointSize(broadcastTextPoints);
    text_ = new QLabel(this);
    text_->setTextFormat(Qt::PlainText);
    text_->setFont(Fonts::system(broadcastTextPoints, QFont::DemiBold));
    stop_ = new QPushButton(QStringLiteral("Stop Broadcasting"), this);
    stop_->setFont(Fonts::system(11));
    stop_->setAutoDefault(false);
    // The button takes focus by Tab but not by a click, so clicking it leaves the keyboard focus
    // where it was.
    stop_->setFocusPolicy(Qt::TabFocus);
    connect(stop_, &QPushButton::clicked, this, &BroadcastBanner::stopRequested);
    row->addWidget(icon_, 0, Qt::AlignVCenter);
    row->addWidget(text_, 0, Qt::AlignVCenter);
    row->addStretch(1);
    row->addWidget(stop_, 0, Qt::AlignVCenter);
    // count_ starts at -1, so this 0 passes the equality check in setPaneCount and fills in the
    // first text and accessible name.
    setPaneCount(0);
    chromeChanged();
}

void BroadcastBanner::setPaneCount(int count) {
    if (count == count_) {
        return;
    }
    count_ = count;
    text_->setText(textFor(count));
    setAccessibleName(accessibilityLabelFor(count));
}

QString BroadcastBanner::text() const {
    return text_->text();
}

void BroadcastBanner::chromeChanged() {
    // Changing a copy of the label's palette and setting it back replaces the text colour and
    // keeps the other roles.
    QPalette colours = text_->palette();
    colours.setColor(QPalette::WindowText, Qt::black);
    text_->setPalette(colours);
    update();
}

void BroadcastBanner::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(toQColor(themePalette().warningTone()));
    painter.drawPath(Surfaces::roundedRect(rect(), broadcastCornerRadius));
}

} // namespace ravlen
