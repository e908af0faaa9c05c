// Under the address sanitizer, the leak check at exit reports what the desktop's message-bus library keeps for the
// life of the process once the window system has been reached through it. That memory is not ours to free: leave it
// out of the report, so that a leak of Korrimo's own still ends a checked run.
#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define KORRIMO_LEAK_CHECKS 1
#endif
#endif
#if !defined(KORRIMO_LEAK_CHECKS) && defined(__SANITIZE_ADDRESS__)
#define KORRIMO_LEAK_CHECKS 1
#endif

#ifdef KORRIMO_LEAK_CHECKS
#include <sanitizer/lsan_interface.h>

// The sanitizer's own header declares the hook, which the program defines.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libdbus-1.so\n";
}
#endif
