/*
 * Lays out one proposed command with its target, host, directory and risk, and passes the user's
 * answer to the model. The consent gate decides whether a phrase must be typed; if so, the sheet
 * gains a field and its run button starts disabled. A click on that button sends the typed phrase
 * with the confirmation to approveCommand, and a refusal shows the error line, which typing a
 * matching phrase hides again.
 */
#include "Views/Sheets/CommandConfirmSheet.h"

#include "AIAssistant/ConsentGate.h"
#include "AppCore/AppModel.h"
#include "AppCore/Formatters.h"
#include "Views/Sheets/SheetTexts.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace ravlen {

namespace {

// Whether the consent gate would take `typed` as the confirmation phrase of `proposal`.
bool phraseMatches(const ProposedCommand& proposal, const QString& typed) {
    // A trial run whose approval is dropped, so nothing is started by asking. Only a phrase
    // mismatch counts as a wrong phrase: if the gate refuses for some other reason, the answer is
    // still true, since retyping would not help.
    const auto approved =
        ConsentGate::approve(proposal, UserConfirmation::reinforced(typed.toStdString()), SystemTime{});
    return approved || approved.error().kind != ConsentError::Kind::confirmationPhraseMismatch;
}

} // namespace

CommandConfirmSheet::CommandConfirmSheet(CommandConfirmation confirmation, WindowState& state,
                                         AppModel& model, QWidget* parent)
    : SheetView(parent), confirmation_(std::move(confirmation)) {
    // Refers to the member, not to the parameter, which has been moved from by now.
    const ProposedCommand& proposal = confirmation_.proposal;
    // Two separate questions: the risk level picks the icon and the tone of the title, while the
    // gate's requirement decides on the phrase field and on "Run Anyway" against "Run".
    const bool destructive = proposal.risk.level == RiskLevel::destructive;
    const bool reinforced = ConsentGate::requirement(proposal) == ConsentRequirement::reinforced;
    setFixedWidth(width);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);

    symbol_ = destructive ? "exclamationmark.octagon.fill" : "play.circle";
    QWidget* titleRow = nullptr;
    title_ =
        headlineWithIcon(symbol_, confirmation_.title, destructive ? Tone::error : Tone::primary, &titleRow);
    column->addWidget(titleRow);
    // What the shell will run, with any control character the proposal carried shown escaped.
    column->addWidget(monospaceField(proposal.displayText.empty() ? proposal.text : proposal.displayText, 44,
                                     160, QStringLiteral("Command")));

    auto* facts = new QGridLayout;
    facts->setHorizontalSpacing(10);
    facts->setVerticalSpacing(3);
    // Adds one row of the grid and returns its value label, so that the risk label can be kept for
    // riskLabel().
    const auto fact = [&](int row, const std::string& name, const std::string& value) {
        facts->addWidget(label(name, 12, Tone::secondary), row, 0, Qt::AlignLeft | Qt::AlignTop);
        QLabel* shown = label(value, 12);
        // Placed without an alignment, so the value takes the whole column and wraps only where it must.
        shown->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        facts->addWidget(shown, row, 1);
        return shown;
    };
    fact(0, "Target", confirmation_.targetDescription);
    fact(1, "Host", SheetTexts::commandHosts(proposal.host, confirmation_.targetHosts));
    fact(2, "Directory",
         proposal.workingDirectory
             ? Formatters::abbreviate(*proposal.workingDirectory, model.environment().homeFolder)
             : "—");
    risk_ = fact(3, "Risk", SheetTexts::riskWord(proposal.risk.level));
    facts->setColumnStretch(1, 1);
    column->addLayout(facts);

    const std::vector<std::string> explanations = proposal.risk.explanations();
    if (!explanations.empty()) {
        auto* findings = new QVBoxLayout;
        findings->setSpacing(2);
        for (const std::string& explanation : explanations)
            findings->addWidget(label("• " + explanation, 12, Tone::secondary));
        column->addLayout(findings);
    }

    if (reinforced) {
        // The phrase comes from the gate that will judge it, so the line, the placeholder and the
        // check cannot drift apart.
        const std::string phrase = ConsentGate::confirmationPhrase(proposal);
        QLabel* line = label(SheetTexts::phraseLine(phrase), 12);
        QFont medium = line->font();
        medium.setWeight(QFont::Medium);
        line->setFont(medium);
        column->addWidget(line);
        phrase_ = new QLineEdit(this);
        phrase_->setPlaceholderText(QString::fromStdString(phrase));
        phrase_->setAccessibleName(QStringLiteral("Confirmation phrase"));
        column->addWidget(phrase_);
    }

    // Made before the handlers below, which use it, and hidden until a phrase is refused.
    error_ = label("", 12, Tone::error);
    error_->hide();
    column->addWidget(error_);

    QPushButton* cancel = button("Cancel");
    run_ = button(reinforced ? "Run Anyway" : "Run");
    column->addLayout(buttonRow(cancel, {run_}, nullptr));
    if (phrase_) {
        run_->setEnabled(false);
        // Any character, even a space, enables the button; the gate judges the phrase. A refusal stays
        // while the phrase still differs and goes as soon as it matches, so it never stands beside a
        // phrase that would be taken.
        connect(phrase_, &QLineEdit::textChanged, this, [this](const QString& typed) {
            run_->setEnabled(!typed.isEmpty());
            if (!error_->isHidden() && phraseMatches(confirmation_.proposal, typed))
                error_->hide();
        });
    }

    QPointer<WindowState> window(&state);
    AppModel* app = &model;
    // Both handlers carry their own copy, so what they pass to the model does not depend on the
    // sheet, which the call may close.
    const CommandConfirmation held = confirmation_;
    // Goes through cancelCommand with the confirmation, not a plain closeSheet, so that the
    // caller's cancellation is run as well.
    connect(cancel, &QPushButton::clicked, this, [window, app, held] {
        if (window)
            app->cancelCommand(held, *window);
    });
    connect(run_, &QPushButton::clicked, this, [this, window, app, held] {
        if (!window)
            return;
        // With no phrase field the gate is given an empty phrase.
        const std::string typed = phrase_ ? phrase_->text().toStdString() : std::string();
        // Approval closes the sheet and may destroy it inside the call. The guard is read after
        // approveCommand returns, so the error line is touched only if the sheet is still there.
        QPointer<CommandConfirmSheet> self(this);
        if (!app->approveCommand(held, typed, *window) && self) {
            error_->setText(QStringLiteral("The confirmation phrase does not match."));
            error_->show();
        }
    });
}

// A demanded phrase comes first, as the run button stays disabled until something is typed;
// otherwise the base class chooses.
QWidget* CommandConfirmSheet::firstControl() const {
    return phrase_ ? static_cast<QWidget*>(phrase_) : SheetView::firstControl();
}

} // namespace ravlen
