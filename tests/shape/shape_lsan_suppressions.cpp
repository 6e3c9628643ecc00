// Fontconfig keeps its configuration caches for the life of the process; LeakSanitizer
// reports them as leaks once a test lays out text. They are not ours. Weak, so that another
// definition in this binary takes precedence without a clash.
extern "C" __attribute__((weak)) const char* __lsan_default_suppressions()
{
    return "leak:libfontconfig.so\n";
}
