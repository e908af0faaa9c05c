#include "err/LaunchFaultcall.h"

#include "glo/Assert.h"
#include "glo/win/Error.h"
#include "glo/win/Folders.h"
#include "glo/win/Path.h"
#include "glo/win/Process.h"
#include "glo/win/RegKey.h"
#include "glo/win/VersionInfo.h"

#include <cerrno>
#include <filesystem>

namespace err {
namespace {

/// Faultcall beside this program.
std::wstring GetNeighbourPath()
{
    return win::FromFilesystemPath(win::ToFilesystemPath(win::GetProgramPath()).parent_path()) + L"/" +
           std::wstring{FaultcallFileName};
}

} // namespace

std::wstring GetFaultcallPath()
{
    const win::RegKey_t key{win::MakerMachineKey(), FaultcallName};
    if (!key.HasValue(L"InstallDir"))
        throw win::RegError_t{L"InstallDir", ENOENT};
    return key.ReadString(L"InstallDir") + L"/" + std::wstring{FaultcallFileName};
}

bool IsFaultcallSupported()
{
    if (win::VersionInfo_t::Get().GetProductName() == FaultcallName)
        return false;
    try {
        GetFaultcallPath();
        return true;
    } catch (const win::RegException_t&) {
        // Only a file can be started: a folder of that name beside the program is no Faultcall.
        std::error_code ignored;
        return std::filesystem::is_regular_file(win::ToFilesystemPath(GetNeighbourPath()), ignored);
    }
}

void LaunchFaultcall(int mode, const std::wstring& applicationName)
{
    glo::Assert(mode != 2);
    glo::Assert(IsFaultcallSupported());
    std::wstring path;
    try {
        path = GetFaultcallPath();
    } catch (const win::RegException_t&) {
        path = GetNeighbourPath();
    }
    // The arguments go to the program one by one, as a command line of " /Mode 0 /AppName \"name\"" arrives at it
    // once split, quotes gone: a name with blanks stays one argument without them, and no quote in it can end it.
    try {
        win::StartProgram(path, {L"/Mode", std::to_wstring(mode), L"/AppName", applicationName});
    } catch (const win::FileError_t& failure) {
        // A start that fails here has the system's reason rather than a shell's result code of 32 or less; the
        // reason goes into the message, for the log, since the catcher tells the user by the type alone.
        throw FaultcallLaunchFailureException_t{L"The error reporter could not be started: " + failure.GetMessage()};
    }
}

} // namespace err
