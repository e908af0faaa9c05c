#pragma once

#include "quellix/Processes.h"
#include "quellix/Quellix.h"

#include <chrono>
#include <span>
#include <string>
#include <string_view>

// What the exports do, with the processes they may stop and the folder they touch given by the caller.

namespace quellix {

/// How long a program has to close before it is ended by force.
inline constexpr std::chrono::milliseconds CloseGrace{5000};

/// The longest log line, terminator included; a longer one is cut.
inline constexpr std::size_t MaxLogLine = 500;

/// A program that an installation stops: its file, and the line that reports the result.
struct Program_t {
    std::string_view file;
    std::string_view logFormat; ///< One "%s", for "true" or "false".
};

/// In the order in which `KillAllVelmorApps` stops them.
extern const Program_t Hoplin, Brevane, Ostrel, Pelagro, Talvas, Korrimo, Tessaly, Fennick, Zarnet;
std::span<const Program_t* const> AllPrograms();

/// Writes a line, as it stands, to the installation's log.
void Log(QuellixHandle installation, std::string_view line);

/// Stops the first process of `processes` that runs the program: SIGTERM, then SIGKILL after `grace`. True when it
/// has ended. Signals and the wait go through a process descriptor, so that an id that another process has taken
/// meanwhile is never hit.
bool KillProcess(const ProcessListIntf_t& processes, std::string_view programFile,
                 std::chrono::milliseconds grace = CloseGrace);

/// Stops the program and logs the result. Returns 0.
unsigned StopProgram(QuellixHandle installation, const ProcessListIntf_t& processes, const Program_t& program);

/// Stops all the programs in turn. Returns 0.
unsigned StopAllPrograms(QuellixHandle installation, const ProcessListIntf_t& processes);

/// Touches the "*.tdb" files of the folder, which is put as it stands in front of each name, so that the empty
/// folder is the current one. Logs each file that cannot be touched, and one line when none matches. Returns 0.
unsigned TouchMapProducts(QuellixHandle installation, const std::string& folder);

} // namespace quellix
