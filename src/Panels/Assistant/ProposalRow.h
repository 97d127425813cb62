#pragma once
// One proposed command: the command as the answer gave it (control characters escaped), its risk badge,
// and the two ways it can reach a pane, both decided by the panel: Insert and Review & Run….

#include "AIAssistant/ProposedCommand.h"
#include "Views/Kit/WindowColours.h"

#include <QWidget>

class QLabel;
class QPushButton;

namespace ravlen {

class RiskBadge;

class ProposalRow : public QWidget {
    Q_OBJECT

public:
    explicit ProposalRow(ProposedCommand proposal, QWidget* parent = nullptr);

    void setThemePalette(const WindowColours& palette);

    const ProposedCommand& proposal() const { return proposal_; }
    QLabel* commandLabel() const { return command_; }
    RiskBadge* badge() const { return badge_; }
    QPushButton* insertButton() const { return insert_; }
    QPushButton* reviewButton() const { return review_; }

signals:
    void insertRequested(const std::string& command);
    void reviewRequested(const std::string& command);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    ProposedCommand proposal_;
    QLabel* command_;
    RiskBadge* badge_;
    QPushButton* insert_;
    QPushButton* review_;
    QColor fill_;
};

} // namespace ravlen
