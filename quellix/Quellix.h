#pragma once

// The installer's actions. Each takes the installation that runs it, writes its results to the installation's log
// a line at a time, and returns 0 whatever happened, so that nothing it meets can stop an installation.

#ifdef __cplusplus
extern "C" {
#endif

/// The installation that runs an action. `log` receives each line as plain text; it may be null.
typedef struct QuellixInstallation {
    void (*log)(void* context, const char* line);
    void* context;
} QuellixInstallation;

typedef QuellixInstallation* QuellixHandle;

#define QUELLIX_EXPORT __attribute__((visibility("default")))

/// Each asks the first running instance of its program to close, with SIGTERM, waits up to 5 seconds for it to end,
/// and then ends it with SIGKILL. It logs "Kill Hoplin.exe: KillProcess returned true " when the program has ended,
/// and "... false " when none was running or it could not be ended.
QUELLIX_EXPORT unsigned KillHoplin(QuellixHandle installation);
QUELLIX_EXPORT unsigned KillZarnet(QuellixHandle installation);
QUELLIX_EXPORT unsigned KillBrevane(QuellixHandle installation);
QUELLIX_EXPORT unsigned KillOstrel(QuellixHandle installation);
QUELLIX_EXPORT unsigned KillPelagro(QuellixHandle installation);
QUELLIX_EXPORT unsigned KillTalvas(QuellixHandle installation);
QUELLIX_EXPORT unsigned KillKorrimo(QuellixHandle installation);
QUELLIX_EXPORT unsigned KillTessaly(QuellixHandle installation);
QUELLIX_EXPORT unsigned KillFennick(QuellixHandle installation);

/// The nine above, from Hoplin to Zarnet.
QUELLIX_EXPORT unsigned KillAllVelmorApps(QuellixHandle installation);

/// Gives every "*.tdb" file of the current folder, in any case, the current time as its access and modification time.
QUELLIX_EXPORT unsigned TouchTDB(QuellixHandle installation);

#ifdef __cplusplus
}
#endif
