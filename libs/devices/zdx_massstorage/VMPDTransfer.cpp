#include "zdx_massstorage/VMPDTransfer.h"

#include "glo/Assert.h"
#include "glo/win/Error.h"
#include "glo/win/FileSystem.h"
#include "glo/win/FoundFile.h"
#include "glo/win/Process.h"
#include "thr/CancelRequested.h"
#include "zdx/DeviceFile.h"

#include <cerrno>
#include <chrono>

namespace zdx {

namespace {

constexpr std::chrono::milliseconds FilePoll{500};

bool IsWritten(const std::wstring& path)
{
    const win::FoundFile_t found{path};
    return found.IsFound() && !found.IsDirectory() && found.GetSize() > 0;
}

} // namespace

bool VMPDTransfer_t::FileExists(const std::wstring& path, const thr::CancelRequested_t& cancel, bool wait) const
{
    if (path.empty())
        return false;
    while (wait && !IsWritten(path)) {
        thr::Delay(FilePoll, cancel);
        if (cancel.IsCancelRequested())
            throw glo::Terminate_t{};
    }
    const win::FoundFile_t found{path};
    if (!found.IsDriveReady())
        throw MSTORTroubleCommunicating_t{win::FormatSystemMessage(ENOMEDIUM)};
    return found.IsFound();
}

void VMPDTransfer_t::BeginTransfer(const VelmorDeviceFileIntf_t& description, Direction_t direction)
{
    glo::Assert(direction == ToUnit || direction == FromUnit);
    const glo::Optional_t<std::wstring> program = description.GetAppPath();
    if (!program || program->empty())
        return;
    // A program is started by its full path only, never looked for elsewhere.
    if (program->front() != L'/' || !win::IsFile(*program))
        throw MSTORException_t{L"Cannot start " + *program};
    program_ = *program;
    try {
        win::StartProgram(program_, {direction == ToUnit ? L"-entergpximport" : L"-entergpxexport"});
    } catch (const win::Error_t&) {
        throw MSTORException_t{L"Cannot start " + program_};
    }
}

void VMPDTransfer_t::EndTransfer()
{
    if (program_.empty())
        return;
    try {
        win::StartProgram(program_, {L"-exitgpx"});
    } catch (const win::Error_t&) {
    }
}

} // namespace zdx
