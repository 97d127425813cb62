/*
 * Draws one proposed command with its badge and two buttons, and reports presses without acting on
 * them. The row keeps its own copy of the proposal: the label shows displayText, while both
 * signals carry text. Colours and the badge's risk arrive only through setThemePalette(), so the
 * owner must call it after construction.
 */
#include "Panels/Assistant/ProposalRow.h"

#include "Panels/Assistant/AssistantTexts.h"
#include "Panels/Assistant/RiskBadge.h"
#include "Panels/Kit/PanelPalette.h"
#include "Views/Kit/Fonts.h"
#include "Views/Kit/PlainText.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

namespace ravlen {

ProposalRow::ProposalRow(ProposedCommand proposal, QWidget* parent)
    : QWidget(parent), proposal_(std::move(proposal)) {
    setObjectName(QStringLiteral("AssistantProposal"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 6);
    layout->setSpacing(4);

    command_ = new QLabel(QString::fromStdString(proposal_.displayText));
    // Plain text keeps Qt from interpreting markup in a command, so "<b>" appears as typed.
    command_->setTextFormat(Qt::PlainText);
    command_->setFont(Fonts::monospaced(11));
    command_->setWordWrap(true);
    command_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout->addWidget(command_);

    auto* controls = new QHBoxLayout;
    controls->setSpacing(6);
    badge_ = new RiskBadge;
    insert_ = new QPushButton(QString::fromUtf8(AssistantTexts::insertButton));
    insert_->setToolTip(PlainText::toolTip(QString::fromUtf8(AssistantTexts::insertTip)));
    // Qt treats an ampersand in a button's text as a shortcut mark, and this label contains one,
    // so it goes through controlText().
    review_ = new QPushButton(PlainText::controlText(QString::fromUtf8(AssistantTexts::reviewButton)));
    for (QPushButton* button : {insert_, review_})
        button->setFont(Fonts::system(11));
    controls->addWidget(badge_, 0, Qt::AlignVCenter);
    controls->addStretch(1);
    controls->addWidget(insert_);
    controls->addWidget(review_);
    layout->addLayout(controls);

    // Emits the command itself, not the escaped form on the label, which could differ from it.
    connect(insert_, &QPushButton::clicked, this, [this] { emit insertRequested(proposal_.text); });
    connect(review_, &QPushButton::clicked, this, [this] { emit reviewRequested(proposal_.text); });
}

void ProposalRow::setThemePalette(const WindowColours& palette) {
    badge_->setRisk(proposal_.risk.level, palette);
    setTextColour(*command_, palette.primary());
    const QColor fill = toQColor(palette.theme.background);
    // Repaints only when the fill has changed, so repeated calls with the same palette cost no
    // redraw of the background.
    if (fill != fill_) {
        fill_ = fill;
        update();
    }
}

void ProposalRow::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(fill_);
    painter.drawRoundedRect(QRectF(rect()), 6, 6);
}

} // namespace ravlen
