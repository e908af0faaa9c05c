#include "glo/Clock.h"

#include <atomic>
#include <ctime>

namespace glo {
namespace {

constexpr std::int64_t NotFixed = -1;

constinit std::atomic<std::int64_t> fixedSeconds = NotFixed;

} // namespace

std::int64_t GetClockSeconds()
{
    const std::int64_t fixed = fixedSeconds;
    return fixed == NotFixed ? std::time(nullptr) : fixed;
}

FixedClock_t::FixedClock_t(Time_t now) : previous_(fixedSeconds.exchange(now.GetSeconds())) {}

FixedClock_t::~FixedClock_t()
{
    fixedSeconds = previous_;
}

void FixedClock_t::Set(Time_t now)
{
    fixedSeconds = now.GetSeconds();
}

} // namespace glo
