#pragma once

#include "glo/NonCopyable.h"
#include "glo/Time.h"

#include <cstdint>

namespace glo {

/// Seconds since 1970 UTC: the system's, unless a `FixedClock_t` lives.
std::int64_t GetClockSeconds();

/// While it lives, "now" stands still at the given time, on every thread. Clocks nest.
class FixedClock_t : NonCopyable_t {
public:
    explicit FixedClock_t(Time_t now);
    ~FixedClock_t();

    void Set(Time_t now);

private:
    std::int64_t previous_;
};

} // namespace glo
