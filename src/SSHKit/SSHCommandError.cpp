/*
 * Builds the message from the kind of error, reading only the members that kind's factory fills
 * in; the others hold defaults and stay out of the text.
 */
#include "SSHKit/SSHCommandError.h"

namespace ravlen {

std::string SSHCommandError::description() const {
    const std::string name(caseText(field));
    switch (kind) {
    case Kind::emptyValue:
        return "The " + name + " value is empty.";
    case Kind::leadingDash:
        return "The " + name + " value must not start with \u201C-\u201D.";
    case Kind::invalidCharacters:
        return "The " + name + " value contains characters that are not allowed.";
    case Kind::portOutOfRange:
        return "Port " + std::to_string(port) + " is outside 1\u201365535.";
    case Kind::forbiddenOption:
        return "The SSH option \u201C" + key + "\u201D is never allowed.";
    case Kind::optionNotAllowed:
        return "The SSH option \u201C" + key + "\u201D is not on the allowlist.";
    case Kind::invalidOptionValue:
        return "\u201C" + value + "\u201D is not a valid value for the SSH option \u201C" + key + "\u201D.";
    }
    // Reached only when kind holds a number outside the enumeration, since every enumerator
    // returns above.
    return "";
}

} // namespace ravlen
