// Compiled into every test binary of a sanitizer build, so a plain ctest run
// gets the same leak scan as scripts/test.sh: g++ 12's scan guesses the size
// of a loaded library's thread-local block from the 16 bytes before it when
// the block sits 16 bytes past a page, reads garbage and crashes at exit.
// Without the guess the scan can only report more, never less.
extern "C" __attribute__((visibility("default"))) char const* __asan_default_options() { return "intercept_tls_get_addr=0"; }
