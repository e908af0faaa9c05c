#pragma once

#include "glo/Encoding.h"
#include "glo/NonCopyable.h"
#include "glo/NumberText.h"
#include "glo/win/DebugServer.h"
#include "glo/win/StopWatch.h"

#include <concepts>
#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

namespace win {

/// The two lines of a trace whose texts are composed at run time.
struct TraceTexts_t {
    std::string start;
    std::string end;
};

/// One step of work in the debug log, as a pair of lines: `start` when it begins, and `end` followed by the
/// milliseconds that it took and `unit` when it ends, on every way out of the scope. While the log is off it copies
/// nothing, reads no clock and writes nothing; a trace that began while it was off stays silent.
///
///     const win::ScopedTrace_t trace{"Start Convert Workout\n", "End Convert Workout: Elapsed Time: "};
///
/// The texts are written as they stand, so each brings its own line feed. An empty start writes no start line, and
/// an empty end no end line, for a trace that only times its steps. One thread uses a trace.
class ScopedTrace_t : glo::NonCopyable_t {
public:
    ScopedTrace_t(std::string_view start, std::string_view end, std::string_view unit = " ms\n",
                  DebugServer_t& log = DebugServer_t::Instance())
        : log_(log)
    {
        if (log_.IsEnabled())
            Begin(start, end, unit);
    }

    /// For texts that name what is worked on: `compose` returns the `TraceTexts_t`, and is called only while the
    /// log is on.
    template <std::invocable Compose>
        requires std::convertible_to<std::invoke_result_t<Compose>, TraceTexts_t>
    explicit ScopedTrace_t(Compose compose, std::string_view unit = " ms\n",
                           DebugServer_t& log = DebugServer_t::Instance())
        : log_(log)
    {
        if (log_.IsEnabled()) {
            const TraceTexts_t texts = compose();
            Begin(texts.start, texts.end, unit);
        }
    }

    ~ScopedTrace_t()
    {
        if (!ended_)
            End();
    }

    /// Writes `end`, the milliseconds since the trace began or since its last step, and the unit; the next step is
    /// timed from now. The trace's own end line still follows, with the time of the whole.
    void Step(std::string_view end)
    {
        if (!begun_)
            return;
        const std::uint32_t now = GetTickCount();
        if (log_.IsEnabled())
            WriteLine(end, now - stepStart_, unit_);
        stepStart_ = now;
    }

    /// Writes the end line now, with `more` after the milliseconds in place of the unit when it is given; the trace
    /// then writes nothing more.
    template <typename... More>
    void End(const More&... more)
    {
        EndAs(end_, more...);
    }

    /// Writes `end` in place of the trace's own end text, for an outcome that the log tells apart.
    template <typename... More>
    void EndAs(std::string_view end, const More&... more)
    {
        ended_ = true;
        if (!begun_ || !log_.IsEnabled() || end.empty())
            return;
        if constexpr (sizeof...(More) == 0)
            WriteLine(end, GetElapsed(), unit_);
        else
            WriteLine(end, GetElapsed(), more...);
    }

    /// Ends the trace without an end line, for an outcome that the log tells of otherwise.
    void Dismiss() { ended_ = true; }

    /// The milliseconds since the trace began; 0 for one that began while the log was off.
    std::uint32_t GetElapsed() const { return begun_ ? GetTickCount() - start_ : 0; }
    DebugServer_t& GetLog() const { return log_; }

private:
    /// The log keeps each item whole, not a line of several: one item, so that no other thread's line breaks it.
    template <typename... Parts>
    void WriteLine(const Parts&... parts)
    {
        std::string line;
        (Append(line, parts), ...);
        log_ << line;
    }

    static void Append(std::string& line, std::string_view text) { line += text; }
    static void Append(std::string& line, std::wstring_view text) { line += glo::ToUtf8(text); }
    static void Append(std::string& line, char character) { line += character; }
    template <class Number>
        requires(std::integral<Number> || std::floating_point<Number>) && (!std::same_as<Number, char>)
    static void Append(std::string& line, Number number)
    {
        line += glo::ToString(number);
    }

    void Begin(std::string_view start, std::string_view end, std::string_view unit)
    {
        begun_ = true;
        start_ = stepStart_ = GetTickCount();
        end_ = end;
        unit_ = unit;
        if (!start.empty())
            log_ << start;
    }

    DebugServer_t& log_;
    std::string end_;
    std::string unit_;
    std::uint32_t start_ = 0;
    std::uint32_t stepStart_ = 0;
    bool begun_ = false;
    bool ended_ = false;
};

} // namespace win
