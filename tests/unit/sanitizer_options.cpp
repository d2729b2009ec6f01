// Sanitizer settings of the unit tests, compiled into the test program:
// ctest hands each discovered unit test only the first variable of an
// environment list, so the options the script tests get from ctest would
// never reach these.  Same settings as tests/lsan.supp and the script tests.
#if defined(__SANITIZE_ADDRESS__)
// A request no system can meet returns null, as in the plain build, so the
// allocation reports can be tested instead of ending the run.
extern "C" const char *__asan_default_options() {
  return "detect_leaks=1:allocator_may_return_null=1";
}
// The Debian libraries have no frame pointers: only the slow unwinder
// reaches the function names the suppressions match.
extern "C" const char *__lsan_default_options() {
  return "print_suppressions=0:fast_unwind_on_malloc=0";
}
extern "C" const char *__lsan_default_suppressions() {
  return "leak:fluidsynth_loadsong_RW\n"
         "leak:XCreateIC\n";
}
extern "C" const char *__ubsan_default_options() { return "print_stacktrace=1:halt_on_error=1"; }
#endif
