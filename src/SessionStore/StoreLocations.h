#pragma once
// The per-user data folder and the fixed names of the files in it.

#include "Support/Files.h"
#include "Support/Result.h"

#include <filesystem>

namespace ravlen {

struct StoreLocations {
    std::filesystem::path root;

    StoreLocations() = default;
    explicit StoreLocations(std::filesystem::path root) : root(std::move(root)) {}

    // $XDG_DATA_HOME/Ravlen, or ~/.local/share/Ravlen when XDG_DATA_HOME is unset, empty or relative.
    static StoreLocations standard();

    std::filesystem::path settings() const { return root / "settings.json"; }
    std::filesystem::path lastSession() const { return root / "last-session.json"; }
    std::filesystem::path workspaces() const { return root / "workspaces.json"; }
    std::filesystem::path snippets() const { return root / "snippets.json"; }
    std::filesystem::path history() const { return root / "history.jsonl"; }
    std::filesystem::path hosts() const { return root / "hosts.json"; }
    std::filesystem::path providers() const { return root / "ai-providers.json"; }

    // Creates the folder with mode 0700; an existing folder keeps its mode. Only a folder that cannot
    // be created is an error.
    Status<files::FileError> prepare() const;

    // Removes the temporary files the stores' writes leave behind when the process is killed before
    // their rename, and nothing else; once per start, before any store writes.
    void removeTemporaryLeftovers() const;

    bool operator==(const StoreLocations&) const = default;
};

} // namespace ravlen
