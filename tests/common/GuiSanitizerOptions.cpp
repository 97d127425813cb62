// Qt keeps process-lifetime caches (fonts, the platform plugin) that LeakSanitizer would report
// as leaks at exit, so widget tests run with leak detection off.
extern "C" const char* __asan_default_options() {
    return "detect_leaks=0";
}
