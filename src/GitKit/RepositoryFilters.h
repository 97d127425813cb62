#pragma once
// A repository's own configuration can define filter drivers (filter.<name>.clean, .smudge,
// .process) that git runs under status and diff for paths its .gitattributes assigns to them: a
// folder with a crafted .git would run any program as soon as we read its status. This finds
// every driver the configuration files of the repositories around a folder define, read
// directly (git itself is not run), so the runner can switch each of them off.

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace ravlen::RepositoryFilters {

// Driver names defined by the configuration of every repository git could use from
// `directory` (the folder itself and each parent; linked work trees; populated submodules,
// whether their repository lives under .git/modules or inside their own folder), following
// include and includeIf files whatever their conditions. Sorted, without duplicates.
std::vector<std::string> definedDrivers(const std::filesystem::path& directory);

// Configuration entries (key, value) that make the named drivers run nothing and not be required.
std::vector<std::pair<std::string, std::string>> neutralisingEntries(const std::vector<std::string>& drivers);

} // namespace ravlen::RepositoryFilters
