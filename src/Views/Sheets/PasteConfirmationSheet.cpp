/*
 * Builds the whole sheet in its constructor: the request's text is assessed once, and that one
 * result decides the icon, title, warnings, byte count and buttons. Each button only calls the app
 * model; nothing here hides or deletes the sheet. Since the sheet may be deleted during such a
 * call, the slots work on captured copies and touch no member.
 */
#include "Views/Sheets/PasteConfirmationSheet.h"

#include "AppCore/AppModel.h"
#include "Views/Sheets/SheetTexts.h"

#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace ravlen {

PasteConfirmationSheet::PasteConfirmationSheet(PasteRequest request, WindowState& state, AppModel& model,
                                               QWidget* parent)
    : SheetView(parent), request_(std::move(request)) {
    const PasteAssessment assessment = PasteGuard::assess(request_.text);
    const bool suspicious = assessment.isSuspicious();
    setFixedWidth(width);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    QWidget* title = nullptr;
    headlineWithIcon(suspicious ? "exclamationmark.triangle.fill" : "doc.on.clipboard",
                     SheetTexts::pasteTitle(assessment), suspicious ? Tone::error : Tone::primary, &title);
    column->addWidget(title);

    auto* warnings = new QVBoxLayout;
    warnings->setSpacing(4);
    for (const std::string& line : SheetTexts::pasteWarnings(assessment))
        warnings->addWidget(label(line, 12, Tone::secondary));
    column->addLayout(warnings);

    // Only the preview goes through visiblePaste; the buttons pass on the request as it came. 80
    // and 220 are the field's least and greatest height, and longer text scrolls inside it.
    column->addWidget(monospaceField(SheetTexts::visiblePaste(request_.text), 80, 220,
                                     QStringLiteral("Text to paste"), &preview_));

    QPushButton* cancel = button("Cancel");
    QPushButton* main = button(SheetTexts::pasteMainButton(assessment));
    QHBoxLayout* row = nullptr;
    // Return goes to the cleaned form in both cases. For suspicious text no "Paste" button is
    // made, so paste_ stays null and the last connect below is skipped.
    if (suspicious) {
        row = buttonRow(cancel, {main}, main);
    } else {
        paste_ = button("Paste");
        row = buttonRow(cancel, {paste_, main}, main);
    }
    // Index 0 lies before the stretch that buttonRow puts first, so the count stands at the left
    // edge and the buttons stay at the right.
    row->insertWidget(0, label(SheetTexts::byteCount(assessment.byteCount), 10, Tone::secondary));
    column->addLayout(row);

    // The sheet may be gone by the time a button's step returns: everything is copied first.
    QPointer<WindowState> window(&state);
    AppModel* app = &model;
    const PasteRequest held = request_;
    connect(cancel, &QPushButton::clicked, this, [window, app] {
        if (window)
            app->closeSheet(*window);
    });
    connect(main, &QPushButton::clicked, this, [window, app, held] {
        if (window)
            app->pasteSanitized(held, *window);
    });
    if (paste_) {
        connect(paste_, &QPushButton::clicked, this, [window, app, held] {
            if (window)
                app->pasteAsIs(held, *window);
        });
    }
}

} // namespace ravlen
