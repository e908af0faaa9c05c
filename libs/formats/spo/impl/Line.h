#pragma once

#include "spo/SerialPort.h"

#include <array>
#include <cstdint>

// The calls of the line discipline that need the kernel's own headers, which clash with <termios.h>.

namespace spo {

/// Raw, with the settings; any rate through the kernel's own form. False with errno set when it fails.
bool ConfigureLine(int fd, const LineSettings_t& settings);
bool SetLineRate(int fd, std::uint32_t rate);
bool GetLineRate(int fd, std::uint32_t& rate);
/// Drops what waits in both directions. False with errno set when it fails.
bool FlushLine(int fd);
/// Break, frame, overrun, parity and buffer-overrun counts; false for a port without them (a pseudo-terminal).
bool GetErrorCounters(int fd, std::array<int, 5>& counters);

} // namespace spo
