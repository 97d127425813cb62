#include "SSHKit/SSHWildcard.h"

#include "Support/Utf8.h"

#include <vector>

namespace ravlen::SSHWildcard {

bool matches(std::string_view pattern, std::string_view text) {
    const std::vector<std::string_view> wanted = utf8::graphemeClusters(pattern);
    const std::vector<std::string_view> given = utf8::graphemeClusters(text);
    std::size_t p = 0;
    std::size_t t = 0;
    std::size_t starAt = std::string_view::npos; // pattern index of the last star seen
    std::size_t starText = 0;                    // text index that star was last tried at
    while (t < given.size()) {
        if (p < wanted.size() && wanted[p] == "*") {
            starAt = p++;
            starText = t;
        } else if (p < wanted.size() && (wanted[p] == "?" || wanted[p] == given[t])) {
            ++p;
            ++t;
        } else if (starAt != std::string_view::npos) {
            p = starAt + 1; // let the star take one more character
            t = ++starText;
        } else {
            return false;
        }
    }
    while (p < wanted.size() && wanted[p] == "*")
        ++p;
    return p == wanted.size();
}

} // namespace ravlen::SSHWildcard
