#pragma once

#include "glo/Exception.h"

#include <cstdint>

namespace spo {

/// A failure of a serial port; raised alone when a read or write moved fewer bytes than asked.
GLO_EXCEPTION(Exception_t, glo::CommunicationsError_t);

/// A call of the system on the port failed. The message names the error number and its text; so does the SubId.
class CommFileError_t : public Exception_t {
public:
    explicit CommFileError_t(int code, std::source_location where = std::source_location::current());

    int GetCode() const { return code_; }

private:
    int code_;
};

/// The line reported errors. The message tells the first of them, in the order in which they matter.
class CommError_t : public Exception_t {
public:
    static constexpr std::uint32_t Overflow = 0x0001;
    static constexpr std::uint32_t Overrun = 0x0002;
    static constexpr std::uint32_t Parity = 0x0004;
    static constexpr std::uint32_t Frame = 0x0008;
    static constexpr std::uint32_t Break = 0x0010;

    explicit CommError_t(std::uint32_t errors, std::source_location where = std::source_location::current());

    std::uint32_t GetErrors() const { return errors_; }

private:
    std::uint32_t errors_;
};

} // namespace spo
