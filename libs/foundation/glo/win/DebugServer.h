#pragma once

#include "glo/NonCopyable.h"
#include "glo/NumberText.h"
#include "glo/ThreadSafety.h"
#include "glo/win/Handle.h"

#include <concepts>
#include <string>
#include <string_view>

namespace win {

/// A text log in which each line starts with the time. The file is opened, for appending, by the first write
/// to an enabled log. Any thread may write; each item arrives whole, and writing never throws.
class DebugServer_t : glo::NonCopyable_t {
public:
    DebugServer_t(std::wstring_view name, bool enabled) : name_(name), enabled_(enabled) {}

    /// The log of the whole process, enabled when the setting "ShowDebug" is on at its first use.
    static DebugServer_t& Instance();

    /// Writes "Log: " and the text to `Instance`. The text brings its own line feed.
    static void Log(std::wstring_view text);

    /// The folder of this version's logs, created when missing.
    static std::wstring GetFolder();
    static std::wstring MakeFilePath(std::wstring_view name, std::wstring_view suffix = {});

    bool IsEnabled() const { return enabled_; }

    DebugServer_t& operator<<(std::string_view text);
    DebugServer_t& operator<<(std::wstring_view text);
    /// A single character is written as a text of one: a line feed given so ends the line like one inside a
    /// text, and the next line gets its time. Our writers end their lines with '\n' as often as with "\n", and a
    /// line without its time could not be read beside the others.
    DebugServer_t& operator<<(char character) { return *this << std::string_view{&character, 1}; }

    /// Numbers are written in their text. Floating-point ones too: the transfers trace altitudes and distances, and
    /// without this a float would quietly convert to a single character.
    template <class Number>
        requires std::integral<Number> || std::floating_point<Number>
    DebugServer_t& operator<<(Number number)
    {
        return enabled_ ? *this << glo::ToString(number) : *this;
    }

private:
    void Write(std::string_view text) GLO_EXCLUDES(mutex_);
    void Open() GLO_REQUIRES(mutex_);
    void BeginLine() GLO_REQUIRES(mutex_);

    const std::wstring name_;
    const bool enabled_;
    glo::Mutex_t mutex_;
    Handle_t file_ GLO_GUARDED_BY(mutex_);
    bool needsOpening_ GLO_GUARDED_BY(mutex_) = true;
    bool lineOpen_ GLO_GUARDED_BY(mutex_) = false;
};

} // namespace win
