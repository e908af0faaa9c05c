#pragma once

#include <string>
#include <sys/types.h>
#include <vector>

namespace quellix {

/// A running process, by the base name of its executable.
struct Process_t {
    pid_t pid = 0;
    std::string executable;
};

/// Which processes an action may stop.
class ProcessListIntf_t {
public:
    virtual ~ProcessListIntf_t() = default;

    /// In ascending order of id. A process whose executable cannot be read is left out.
    virtual std::vector<Process_t> List() const = 0;
};

/// Every process of the system that `/proc` shows this one, by `/proc/<id>/exe`.
const ProcessListIntf_t& SystemProcesses();

/// The base name of the executable of one process, without a " (deleted)" suffix; empty when it cannot be read.
std::string ReadExecutable(pid_t pid);

/// Whether an executable's base name is that program's file name, "Hoplin.exe" say, without regard to case and
/// with or without ".exe".
bool IsProgram(std::string_view executable, std::string_view programFile);

} // namespace quellix
