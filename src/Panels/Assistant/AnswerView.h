#pragma once
// The provider's answer to the last request, shown as plain text that grows as it is given: a note when
// it is not whole, one row per proposed command and the token counts. Nothing here runs a command; a
// row's buttons are forwarded to the panel.

#include "AIAssistant/AIRecords.h"
#include "AIAssistant/ProposedCommand.h"
#include "Views/Kit/WindowColours.h"

#include <QWidget>

#include <vector>

class QLabel;
class QVBoxLayout;

namespace ravlen {

class AnswerText;
class ProposalRow;

class AnswerView : public QWidget {
    Q_OBJECT

public:
    explicit AnswerView(QWidget* parent = nullptr);

    // Rows are made anew only when the proposals change, so a selection in the answer survives a redraw.
    void setAnswer(const AIResponse& response, const std::vector<ProposedCommand>& proposals,
                   const WindowColours& palette);

    AnswerText* answerText() const { return answer_; }
    QLabel* cutOffLabel() const { return cutOff_; }
    QLabel* proposalsHeading() const { return heading_; }
    const std::vector<ProposalRow*>& rows() const { return rows_; }
    QLabel* usageLabel() const { return usage_; }

signals:
    void insertRequested(const std::string& command);
    void reviewRequested(const std::string& command);

private:
    AnswerText* answer_;
    QLabel* cutOff_;
    QLabel* heading_;
    QVBoxLayout* rowsLayout_;
    std::vector<ProposalRow*> rows_;
    std::vector<ProposedCommand> shownProposals_;
    QLabel* usage_;
};

} // namespace ravlen
