// The font library and the desktop bus keep their state for the life of the process; what
// is left of it at exit is not ours. One definition per test binary.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libfontconfig.so\nleak:libdbus-1.so\n";
}
