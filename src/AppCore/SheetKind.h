#pragma once
// The one modal sheet a window shows, with what each sheet needs. Every sheet has an identifier
// text; a sheet whose identifier differs from the shown one replaces it.

#include "AIAssistant/ConsentGate.h"
#include "AIAssistant/ProposedCommand.h"
#include "Support/Identifiers.h"
#include "Support/Uuid.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <variant>

namespace ravlen {

// A paste or drop waiting for the user's confirmation.
struct PasteRequest {
    Uuid id = Uuid::random();
    PaneID pane;
    std::string text;
    std::int64_t changeCount = 0; // the clipboard's change count when the request was made
    bool isDrop = false;
    bool operator==(const PasteRequest&) const = default;
};

// A snippet whose variables are to be filled in before it runs.
struct SnippetRun {
    Uuid id = Uuid::random();
    Uuid snippetID;
    std::optional<PaneID> pane; // none: the window's focused pane when it runs
    bool operator==(const SnippetRun&) const = default;
};

// The editable form of an SSH host: every field as typed.
struct HostDraft {
    Uuid id = Uuid::random();
    std::string label;
    std::string host;
    std::string user;
    std::string port;
    std::string proxyJump;
    std::string group;
    bool isNew = true;
    bool operator==(const HostDraft&) const = default;
};

// A command waiting for the user's approval before it runs. Once a window shows it, its two answers
// share one mark: whichever comes first runs, any later one does nothing. A confirmation the window
// drops unanswered (replaced by another sheet, cleared, or its window gone) is cancelled then, so
// whatever it held back is released.
struct CommandConfirmation {
    Uuid id = Uuid::random();
    std::string title;
    ProposedCommand proposal;
    std::string targetDescription;
    // The host of each target in order, none for this computer, when the command goes to several
    // panes; empty when it runs where the proposal's own host says.
    std::vector<std::optional<std::string>> targetHosts;
    std::function<void(const ApprovedCommand&)> onApproved;
    std::function<void()> onCancelled;
    // Shared by every copy of the shown sheet; none until a window shows it.
    std::shared_ptr<bool> answered;

    bool isAnswered() const { return answered && *answered; }
    // Runs `close`, then the approval, unless already answered: the sheet closes first, and closing
    // it this way is not dropping it unanswered.
    void approveAfter(const std::function<void()>& close, const ApprovedCommand& command) const;
    // The same confirmation whose answers run at most once between them, sharing `mark` (a new one
    // when none is given). One already guarded is returned as it is.
    static CommandConfirmation answeringOnce(CommandConfirmation confirmation,
                                             std::shared_ptr<bool> mark = nullptr);
};

struct SheetKind {
    struct PasteConfirmation {
        PasteRequest request;
    };
    struct RenamePane {
        PaneID pane;
        std::string current;
    };
    struct RenameTab {
        TabID tab;
        std::string current;
    };
    struct Snippet {
        SnippetRun run;
    };
    struct HostEditor {
        HostDraft draft;
    };
    struct BroadcastConfirm {
        TabID tab;
    };
    struct CommandConfirm {
        CommandConfirmation confirmation;
    };
    struct ClipboardWrite {
        std::string text;
        std::string source;
    };
    struct SaveWorkspace {};
    struct FleetPicker {};

    std::variant<PasteConfirmation, RenamePane, RenameTab, Snippet, HostEditor, BroadcastConfirm,
                 CommandConfirm, ClipboardWrite, SaveWorkspace, FleetPicker>
        value;

    // "paste-UUID", "rename-pane-1A2B3C4D", "rename-tab-...", "snippet-UUID", "host-UUID",
    // "broadcast-tab-...", "command-UUID", "clipboard-" and a per-run hash of the text,
    // "save-workspace", "fleet".
    std::string id() const;
};

} // namespace ravlen
