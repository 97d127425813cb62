/*
 * Opens the library on the first lookup, once; a failed open is not tried again.
 */
#include "AIAssistant/LateLibrary.h"

#include <dlfcn.h>

namespace ravlen {

void* LateLibrary::symbol(const char* name) {
    std::call_once(opened_, [this] { handle_ = dlopen(soname_, RTLD_NOW | RTLD_LOCAL); });
    return handle_ != nullptr ? dlsym(handle_, name) : nullptr;
}

} // namespace ravlen
