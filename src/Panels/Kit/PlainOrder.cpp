#include "Panels/Kit/PlainOrder.h"

#include "Support/Utf8.h"

namespace ravlen::PlainOrder {

bool less(std::string_view left, std::string_view right) {
    // UTF-8 keeps code point order byte for byte, so comparing the normalised bytes compares code points.
    return utf8::nfc(left) < utf8::nfc(right);
}

bool contains(std::string_view text, std::string_view query) {
    if (query.empty())
        return true;
    return utf8::caseFolded(utf8::nfc(text)).find(utf8::caseFolded(utf8::nfc(query))) != std::string::npos;
}

} // namespace ravlen::PlainOrder
