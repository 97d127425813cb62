/*
 * Builds an error's path from the inside out: nesting "layout" under "[1]" and then under "tabs"
 * gives "[1].layout" and then "tabs[1].layout".
 */
#include "WorkspaceKit/DecodingError.h"

namespace ravlen {

DecodingError DecodingError::nestedIn(std::string_view component) const {
    DecodingError outer = *this;
    std::string prefix(component);
    if (codingPath.empty()) {
        outer.codingPath = prefix;
    } else if (codingPath.front() == '[') {
        outer.codingPath = prefix + codingPath;
    } else {
        outer.codingPath = prefix + "." + codingPath;
    }
    return outer;
}

} // namespace ravlen
