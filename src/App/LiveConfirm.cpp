#include "App/LiveConfirm.h"

#include <QMessageBox>
#include <QPushButton>

namespace ravlen::LiveConfirm {

bool ask(const std::string& title, const std::string& message, const std::string& confirmButton) {
    QMessageBox box;
    box.setIcon(QMessageBox::Warning);
    // Process names and link texts come from programs: never read as markup.
    box.setTextFormat(Qt::PlainText);
    box.setText(QString::fromStdString(title));
    box.setInformativeText(QString::fromStdString(message));
    QPushButton* confirm = box.addButton(QString::fromStdString(confirmButton), QMessageBox::AcceptRole);
    QPushButton* cancel = box.addButton(QStringLiteral("Cancel"), QMessageBox::RejectRole);
    box.setDefaultButton(confirm);
    box.setEscapeButton(cancel);
    box.exec();
    return box.clickedButton() == confirm;
}

} // namespace ravlen::LiveConfirm
