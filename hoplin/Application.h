#pragma once

#include "hoplin/Units.h"

#include <filesystem>

// The launcher's process around its window: the checks at start, the one instance, the end on SIGTERM, and the
// report of whatever escapes.

namespace app {

/// Runs the launcher with the units of `source` until the user exits it or SIGTERM arrives, and returns the exit
/// code. A QApplication must exist, and `InstallVersion` must have run. Nothing escapes: a failure is reported.
int RunLauncher(UnitSourceIntf_t& source);

/// Takes the texts from the language file beside the program. When that is missing or of another version it tells the
/// user and returns false, and the launcher must not start.
bool LoadLanguageFile();
bool LoadLanguageFile(const std::filesystem::path& folder);

/// Fails an assertion for a release that did not come from the builders of releases.
void CheckProvenance();

} // namespace app
