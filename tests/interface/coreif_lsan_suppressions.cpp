// Fontconfig keeps its configuration caches for the life of the process; LeakSanitizer
// reports them as leaks as soon as a test shows a widget with text. They are not ours.
// One definition per test binary: LeakSanitizer reads it at start.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libfontconfig.so\n";
}
