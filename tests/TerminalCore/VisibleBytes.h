#pragma once
// Control bytes written out, so a failing case prints readably.

#include <string>

namespace ravlen::testing {

inline std::string visible(const std::string& text) {
    std::string out;
    for (unsigned char c : text) {
        if (c < 0x20 || c == 0x7F)
            out += "\\x" + std::to_string(c);
        else
            out += static_cast<char>(c);
    }
    return out;
}

} // namespace ravlen::testing
