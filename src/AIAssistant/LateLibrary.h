#pragma once
// A shared library opened the first time a function of it is asked for. The HTTP client and the
// keyring client pull in a few dozen libraries (TLS, Kerberos, LDAP, GIO) that most sessions never
// use: linked, they would be loaded and relocated before the first window, and stay resident.

#include <mutex>

namespace ravlen {

class LateLibrary {
public:
    // `soname` is a fixed library name (e.g. "libcurl.so.4"), looked up the way the loader would.
    explicit LateLibrary(const char* soname) : soname_(soname) {}
    LateLibrary(const LateLibrary&) = delete;
    LateLibrary& operator=(const LateLibrary&) = delete;

    // The function `name` of the library or of one it depends on; null when either is missing.
    // Safe from any thread; the library stays loaded for the rest of the process.
    template <class Function> Function* function(const char* name) {
        return reinterpret_cast<Function*>(symbol(name));
    }

    // Sets `pointer` to the function `name`, null when missing, its type taken from the pointer.
    template <class Function> void load(Function*& pointer, const char* name) {
        pointer = function<Function>(name);
    }

private:
    void* symbol(const char* name);

    const char* soname_;
    std::once_flag opened_;
    void* handle_ = nullptr; // written once, under opened_
};

} // namespace ravlen
