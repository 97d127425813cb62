/*
 * Lays out one answer: its text, a note if it was cut short, the proposed commands and the token
 * usage. setAnswer() is the single entry point and may be called again with the same or a longer
 * answer; it updates the fixed labels in place and rebuilds the proposal rows only when they
 * differ from shownProposals_. Signals from the rows pass straight through this view's own
 * signals.
 */
#include "Panels/Assistant/AnswerView.h"

#include "Panels/Assistant/AnswerText.h"
#include "Panels/Assistant/AssistantTexts.h"
#include "Panels/Assistant/ProposalRow.h"
#include "Panels/Kit/PanelPalette.h"
#include "Panels/Kit/PanelWidgets.h"
#include "Views/Kit/Fonts.h"

#include <QLabel>
#include <QVBoxLayout>

namespace ravlen {
namespace {

QLabel* wrappingLabel(double points, QFont::Weight weight = QFont::Normal) {
    QLabel* label = plainLabel(points, weight);
    label->setWordWrap(true);
    return label;
}

} // namespace

AnswerView::AnswerView(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("AssistantAnswer"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    answer_ = new AnswerText;
    answer_->setFont(Fonts::system(12));
    cutOff_ = wrappingLabel(10);
    heading_ = wrappingLabel(10, QFont::Bold);
    heading_->setText(QString::fromUtf8(AssistantTexts::proposalsHeading));
    rowsLayout_ = new QVBoxLayout;
    rowsLayout_->setContentsMargins(0, 0, 0, 0);
    rowsLayout_->setSpacing(8);
    usage_ = wrappingLabel(9);
    layout->addWidget(answer_);
    layout->addWidget(cutOff_);
    // The rows' layout is placed now, while empty, so that rows added later appear between the
    // heading and the usage line.
    layout->addWidget(heading_);
    layout->addLayout(rowsLayout_);
    layout->addWidget(usage_);
}

void AnswerView::setAnswer(const AIResponse& response, const std::vector<ProposedCommand>& proposals,
                           const WindowColours& palette) {
    answer_->setAnswerText(response.text);
    // The palette is set only when the text colour differs, which spares the editor a palette
    // change on each call.
    if (QPalette colours = answer_->palette(); colours.color(QPalette::Text) != palette.primary()) {
        colours.setColor(QPalette::Text, palette.primary());
        colours.setColor(QPalette::Base, Qt::transparent);
        answer_->setPalette(colours);
    }
    const std::optional<std::string> cut = AssistantTexts::cutNote(response);
    // The label is hidden when there is no note, so the empty text leaves no gap.
    setShownText(*cutOff_, cut.value_or(""));
    cutOff_->setVisible(cut.has_value());
    setTextColour(*cutOff_, statusColour(palette, StatusTone::changed));
    heading_->setVisible(!proposals.empty());
    setTextColour(*heading_, palette.secondaryText());

    if (proposals != shownProposals_) {
        // The old rows are deleted before their pointers are dropped, and Qt removes them from the
        // layout as they go.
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
        // Remembered for the next comparison; without it each call would rebuild the rows.
        shownProposals_ = proposals;
    }
    // This runs for kept rows as well, since the palette can change while the proposals do not.
    for (ProposalRow* row : rows_)
        row->setThemePalette(palette);

    const std::optional<std::string> usage = AssistantTexts::usageLine(response.usage);
    setShownText(*usage_, usage.value_or(""));
    usage_->setVisible(usage.has_value());
    setTextColour(*usage_, palette.secondaryText());
}

} // namespace ravlen
