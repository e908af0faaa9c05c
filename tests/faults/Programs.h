#pragma once

#include "glo/Optional.h"

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

// The two programs of a round, started as processes on the folders of one work folder: `data` and `config` are the
// user's data and settings, and everything that a command writes lies below it.
namespace faults {

using Milliseconds_t = std::chrono::milliseconds;

struct DriverRun_t {
    /// What the driver printed, a line each.
    std::vector<std::string> lines;
    /// From the line "started" to the end of the process.
    Milliseconds_t took{0};
    bool killed = false;
    int exitCode = -1;

    bool Says(const std::string& line) const;
    /// The texts of the lines "message ...".
    std::vector<std::string> Messages() const;
};

/// Writes the settings with which the programs first start on the work folder: their search for serial units off,
/// as the sandbox has it for the test itself, so that they open none of the machine's ports, and their debug log on,
/// so that a start that goes wrong can be read.
void WriteFirstSettings(const std::filesystem::path& work);

/// Runs the driver to its end or, with `killAfter`, kills it that long after it started its command unless it ended
/// before.
DriverRun_t RunDriver(const std::filesystem::path& work, const std::vector<std::string>& arguments,
                      const glo::Optional_t<Milliseconds_t>& killAfter = {});

/// Runs the driver, whose arguments ask it to stop itself at a point of its command, and kills it once it says that it
/// has stopped there. A driver that ends before is not killed.
DriverRun_t RunDriverToItsStop(const std::filesystem::path& work, const std::vector<std::string>& arguments);

/// Starts Korrimo on the work folder, on an X server of the test's own, waits until its window shows with that title
/// and ends it with SIGTERM. Empty when all went well, else what did not, with the end of what the programs logged.
std::string StartAndEndKorrimo(const std::filesystem::path& work, const std::string& title = "Ann - Korrimo");

} // namespace faults
