// The font library keeps its configuration for the life of the process; what is left of it
// at exit is not ours.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libfontconfig.so\n";
}
