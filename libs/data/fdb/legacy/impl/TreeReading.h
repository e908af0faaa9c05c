#pragma once

#include "fdb/Exception.h"
#include "fdb/stream/Record.h"
#include "glo/Encoding.h"
#include "glo/Exception.h"
#include "glo/NumberText.h"
#include "glo/doc/VersionedStream.h"
#include "glo/win/DebugServer.h"
#include "thr/CancelRequested.h"
#include "thr/Progress.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>

// What the readers of the three old tree files share. A tree is a sequence of nodes: a type byte, the node's record
// and, for the kinds that have children, a 32-bit count and the children. Folder-level reads return a result; those
// below them throw BadStream_t on a failure and glo::Terminate_t on a cancel. After either, nothing further is read at
// any level, and a folder that failed is kept only when it holds an item somewhere below it.
namespace fdb::legacy {

enum class Result_t { Complete = 0, Problem = 1, Cancelled = 2 };

/// The node types of the trees.
enum Node_t : std::uint8_t {
    FolderNode = 0,
    WeekOrWorkoutNode = 1,
    RunNode = 2,
    LapNode = 3,
    SessionNode = 4,
    LegNode = 5,
    TransitionNode = 6,
    CourseNode = 7,
    CoursePointNode = 9,
};

/// The stream, the cancel and the progress of one read, and the log that it traces to.
class TreeReading_t {
public:
    TreeReading_t(doc::VersionedIstream_t& input, const thr::CancelRequested_t& cancel, thr::Progress_t* progress)
        : input_(input), cancel_(cancel), progress_(progress), log_(win::DebugServer_t::Instance())
    {
    }

    doc::VersionedIstream_t& Input() const { return input_; }
    bin::istream& Stream() const { return input_.GetStream(); }
    std::uint16_t DataVersion() const { return input_.GetDataVersion(); }
    win::DebugServer_t& Log() const { return log_; }

    /// Neither failed nor bad.
    bool IsUsable() const { return static_cast<bool>(Stream()); }
    bool IsCancelled() const { return cancel_.IsCancelRequested(); }

    /// The bytes read so far, shifted by `thr::GetProgressShift` of the stream's size, as the total is. A bad stream
    /// has no position to report.
    void ReportPosition() const
    {
        const std::int64_t position = Stream().TellG();
        if (!progress_ || position < 0)
            return;
        const std::uint64_t read = static_cast<std::uint64_t>(position);
        progress_->SetCurrent(static_cast<std::uint32_t>(read >> thr::GetProgressShift(read + Stream().Available())));
    }

    std::uint8_t ReadType() const { return Stream().Get<std::uint8_t>(); }
    std::uint32_t ReadCount() const { return Stream().Get<std::uint32_t>(); }

    /// Traces one line.
    template <class... Parts>
    void Trace(const Parts&... parts) const
    {
        // The line goes to the log as one item: the log begins a new line, with its time, after any item that holds a
        // line feed, so the pieces of a line that begins with one would each get a time of their own.
        if (!log_.IsEnabled())
            return;
        std::string line;
        (AppendTo(line, parts), ...);
        line += '\n';
        log_ << std::string_view{line};
    }

    void ThrowIfBad(std::source_location where = std::source_location::current()) const { CheckStream(input_, where); }

    /// Throws BadStream_t that names `field` and the offset: as cut short when the stream gave out, else with what
    /// was `found` there.
    [[noreturn]] void Refuse(std::wstring_view field, std::wstring_view found = {},
                             std::source_location where = std::source_location::current()) const
    {
        std::wstring what{field};
        if (!IsUsable())
            what += L": cut short";
        else if (!found.empty())
            what.append(L": ").append(found);
        RefuseRecord(input_, what, where);
    }

    void ThrowIfCancelled(std::string_view trace, std::source_location where = std::source_location::current()) const
    {
        if (IsCancelled()) {
            Trace(trace);
            throw glo::Terminate_t{where};
        }
    }

    /// The same, with the number of the child that was read last after the trace.
    void ThrowIfCancelled(std::string_view trace, std::uint32_t child,
                          std::source_location where = std::source_location::current()) const
    {
        if (IsCancelled()) {
            Trace(trace, child);
            throw glo::Terminate_t{where};
        }
    }

private:
    template <class Part>
    static void AppendTo(std::string& line, const Part& part)
    {
        if constexpr (std::is_convertible_v<const Part&, std::wstring_view>)
            line += glo::ToUtf8(std::wstring_view{part});
        else if constexpr (std::is_convertible_v<const Part&, std::string_view>)
            line += std::string_view{part};
        else if constexpr (std::is_same_v<Part, char>)
            line += part;
        else
            line += glo::ToString(part);
    }

    doc::VersionedIstream_t& input_;
    const thr::CancelRequested_t& cancel_;
    thr::Progress_t* progress_;
    win::DebugServer_t& log_;
};

} // namespace fdb::legacy
