/*
 * Asks for a target file with a widget-based save dialog and passes the result to the answer
 * callback. ask returns at once; the callback runs later, when the dialog finishes, with a path
 * and the state of the mask box, or with nullopt on cancel. A guarded static pointer remembers the
 * latest dialog, which open() hands out until it is destroyed.
 */
#include "Views/Export/ExportFileDialog.h"

#include "AppCore/WindowState.h"
#include "Views/Window/RavWindow.h"
#include "Views/Workspace/WorkspaceWindowController.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFileDialog>
#include <QGridLayout>
#include <QPointer>

namespace ravlen {

namespace {

QPointer<QFileDialog>& current() {
    // QPointer turns null when the dialog is deleted, so no code has to reset it.
    static QPointer<QFileDialog> dialog;
    return dialog;
}

} // namespace

void ExportFileDialog::ask(WindowState& window, const std::string& fileName, Answer answer) {
    // The cast gives null for a missing controller and for one of another type; both take the
    // application-modal path.
    auto* controller = dynamic_cast<WorkspaceWindowController*>(window.controller());
    QWidget* parent =
        controller != nullptr ? static_cast<QWidget*>(controller->window()) : QApplication::activeWindow();
    auto* dialog = new QFileDialog(parent, QStringLiteral("Export Session Text"));
    // Qt defers this deletion to the event loop, so the dialog and its check box still exist while
    // the finished handler reads them.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    // A native dialog would have no Qt layout for the check box to join.
    dialog->setOption(QFileDialog::DontUseNativeDialog);
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    dialog->setFileMode(QFileDialog::AnyFile);
    dialog->setNameFilter(QStringLiteral("Text files (*.txt)"));
    dialog->setDefaultSuffix(QStringLiteral("txt"));
    dialog->setDirectory(QDir::home());
    dialog->selectFile(QString::fromStdString(fileName));
    dialog->setWindowModality(controller != nullptr ? Qt::WindowModal : Qt::ApplicationModal);

    auto* mask = new QCheckBox(QString::fromUtf8(maskTitle), dialog);
    mask->setChecked(true);
    if (auto* grid = qobject_cast<QGridLayout*>(dialog->layout())) {
        // Rows count from 0, so rowCount() is the first free row; the box spans all the columns.
        grid->addWidget(mask, grid->rowCount(), 0, 1, grid->columnCount());
    }

    // finished comes for both accepting and rejecting, so one handler covers both outcomes.
    QObject::connect(dialog, &QFileDialog::finished, dialog,
                     [dialog, mask, answer = std::move(answer)](int result) {
                         const QStringList files = dialog->selectedFiles();
                         if (result != QDialog::Accepted || files.isEmpty()) {
                             answer(std::nullopt);
                             return;
                         }
                         answer(ExportChoice{files.front().toStdString(), mask->isChecked()});
                     });
    current() = dialog;
    if (controller != nullptr) {
        dialog->open();
    } else {
        // open() would make it window-modal; show() keeps the application-wide modality.
        dialog->show();
    }
}

QFileDialog* ExportFileDialog::open() {
    return current();
}

} // namespace ravlen
