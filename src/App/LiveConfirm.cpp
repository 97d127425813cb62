#include "App/LiveConfirm.h"

#include "Views/Kit/PlainText.h"

#include <QMessageBox>
#include <QPushButton>

#include <memory>
#include <optional>

namespace ravlen::LiveConfirm {

void ask(Question question, QWidget* parent) {
    auto* box = new QMessageBox(parent);
    box->setIcon(QMessageBox::Warning);
    // Process names and link texts come from programs: never read as markup.
    box->setTextFormat(Qt::PlainText);
    box->setText(QString::fromStdString(question.title));
    box->setInformativeText(QString::fromStdString(question.message));
    QPushButton* confirm =
        box->addButton(PlainText::controlText(question.confirmButton), QMessageBox::AcceptRole);
    QPushButton* cancel = box->addButton(QStringLiteral("Cancel"), QMessageBox::RejectRole);
    box->setDefaultButton(confirm);
    box->setEscapeButton(cancel);

    // Taken out by the first answer, so the alert answers once.
    auto pending = std::make_shared<std::optional<Question>>(std::move(question));
    auto answer = [pending](bool confirmed) {
        if (!*pending)
            return;
        const Question taken = std::move(**pending);
        pending->reset();
        taken.answer(confirmed);
    };
    QObject::connect(box, &QDialog::finished, box, [box, confirm, answer] {
        const bool confirmed = box->clickedButton() == confirm;
        box->deleteLater();
        answer(confirmed);
    });
    // Its window went first and took the alert with it: unanswered is cancelled.
    QObject::connect(box, &QObject::destroyed, [answer] { answer(false); });
    box->open();
}

} // namespace ravlen::LiveConfirm
