/*
 * Cuts the steady clock's milliseconds to 32 bits, so the count wraps after about 49.7 days.
 */
#include "glo/win/StopWatch.h"

#include <chrono>

namespace win {

std::uint32_t GetTickCount()
{
    using namespace std::chrono;
    return static_cast<std::uint32_t>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

} // namespace win
