#include "AIAssistant/SecretValue.h"

#include <cstring>

namespace ravlen {

SecretValue::~SecretValue() {
    // Keep the text out of freed memory that a later allocation or a core file could show.
    if (!storage_.empty()) {
        explicit_bzero(storage_.data(), storage_.size());
    }
}

} // namespace ravlen
