// The sessions' processes load the GL driver and Qt's image plugins, whose thread-local blocks
// LeakSanitizer cannot walk (its tracer faults on them at the exit check). The leak check stays
// on; it only does not take thread-local storage as a root, as the sessions' children already
// run (tests/measure/StartupWorld.h).
extern "C" const char* __lsan_default_options() { return "use_tls=0"; }
