#pragma once
// The start of a JSON document whose end never came (a body cut at a size bound), made whole again so
// that what arrived can still be read: a text value the cut fell in ends after its last whole
// character, a member or element the cut split is left out, and the open arrays and objects are
// closed in order.

#include <string>
#include <string_view>

namespace ravlen::JsonPrefix {

// `prefix` is the start of a valid document; what comes back parses whenever the cut left any value.
std::string closed(std::string_view prefix);

} // namespace ravlen::JsonPrefix
