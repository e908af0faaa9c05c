#pragma once

#include <cstdint>

namespace win {

/// Milliseconds of a clock that never jumps. The count wraps; unsigned differences absorb that.
std::uint32_t GetTickCount();

/// Measures milliseconds. It runs from its construction.
class StopWatch_t {
public:
    void Start() { *this = {}; }

    void Stop()
    {
        stop_ = GetTickCount();
        running_ = false;
    }

    bool IsRunning() const { return running_; }
    std::uint32_t GetElapsed() const { return (running_ ? GetTickCount() : stop_) - start_; }

private:
    std::uint32_t start_ = GetTickCount();
    std::uint32_t stop_ = start_;
    bool running_ = true;
};

} // namespace win
