/*
 * Builds the error text from the kind of failure, reading only the fields that this kind fills in.
 */
#include "PTYProcess/PTYError.h"

#include <cstring>

namespace ravlen {

std::string PTYError::description() const {
    switch (kind) {
    case Kind::openptyFailed:
        return "openpty failed: " + std::string(std::strerror(errorNumber));
    case Kind::spawnFailed:
        return "cannot launch " + executable + ": " + std::string(std::strerror(errorNumber));
    case Kind::invalidConfiguration:
        return "invalid launch configuration: " + message;
    }
    // Reached only when kind holds none of the listed values.
    return {};
}

} // namespace ravlen
