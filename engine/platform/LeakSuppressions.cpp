// Leak-checker suppressions for every program that links the platform module.
// libdbus, which SDL's video start-up loads, keeps its connection data until the process ends
// unless dbus_shutdown is called, which SDL 2.26 never does; that is not a leak of ours.
#if defined(__SANITIZE_ADDRESS__)
extern "C" const char* __lsan_default_suppressions() { return "leak:libdbus-1.so\n"; }
#endif
