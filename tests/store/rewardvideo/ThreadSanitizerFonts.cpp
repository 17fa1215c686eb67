// In a ThreadSanitizer build: pango starts fontconfig on a thread of its own ("[pango] FcInit")
// and guards it with glib's locks, which the sanitizer cannot see in the system's uninstrumented
// libraries. Reports whose stacks lie in those libraries say nothing about this code; the shop
// entry's text measuring would otherwise raise them. Unused in other builds.

extern "C" const char* __tsan_default_suppressions();

extern "C" const char* __tsan_default_suppressions() {
    return "race:libfontconfig.so.1\n"
           "race:libglib-2.0.so.0\n"
           "race:libpangoft2-1.0.so.0\n";
}
