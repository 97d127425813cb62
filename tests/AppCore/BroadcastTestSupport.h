#pragma once
// A window with one tab of panes that each run `cat` on a raw terminal into a file of their own, so
// every byte a pane receives, typed, mirrored or sent by the application, lands unchanged in its file
// and nothing typed ever runs.

#include "AppCore/CapturePanes.h"

#include <QCoreApplication>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace ravlen::testing {

struct CapturingWindow : ModelFixture {
    // Opens a window with `count` capturing panes side by side, the first focused, and starts them.
    // `exiting` lists panes whose program ends at once instead.
    bool open(std::size_t count, const std::vector<std::size_t>& exiting = {}) {
        makeModel();
        TabModel tab;
        for (std::size_t index = 0; index < count; ++index) {
            const bool exits = std::find(exiting.begin(), exiting.end(), index) != exiting.end();
            PaneDescriptor pane;
            pane.id = PaneID::random();
            pane.kind = exits ? SessionKind::command("exit 0") : capturingKind(capture(index));
            if (index == 0)
                tab = TabModel::single(pane);
            else
                tab.split(tab.panes.back().id, SplitAxis::horizontal, pane, false);
            panes.push_back(pane.id);
        }
        tab.focusedPane = panes.front();
        window = model->windows().openWindow(std::vector<TabModel>{tab});
        for (const PaneID& pane : panes)
            model->panes().startIfNeeded(pane);
        // `cat` runs once the shell made the file, after `stty` set the terminal raw.
        return waitUntil([&] {
            for (std::size_t index = 0; index < count; ++index) {
                const bool exits = std::find(exiting.begin(), exiting.end(), index) != exiting.end();
                const TerminalSession* session = model->panes().session(panes[index]);
                if (exits ? session->status().isRunning() : !std::filesystem::exists(capture(index)))
                    return false;
            }
            return true;
        });
    }

    std::filesystem::path capture(std::size_t index) const {
        return std::filesystem::path(folder.path()) / ("p" + std::to_string(index));
    }
    std::string keep() const { return (std::filesystem::path(folder.path()) / "keep").string(); }

    TerminalSession& session(std::size_t index) const { return *model->panes().session(panes.at(index)); }
    const TabID& tab() const { return window->tabs().front().id; }
    void broadcast() const { model->broadcast().enable(tab(), *window); }

    // What the pane's file holds once at least `expected.size()` bytes arrived (bounded wait). Writes
    // to one terminal arrive in order, so anything sent before the expected bytes shows in the result.
    std::string received(std::size_t index, const std::string& expected,
                         std::chrono::milliseconds limit = std::chrono::seconds(10)) const {
        waitUntil([&] { return fileText(capture(index)).size() >= expected.size(); }, limit);
        return fileText(capture(index));
    }

    // The window's command confirmation, when it shows one.
    std::optional<CommandConfirmation> confirmation() const {
        if (!window->sheet())
            return std::nullopt;
        const auto* shown = std::get_if<SheetKind::CommandConfirm>(&window->sheet()->value);
        if (!shown)
            return std::nullopt;
        return shown->confirmation;
    }

    ApprovedCommand approval(const CommandConfirmation& confirmation) const {
        const ProposedCommand& proposal = confirmation.proposal;
        const UserConfirmation consent =
            ConsentGate::requirement(proposal) == ConsentRequirement::reinforced
                ? UserConfirmation::reinforced(ConsentGate::confirmationPhrase(proposal))
                : UserConfirmation::standard();
        return *ConsentGate::approve(proposal, consent, scheduler.now());
    }

    WindowState* window = nullptr;
    std::vector<PaneID> panes;
};

} // namespace ravlen::testing
