/*
 * Shows the start of the text a program wants on the clipboard and hands the whole text to the
 * model only when the copy button is clicked. Refusing just closes the sheet.
 */
#include "Views/Sheets/ClipboardWriteSheet.h"

#include "AppCore/AppModel.h"
#include "Views/Sheets/SheetTexts.h"

#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace ravlen {

ClipboardWriteSheet::ClipboardWriteSheet(std::string text, const std::string& source, WindowState& state,
                                         AppModel& model, QWidget* parent)
    : SheetView(parent) {
    setFixedWidth(width);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    QWidget* title = nullptr;
    headlineWithIcon("doc.on.clipboard", SheetTexts::clipboardTitle(source), Tone::primary, &title);
    column->addWidget(title);
    // Only the preview is cut, to clipboardPreviewLimit characters; the text itself stays whole
    // for the copy.
    column->addWidget(monospaceField(SheetTexts::firstCharacters(text, SheetTexts::clipboardPreviewLimit), 50,
                                     160, QStringLiteral("Clipboard text"), &preview_));
    column->addWidget(
        label("Programs can request this with an escape sequence (OSC 52), including programs on "
              "remote hosts. You can change this behaviour in Settings › Safety.",
              12, Tone::secondary));
    QPushButton* refuse = button("Don’t Allow");
    copy_ = button("Copy to Clipboard");
    column->addLayout(buttonRow(refuse, {copy_}, nullptr));

    QPointer<WindowState> window(&state);
    AppModel* app = &model;
    connect(refuse, &QPushButton::clicked, this, [window, app] {
        if (window)
            app->closeSheet(*window);
    });
    // Moves the text out of the parameter, so this has to come after the preview is made from it.
    // From here on the lambda owns the text, and it goes when the connection does.
    connect(copy_, &QPushButton::clicked, this, [window, app, text = std::move(text)] {
        if (window)
            app->allowClipboardWrite(text, *window);
    });
}

} // namespace ravlen
