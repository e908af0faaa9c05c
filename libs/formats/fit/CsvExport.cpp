#include "fit/CsvExport.h"

#include "glo/win/Error.h"
#include "glo/win/FileSystem.h"
#include "glo/win/Folders.h"
#include "glo/win/Path.h"
#include "glo/win/Process.h"
#include "glo/win/Registry.h"

#include <string>
#include <vector>

namespace fit {

bool ExportToCsv(std::wstring_view fitPath)
{
    const std::wstring converter = win::SplitPath_t{win::GetProgramPath()}.GetFolder() + L"Ledgerdump.Jar";
    if (!win::IsFile(converter))
        return false;

    // Java is started with its arguments one by one and not through a shell's command line, so that no character of a
    // path, which the device's folders and the user's names decide, can change what runs; the log is appended to
    // directly, as a shell's redirection of both outputs would.
    const std::wstring source = win::ResolvePath(fitPath);
    const win::SplitPath_t parts{source};
    std::vector<std::wstring> arguments{L"-jar", win::ResolvePath(converter)};
    if (win::Registry_t::Get().IsDebugShown())
        arguments.push_back(L"-d");
    arguments.insert(arguments.end(), {L"-b", source, parts.GetFolder() + parts.GetFileName() + L".csv"});

    try {
        win::RunProgramWithLog(L"java", arguments, parts.GetFolder() + L"LedgerdumpDebug.txt");
        return true;
    } catch (const win::FileError_t&) {
        return false;
    }
}

} // namespace fit
