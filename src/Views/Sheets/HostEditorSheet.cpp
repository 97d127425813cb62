/*
 * Edits a copy of a host draft in six text fields and saves it through the model. Save reads the
 * fields back with draft() and shows the problem saveHost returns, if there is one. Each later
 * edit runs the same checks again through stillGives, so the error line goes as soon as the fields
 * no longer cause it.
 */
#include "Views/Sheets/HostEditorSheet.h"

#include "AppCore/AppModel.h"
#include "AppCore/HostDrafts.h"

#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace ravlen {

HostEditorSheet::HostEditorSheet(HostDraft draft, WindowState& state, AppModel& model, QWidget* parent)
    : SheetView(parent), draft_(std::move(draft)) {
    setFixedWidth(width);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);
    column->addWidget(headline(draft_.isNew ? "New SSH Host" : "Edit SSH Host"));

    auto* form = new QFormLayout;
    form->setLabelAlignment(Qt::AlignLeft);
    // The order has to match the indices labelField to groupField, by which draft() reads the
    // fields back. The pointers lead into draft_, as the parameter has been moved from.
    const std::array<std::pair<const char*, const std::string*>, 6> rows{{
        {"Label", &draft_.label},
        {"Host name or address", &draft_.host},
        {"User (optional)", &draft_.user},
        {"Port (optional)", &draft_.port},
        {"ProxyJump (optional)", &draft_.proxyJump},
        {"Group (optional)", &draft_.group},
    }};
    for (std::size_t index = 0; index < rows.size(); ++index) {
        auto* field = new QLineEdit(this);
        // Set before textChanged is connected: dropSettledError reads error_, which is not made
        // until after this loop.
        field->setText(QString::fromStdString(*rows[index].second));
        field->setAccessibleName(QString::fromUtf8(rows[index].first));
        form->addRow(label(rows[index].first, 13, Tone::secondary), field);
        fields_[index] = field;
        connect(field, &QLineEdit::textChanged, this, &HostEditorSheet::dropSettledError);
    }
    column->addLayout(form);
    column->addWidget(
        label("Ravlen runs the system ssh. Keys stay in your agent and ~/.ssh; passwords are typed in "
              "the terminal and never stored. Host keys are always verified by OpenSSH.",
              10, Tone::secondary));
    error_ = label("", 12, Tone::error);
    error_->hide();
    column->addWidget(error_);
    QPushButton* cancel = button("Cancel");
    QPushButton* save = button("Save");
    column->addLayout(buttonRow(cancel, {save}, save));

    QPointer<WindowState> window(&state);
    AppModel* app = &model;
    connect(cancel, &QPushButton::clicked, this, [window, app] {
        if (window)
            app->dismissSheet(*window);
    });
    connect(save, &QPushButton::clicked, this, [this, window, app] {
        if (!window)
            return;
        // A successful save may close and destroy the sheet, so the error line is touched only if
        // the sheet outlived the call.
        QPointer<HostEditorSheet> self(this);
        const std::optional<std::string> problem = app->saveHost(this->draft(), *window);
        // The error stays while the fields still give it; the next failed Save shows a new one.
        if (problem && self) {
            error_->setText(QString::fromStdString(*problem));
            error_->show();
        }
    });
}

namespace {

// Whether Save would still find `problem` in `typed`. The check stops at its first problem, and a port
// that is no number comes first: the other fields are then checked with the port left out.
bool stillGives(const HostDraft& typed, const std::string& problem) {
    const auto checked = HostDrafts::profile(typed);
    if (checked)
        return false;
    if (checked.error() == problem)
        return true;
    // The port is fine, so it hides nothing: the fields now give another problem, or the old one
    // is settled.
    if (HostDrafts::port(typed.port))
        return false;
    // Say Save complained about the host and the user then types "abc" as the port. The first
    // check now reports the port, so a second one without it tells whether the host problem is
    // still there.
    HostDraft withoutPort = typed;
    withoutPort.port.clear();
    const auto rest = HostDrafts::profile(withoutPort);
    return !rest && rest.error() == problem;
}

} // namespace

void HostEditorSheet::dropSettledError() {
    // The label's text is itself the record of the last problem, compared word for word with what
    // the check gives now.
    if (!error_->isHidden() && !stillGives(draft(), error_->text().toStdString()))
        error_->hide();
}

HostDraft HostEditorSheet::draft() const {
    // Starts from the original draft, so whatever has no field here, such as isNew, is carried
    // through unchanged.
    HostDraft typed = draft_;
    typed.label = fields_[labelField]->text().toStdString();
    typed.host = fields_[hostField]->text().toStdString();
    typed.user = fields_[userField]->text().toStdString();
    typed.port = fields_[portField]->text().toStdString();
    typed.proxyJump = fields_[proxyJumpField]->text().toStdString();
    typed.group = fields_[groupField]->text().toStdString();
    return typed;
}

} // namespace ravlen
