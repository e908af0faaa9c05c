#pragma once

#include "glo/Exception.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <iostream>
#include <string_view>

// What the fuzz targets share. Each defines LLVMFuzzerTestOneInput over one kind of outside data and hands the bytes
// to the code that reads such data in the program, then uses what came of them as the program would.
namespace support {

/// Runs `use`. The program's exceptions are how it refuses bad input, so they end the run quietly; a failed assertion
/// is one of our own faults and ends the process, as does every other exception that escapes.
template <class Use>
void Refusing(Use&& use)
{
    try {
        use();
    } catch (const glo::Assert_t& failure) {
        std::cerr << "Assertion failed at " << failure.GetSourcePath() << ":" << failure.GetLine() << "\n";
        std::abort();
    } catch (const glo::Exception_t&) {
    }
}

inline std::string_view AsText(const std::uint8_t* data, std::size_t size)
{
    return {reinterpret_cast<const char*>(data), size};
}

} // namespace support
