#pragma once

#include "fit/testing/DeviceFiles.h"

#include <memory>
#include <string>
#include <vector>

namespace ko {
class MainFrame_t;
}

// Accounts filled as File > Import fills them, for the benchmarks of the window and of importing.
namespace bench {

/// Seconds a run of the sample FIT files lasts, and between their laps.
inline constexpr unsigned ShortRunSeconds = 60;
inline constexpr unsigned HourRunSeconds = 3600;
inline constexpr unsigned LapSeconds = 300;

inline constexpr double SecondsPerDay = 86400;

/// Writes that many FIT files of runs `secondsApart` apart into a folder of the sandbox, and returns their paths.
/// `firstDay` is the day of the first run, counted from the sample start.
std::vector<std::wstring> WriteRuns(int files, unsigned runSeconds, int firstDay = 0,
                                    double secondsApart = SecondsPerDay, fit::testing::Unit_t unit = {});

/// Writes the files as `WriteRuns` does and imports each into the account, which must be the open one, each into a
/// folder of its own under "Imported Activities", as the import command does. Throws when an import fails.
void ImportRuns(int files, unsigned runSeconds, int firstDay = 0, double secondsApart = SecondsPerDay,
                fit::testing::Unit_t unit = {});

/// A new account, opened, filled with that many imported short runs, and closed again. Returns its Guid.
std::string MakeImportedAccount(const std::wstring& name, int files, double secondsApart = SecondsPerDay,
                                fit::testing::Unit_t unit = {});

/// The window of the account, open and painted. As in the program, the pass that clears what deleted items left behind
/// waits until the window has painted.
std::unique_ptr<ko::MainFrame_t> OpenWindow(const std::string& guid);

void CloseWindow(std::unique_ptr<ko::MainFrame_t>& frame);

} // namespace bench
