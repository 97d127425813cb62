/*
 * Turns a sheet kind into a newly allocated view by visiting its variant, with one lambda for each
 * alternative. The naming sheets share the rename helper, which wraps their commit step and a
 * close step so that both do nothing once the window state is gone. The other kinds construct
 * their own view class and hand it the window state and the model. No parent is passed, so the
 * caller has to take the view over, as SheetHost does by adding it to its card's layout.
 */
#include "Views/Sheets/SheetFactory.h"

#include "Support/Overloaded.h"

#include "AppCore/AppModel.h"
#include "Views/Sheets/BroadcastConfirmSheet.h"
#include "Views/Sheets/ClipboardWriteSheet.h"
#include "Views/Sheets/CommandConfirmSheet.h"
#include "Views/Sheets/FleetPickerSheet.h"
#include "Views/Sheets/HostEditorSheet.h"
#include "Views/Sheets/PasteConfirmationSheet.h"
#include "Views/Sheets/RenameSheet.h"
#include "Views/Sheets/SnippetSheet.h"

#include <QPointer>

namespace ravlen::SheetFactory {

namespace {

// The window state is held weakly and checked in each step, so if the commit step destroys it, the
// close step that follows does nothing. The model is held by plain pointer and must outlive the
// sheet.
RenameSheet* rename(RenameSheet::Texts texts, WindowState& state, AppModel& model,
                    std::function<void(AppModel&, WindowState&, const std::string&)> commit) {
    QPointer<WindowState> window(&state);
    AppModel* app = &model;
    return new RenameSheet(
        std::move(texts),
        [window, app, commit = std::move(commit)](const std::string& text) {
            if (window)
                commit(*app, *window, text);
        },
        [window, app] {
            if (window)
                app->closeSheet(*window);
        });
}

} // namespace

// Each lambda spells out SheetView* as its return type, because std::visit needs one common type
// and the lambdas would otherwise deduce different pointer types.
SheetView* make(const SheetKind& sheet, WindowState& state, AppModel& model) {
    return std::visit(
        Overloaded{
            [&](const SheetKind::PasteConfirmation& paste) -> SheetView* {
                return new PasteConfirmationSheet(paste.request, state, model);
            },
            [&](const SheetKind::RenamePane& pane) -> SheetView* {
                // The pane is captured by value: `sheet` is only a reference, and the step runs
                // much later, when OK is pressed.
                return rename({"Rename Session", pane.current, "Title", std::nullopt}, state, model,
                              [pane = pane.pane](AppModel& app, WindowState&, const std::string& text) {
                                  app.renamePane(pane, text);
                              });
            },
            [&](const SheetKind::RenameTab& tab) -> SheetView* {
                return rename({"Rename Tab", tab.current, "Title", std::nullopt}, state, model,
                              [tab = tab.tab](AppModel& app, WindowState& window, const std::string& text) {
                                  // The rename of a tab also needs its window state, so this
                                  // lambda uses the argument that the pane's rename ignores.
                                  app.renameTab(tab, window, text);
                              });
            },
            [&](const SheetKind::Snippet& snippet) -> SheetView* {
                return new SnippetSheet(snippet.run, state, model);
            },
            [&](const SheetKind::HostEditor& host) -> SheetView* {
                return new HostEditorSheet(host.draft, state, model);
            },
            [&](const SheetKind::BroadcastConfirm& broadcast) -> SheetView* {
                return new BroadcastConfirmSheet(broadcast.tab, state, model);
            },
            [&](const SheetKind::CommandConfirm& command) -> SheetView* {
                return new CommandConfirmSheet(command.confirmation, state, model);
            },
            [&](const SheetKind::ClipboardWrite& clipboard) -> SheetView* {
                return new ClipboardWriteSheet(clipboard.text, clipboard.source, state, model);
            },
            [&](const SheetKind::SaveWorkspace&) -> SheetView* {
                // The one naming sheet with a note, and with no initial text, so the field opens
                // showing its prompt.
                return rename({"Save Workspace", "", "Name",
                               "Saves the arrangement of all windows, their displays, session types and "
                               "directories. Opening it later starts new processes."},
                              state, model, [](AppModel& app, WindowState&, const std::string& text) {
                                  // The typed text goes to the model as it is, blank or not; the
                                  // sheet's close step follows in either case.
                                  app.saveWorkspaceUnlessBlank(text);
                              });
            },
            [&](const SheetKind::FleetPicker&) -> SheetView* { return new FleetPickerSheet(state, model); },
        },
        sheet.value);
}

} // namespace ravlen::SheetFactory
