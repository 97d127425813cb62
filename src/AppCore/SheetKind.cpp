/*
 * Makes a command's approval and cancellation exclude each other, and gives sheets their
 * identifier text. The guard is a shared flag that both wrapped answers test and set, so copies of
 * one confirmation agree on whether it was answered. Approving through the sheet has to work with
 * that flag while the sheet closes.
 */
#include "AppCore/SheetKind.h"

#include "Support/Overloaded.h"

#include <utility>

namespace ravlen {

CommandConfirmation CommandConfirmation::answeringOnce(CommandConfirmation confirmation,
                                                       std::shared_ptr<bool> mark) {
    if (confirmation.answered)
        return confirmation;
    if (!mark)
        mark = std::make_shared<bool>(false);
    confirmation.answered = mark;
    confirmation.onApproved = [mark, approved =
                                         std::move(confirmation.onApproved)](const ApprovedCommand& command) {
        // The exchange sets the mark and returns its old value: the first answer sees false and
        // goes on, a later one sees true and stops. The mark is set before the callback runs, so a
        // callback that triggers the other answer has no effect.
        if (std::exchange(*mark, true))
            return;
        if (approved)
            approved(command);
    };
    confirmation.onCancelled = [mark, cancelled = std::move(confirmation.onCancelled)] {
        if (std::exchange(*mark, true))
            return;
        if (cancelled)
            cancelled();
    };
    return confirmation;
}

void CommandConfirmation::approveAfter(const std::function<void()>& close,
                                       const ApprovedCommand& command) const {
    if (isAnswered())
        return;
    // Marked as answered while closing, so a cancellation triggered by the close does nothing. The
    // mark is then cleared, because the guarded approval below would otherwise find it set and
    // never run.
    if (answered)
        *answered = true;
    close();
    if (answered)
        *answered = false;
    if (onApproved)
        onApproved(command);
}

std::string SheetKind::id() const {
    return std::visit(
        Overloaded{
            [](const PasteConfirmation& sheet) { return "paste-" + sheet.request.id.text(); },
            [](const RenamePane& sheet) { return "rename-" + sheet.pane.description(); },
            [](const RenameTab& sheet) { return "rename-" + sheet.tab.description(); },
            [](const Snippet& sheet) { return "snippet-" + sheet.run.id.text(); },
            [](const HostEditor& sheet) { return "host-" + sheet.draft.id.text(); },
            [](const BroadcastConfirm& sheet) { return "broadcast-" + sheet.tab.description(); },
            [](const CommandConfirm& sheet) { return "command-" + sheet.confirmation.id.text(); },
            [](const ClipboardWrite& sheet) {
                return "clipboard-" + std::to_string(std::hash<std::string>{}(sheet.text));
            },
            [](const SaveWorkspace&) { return std::string("save-workspace"); },
            [](const FleetPicker&) { return std::string("fleet"); },
        },
        value);
}

} // namespace ravlen
