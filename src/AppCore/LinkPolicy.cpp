#include "AppCore/LinkPolicy.h"

#include <string>

namespace ravlen::LinkPolicy {

Decision decision(std::string_view scheme) {
    std::string lower(scheme);
    for (char& character : lower) {
        if (character >= 'A' && character <= 'Z')
            character = static_cast<char>(character - 'A' + 'a');
    }
    if (lower == "http" || lower == "https" || lower == "mailto")
        return Decision::open;
    if (lower == "file")
        return Decision::reveal;
    if (lower == "javascript" || lower == "data" || lower == "vbscript")
        return Decision::refuse;
    return Decision::ask;
}

} // namespace ravlen::LinkPolicy
