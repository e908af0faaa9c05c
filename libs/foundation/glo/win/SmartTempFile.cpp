#include "glo/win/SmartTempFile.h"

#include "glo/win/Error.h"
#include "glo/win/FileSystem.h"
#include "glo/win/Folders.h"
#include "glo/win/Path.h"

#include <fmt/xchar.h>

#include <cstdlib>
#include <fcntl.h>
#include <unistd.h>

namespace win {
namespace {

constexpr std::string_view Extension = ".tmp";

/// Needs no lock of its own: the system creates the file only when no other has its name, so two threads, or two
/// programs, never get the same one.
std::wstring CreateUniqueFile(const std::wstring& folder, const std::wstring& prefix)
{
    // Made writable before the attempt rather than after a failed one: here a folder that we may not write to
    // refuses every new file, so the attempt could only fail.
    if (IsReadOnlyFile(folder))
        ClearReadOnly(folder);
    std::string path = ToSystemPathForWriting(folder + prefix).append("XXXXXX").append(Extension);
    const int descriptor = mkostemps(path.data(), Extension.size(), O_CLOEXEC);
    if (descriptor < 0) {
        Error_t error{errno};
        error.AppendMessage(L"\n" + folder);
        throw error;
    }
    close(descriptor);
    return FromSystemPath(path);
}

} // namespace

SmartTempFile_t::SmartTempFile_t(std::wstring_view prefix, std::uint32_t unique)
{
    // The prefix is only the start of a name: a separator or a ".." in it must not lead out of the folder.
    const std::wstring start = MakeValidFileName(prefix);
    path_ = unique == 0 ? CreateUniqueFile(GetFolder(), start)
                        : fmt::format(L"{}{}{:X}{}", GetFolder(), start, unique, FromSystemPath(Extension));
}

SmartTempFile_t::~SmartTempFile_t()
{
    // Exactly this name: when the file has been moved away, one that differs in case is somebody else's.
    unlink(ToSystemPathForWriting(path_).c_str());
}

std::wstring SmartTempFile_t::GetFolder()
{
    // Asked anew each time rather than kept for the process: a folder that something removed while the program ran
    // is made again, and the next scratch file still has a place.
    return GetApplicationTempDirectory();
}

std::wstring AddSmartTempFile(SmartTempFiles_t& files, std::wstring_view prefix, std::uint32_t unique)
{
    return files.emplace_back(glo::MakeSmart<SmartTempFile_t>(prefix, unique))->GetPath();
}

} // namespace win
