#include "Support/ShellEscaping.h"

#include <string_view>

namespace ravlen::ShellEscaping {
namespace {

// Characters a shell gives a meaning to in an unquoted word. Every other byte passes unchanged,
// including the bytes of non-ASCII characters: UTF-8 never uses ASCII values inside a multi-byte
// sequence, so working on bytes is the same as working on characters here.
constexpr std::string_view specialCharacters = " \t!\"#$&'()*;<>?[\\]^`{|}~=%";

bool isControl(unsigned char byte) {
    return byte < 0x20 || byte == 0x7F;
}

std::string dollarQuoted(std::string_view path) {
    static constexpr char hexDigits[] = "0123456789abcdef";
    std::string out = "$'";
    for (const char character : path) {
        const auto byte = static_cast<unsigned char>(character);
        switch (byte) {
        case '\t':
            out += "\\t";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\'':
            out += "\\'";
            break;
        case '\\':
            out += "\\\\";
            break;
        default:
            if (isControl(byte)) {
                out += "\\x";
                out += hexDigits[byte >> 4];
                out += hexDigits[byte & 0xF];
            } else {
                out += character;
            }
        }
    }
    out += '\'';
    return out;
}

} // namespace

std::string escapePath(std::string_view path) {
    if (path.empty()) {
        return "''";
    }
    for (const char character : path) {
        if (isControl(static_cast<unsigned char>(character))) {
            return dollarQuoted(path);
        }
    }
    std::string out;
    out.reserve(path.size() + 8);
    for (const char character : path) {
        if (specialCharacters.find(character) != std::string_view::npos) {
            out += '\\';
        }
        out += character;
    }
    return out;
}

std::string escapePaths(std::span<const std::string> paths) {
    std::string out;
    for (const std::string& path : paths) {
        out += escapePath(path);
        out += ' ';
    }
    return out;
}

} // namespace ravlen::ShellEscaping
