// The sanitizers' settings for every program of the sanitizer build
// (KV_SANITIZE), read by the sanitizer runtime before main. The variables
// ASAN_OPTIONS, UBSAN_OPTIONS and LSAN_OPTIONS still add to and override
// them; the test runs add a report file per test (see KestravaneHelpers).
//
// Every report ends the program with a failure: a test, a fuzz run or a
// backend started by a test cannot pass over a finding.
extern "C" {

__attribute__((visibility("default"), used)) const char* __asan_default_options() {
  // halt_on_error: stop at the first finding. detect_leaks: a leak found
  // at a normal exit fails the program. The stack traces are resolved with
  // the system's llvm-symbolizer or addr2line when present.
  // print_suppressions=0: the count of suppressed system-library leaks is no
  // finding and must not leave a report file behind.
  return "halt_on_error=1:detect_leaks=1:check_initialization_order=1:strict_init_order=1:print_summary=1:"
         "print_suppressions=0";
}

// KV_UBSAN_SUPPRESSIONS: the path of cmake/ubsan_suppressions.txt (findings
// in code that is not ours, each with its reason there).
__attribute__((visibility("default"), used)) const char* __ubsan_default_options() {
  return "halt_on_error=1:print_stacktrace=1:print_summary=1:suppressions=" KV_UBSAN_SUPPRESSIONS;
}

// The leak checker reads its own options too.
__attribute__((visibility("default"), used)) const char* __lsan_default_options() {
  return "print_suppressions=0";
}

// Leaks inside system libraries the desktop shell loads (GTK, WebKit, GLib,
// fontconfig and friends keep caches for the life of the process and free
// them never); our own code has no entry here.
__attribute__((visibility("default"), used)) const char* __lsan_default_suppressions() {
  return "leak:libgtk-3.so\n"
         "leak:libgdk-3.so\n"
         "leak:libwebkit2gtk\n"
         "leak:libjavascriptcoregtk\n"
         "leak:libglib-2.0.so\n"
         "leak:libgobject-2.0.so\n"
         "leak:libgio-2.0.so\n"
         "leak:libfontconfig.so\n"
         "leak:libX11.so\n"
         "leak:libpango\n"
         "leak:libcairo.so\n"
         "leak:libEGL\n"
         "leak:libGLX\n"
         "leak:libdbus-1.so\n"
         "leak:libatk\n"
         "leak:libgdk_pixbuf\n";
}

}
