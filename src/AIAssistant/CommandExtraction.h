#pragma once
// Takes the command lines a provider's Markdown reply proposes: only fenced blocks tagged with a
// shell's name, or untagged, count.

#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace ravlen {

const std::set<std::string, std::less<>>& shellFenceLanguages();

std::vector<std::string> extractCommands(std::string_view markdown);

} // namespace ravlen
