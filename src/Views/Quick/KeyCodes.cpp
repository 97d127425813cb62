/*
 * Builds a table of key names and keysyms at compile time, and looks names up in it by linear
 * search after lowering their case.
 */
#include "Views/Quick/KeyCodes.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <string>
#include <utility>

namespace ravlen::KeyCodes {

namespace {

using Entry = std::pair<std::string_view, std::uint32_t>;

// Fills exactly keyCount entries: 26 letters, 10 digits, 11 marks and 25 named keys make 72.
// Change keyCount along with the lists: one entry too many fails to compile, while one too few
// leaves an entry with an empty name and keysym 0.
constexpr std::array<Entry, keyCount> makeTable() {
    std::array<Entry, keyCount> table{};
    std::size_t next = 0;
    // The names are views into string literals, which outlive this function, so the table can keep
    // them.
    constexpr std::string_view letters = "abcdefghijklmnopqrstuvwxyz";
    constexpr std::string_view digits = "0123456789";
    // Latin-1 keysyms are the characters' own code points.
    for (std::size_t index = 0; index < letters.size(); ++index)
        table[next++] = {letters.substr(index, 1), static_cast<std::uint32_t>(letters[index])};
    for (std::size_t index = 0; index < digits.size(); ++index)
        table[next++] = {digits.substr(index, 1), static_cast<std::uint32_t>(digits[index])};
    for (std::string_view mark : {"`", "-", "=", "[", "]", "\\", ";", "'", ",", ".", "/"})
        table[next++] = {mark, static_cast<std::uint32_t>(mark[0])};
    const Entry named[] = {
        {"space", 0x0020},  {"return", 0xff0d}, {"tab", 0xff09},    {"escape", 0xff1b},
        {"delete", 0xff08}, // BackSpace
        {"left", 0xff51},   {"right", 0xff53},  {"up", 0xff52},     {"down", 0xff54},
        {"home", 0xff50},   {"end", 0xff57},    {"pageup", 0xff55}, {"pagedown", 0xff56},
        {"f1", 0xffbe},     {"f2", 0xffbf},     {"f3", 0xffc0},     {"f4", 0xffc1},
        {"f5", 0xffc2},     {"f6", 0xffc3},     {"f7", 0xffc4},     {"f8", 0xffc5},
        {"f9", 0xffc6},     {"f10", 0xffc7},    {"f11", 0xffc8},    {"f12", 0xffc9},
    };
    for (const Entry& entry : named)
        table[next++] = entry;
    return table;
}

constexpr std::array<Entry, keyCount> table = makeTable();

} // namespace

// "F5" is lowered to "f5" and gives 0xffc2; "+" is not in the table and gives none.
std::optional<std::uint32_t> keysym(std::string_view name) {
    std::string lower(name);
    // The character is taken as unsigned because std::tolower is undefined for negative values,
    // which bytes above 127 can be in a plain char.
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    const auto found =
        std::find_if(table.begin(), table.end(), [&](const Entry& entry) { return entry.first == lower; });
    if (found == table.end())
        return std::nullopt;
    return found->second;
}

} // namespace ravlen::KeyCodes
