#include "Panels/Assistant/AnswerView.h"

#include "Panels/Assistant/AssistantTexts.h"
#include "Panels/Assistant/ProposalRow.h"
#include "Panels/Kit/PanelPalette.h"
#include "Views/Kit/Fonts.h"

#include <QLabel>
#include <QVBoxLayout>

namespace ravlen {
namespace {

QLabel* plainLabel(double points, QFont::Weight weight = QFont::Normal) {
    auto* label = new QLabel;
    label->setTextFormat(Qt::PlainText);
    label->setFont(Fonts::system(points, weight));
    label->setWordWrap(true);
    return label;
}

void setShown(QLabel& label, const QString& text) {
    if (label.text() != text)
        label.setText(text);
}

} // namespace

AnswerView::AnswerView(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("AssistantAnswer"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    answer_ = plainLabel(12);
    answer_->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    cutOff_ = plainLabel(10);
    cutOff_->setText(QString::fromUtf8(AssistantTexts::cutOffNote));
    heading_ = plainLabel(10, QFont::Bold);
    heading_->setText(QString::fromUtf8(AssistantTexts::proposalsHeading));
    rowsLayout_ = new QVBoxLayout;
    rowsLayout_->setContentsMargins(0, 0, 0, 0);
    rowsLayout_->setSpacing(8);
    usage_ = plainLabel(9);
    layout->addWidget(answer_);
    layout->addWidget(cutOff_);
    layout->addWidget(heading_);
    layout->addLayout(rowsLayout_);
    layout->addWidget(usage_);
}

void AnswerView::setAnswer(const AIResponse& response, const std::vector<ProposedCommand>& proposals,
                           const Palette& palette) {
    setShown(*answer_, QString::fromStdString(response.text));
    setTextColour(*answer_, palette.primary());
    cutOff_->setVisible(response.isTruncated());
    setTextColour(*cutOff_, statusColour(palette, StatusTone::changed));
    heading_->setVisible(!proposals.empty());
    setTextColour(*heading_, palette.secondaryText());

    if (proposals != shownProposals_) {
        for (ProposalRow* row : rows_)
            delete row;
        rows_.clear();
        for (const ProposedCommand& proposal : proposals) {
            auto* row = new ProposalRow(proposal);
            connect(row, &ProposalRow::insertRequested, this, &AnswerView::insertRequested);
            connect(row, &ProposalRow::reviewRequested, this, &AnswerView::reviewRequested);
            rowsLayout_->addWidget(row);
            rows_.push_back(row);
        }
        shownProposals_ = proposals;
    }
    for (ProposalRow* row : rows_)
        row->setThemePalette(palette);

    const std::optional<std::string> usage = AssistantTexts::usageLine(response.usage);
    setShown(*usage_, QString::fromStdString(usage.value_or("")));
    usage_->setVisible(usage.has_value());
    setTextColour(*usage_, palette.secondaryText());
}

} // namespace ravlen
