#pragma once

#include "glo/Exception.h"

#include <csignal>
#include <cstdint>

namespace win {

/// A processor fault, as the system signals it.
struct Fault_t {
    int signal = 0;

    /// The signal's `si_code`.
    int cause = 0;
    std::uintptr_t programAddress = 0;
    std::uintptr_t dataAddress = 0;
    bool isWrite = false;
    bool isStackOverflow = false;
};

/// A fault in the form that error reports take, with the return addresses of where it is made when the program
/// asked for them, as an assertion has. It is never thrown from the signal handler, since nothing can be unwound
/// safely from there.
class StructuredException_t : public glo::Exception_t {
public:
    explicit StructuredException_t(const Fault_t& fault, std::source_location where = std::source_location::current());

    const Fault_t& GetFault() const { return fault_; }
    std::uintptr_t GetProgramAddress() const { return fault_.programAddress; }

private:
    Fault_t fault_;
};

/// From now on a fault writes its description and a backtrace to standard error and to the dump file, and
/// ends the process. Every thread calls it first, to get the spare stack on which an overflow is reported.
void InstallStructuredExceptionTranslator();

} // namespace win
