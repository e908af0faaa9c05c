#pragma once

#include "glo/NonCopyable.h"
#include "win/DebugServer.h"
#include "win/StopWatch.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace win {

/// One step of work in the debug log, as a pair of lines: `start` when it begins, and `end` followed by the
/// milliseconds that it took and `unit` when it ends. While the log is off it copies nothing and writes nothing.
///
///     const win::ScopedTrace_t trace{"Start Convert Workout\n", "End Convert Workout: Elapsed Time: "};
///
/// The texts are written as they stand, so each brings its own line feed. One thread uses a trace.
class ScopedTrace_t : glo::NonCopyable_t {
public:
    ScopedTrace_t(std::string_view start, std::string_view end, std::string_view unit = " ms\n",
                  DebugServer_t& log = DebugServer_t::Instance())
        : log_(log)
    {
        if (log_.IsEnabled()) {
            end_ = end;
            unit_ = unit;
            log_ << start;
        }
    }

    ~ScopedTrace_t()
    {
        if (!ended_)
            End(unit_);
    }

    /// Writes the end line now, with `more` after the milliseconds in place of the unit; the trace then writes
    /// nothing more.
    template <typename... More>
    void End(const More&... more)
    {
        ended_ = true;
        if (log_.IsEnabled())
            ((log_ << end_ << watch_.GetElapsed()) << ... << more);
    }

    std::uint32_t GetElapsed() const { return watch_.GetElapsed(); }
    DebugServer_t& GetLog() const { return log_; }

private:
    DebugServer_t& log_;
    std::string end_;
    std::string unit_;
    const StopWatch_t watch_;
    bool ended_ = false;
};

} // namespace win
