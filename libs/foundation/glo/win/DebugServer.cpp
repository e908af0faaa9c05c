#include "glo/win/DebugServer.h"

#include "glo/Encoding.h"
#include "glo/win/FileSystem.h"
#include "glo/win/Folders.h"
#include "glo/win/LocalizedTime.h"
#include "glo/win/Path.h"
#include "glo/win/Registry.h"
#include "glo/win/VersionInfo.h"
#include "glo/win/impl/Posix.h"
#include "glo/win/impl/ReentryGuard.h"
#include "glo/win/impl/SettingsFile.h"

#include <fcntl.h>

namespace win {

DebugServer_t& DebugServer_t::Instance()
{
    // Never destroyed, as exceptions are built to the very end of the process.
    static auto& log = *new DebugServer_t{{}, impl::IsApplicationSwitchOn(Registry_t::ShowDebugName)};
    return log;
}

void DebugServer_t::Log(std::wstring_view text)
{
    if (DebugServer_t& log = Instance(); log.IsEnabled())
        log << "Log: " + glo::ToUtf8(text);
}

std::wstring DebugServer_t::GetFolder()
{
    std::wstring folder = GetApplicationTempDirectory() + VersionInfo_t::Get().GetVersionText() + L"/";
    CreateDirectory(folder);
    return folder;
}

std::wstring DebugServer_t::MakeFilePath(std::wstring_view name, std::wstring_view suffix)
{
    return GetFolder().append(name.empty() ? L"Debug" : name).append(suffix).append(L".log");
}

DebugServer_t& DebugServer_t::operator<<(std::string_view text)
{
    if (enabled_)
        Write(text);
    return *this;
}

DebugServer_t& DebugServer_t::operator<<(std::wstring_view text)
{
    return enabled_ ? *this << glo::ToUtf8(text) : *this;
}

// Each item is one write under the log's lock, unbuffered: items of two threads never interleave within a line, the
// flags that say whether a line is open are not raced for, and what was written before a crash is in the file. An
// exception raised while writing logs its own line here; the guard drops that line rather than wait for the lock
// that this thread already holds.
void DebugServer_t::Write(std::string_view text)
{
    thread_local bool writing = false;
    const impl::ReentryGuard_t guard{writing};
    if (guard.IsReentered())
        return;

    const glo::Lock_t lock{mutex_};
    try {
        if (std::exchange(needsOpening_, false))
            Open();
        BeginLine();
    } catch (const std::exception&) {
        // A log that cannot be kept must not take the program down.
    }
    impl::WriteFully(file_.Get(), text);
    lineOpen_ = text.find('\n') == text.npos;
}

// The log's folder is made here, at the first write, not when the log is built: building a log never touches the
// disk or fails, so a disabled one leaves no trace and one built during start-up cannot end it.
// The banner goes straight to the file and leaves the line open, so the item that opened the log follows on the
// line after it without a time of its own; the banner's time, written a moment before, stands for it.
void DebugServer_t::Open()
{
    file_ = impl::Open(ToSystemPathForWriting(MakeFilePath(name_)), O_WRONLY | O_CREAT | O_APPEND);
    BeginLine();
    impl::WriteFully(file_.Get(), glo::ToUtf8(LocalizedTime_t{glo::Time_t{}}.FormatDate()) +
                                      "***************** New Run ****************************\n");
}

void DebugServer_t::BeginLine()
{
    if (std::exchange(lineOpen_, true))
        return;
    // The time of the clock always formats (only a date is checked for being a real one), so there is no stand-in
    // text for a time that cannot be written.
    const std::wstring time = LocalizedTime_t{glo::Time_t{}}.FormatTime(TimeFormatFlags::Force24Hours);
    impl::WriteFully(file_.Get(), glo::ToUtf8(time) + ": ");
}

} // namespace win
