#include "quellix/Processes.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <dirent.h>
#include <string_view>
#include <unistd.h>

namespace quellix {
namespace {

constexpr std::string_view DeletedSuffix = " (deleted)";
constexpr std::string_view ExeSuffix = ".exe";

/// ASCII letters only, whatever locale the host program has set: "HOPLIN.EXE" is Hoplin in Turkish too.
bool EqualNoCase(std::string_view a, std::string_view b)
{
    const auto fold = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    return std::ranges::equal(a, b, {}, fold, fold);
}

/// Programs here are files without the ".exe" of the names that installers give: "Hoplin.exe" stops "Hoplin", and a
/// file that still carries the ending is the same program.
std::string_view WithoutExe(std::string_view name)
{
    if (name.size() > ExeSuffix.size() && EqualNoCase(name.substr(name.size() - ExeSuffix.size()), ExeSuffix))
        name.remove_suffix(ExeSuffix.size());
    return name;
}

class SystemProcesses_t final : public ProcessListIntf_t {
public:
    std::vector<Process_t> List() const override
    {
        std::vector<Process_t> processes;
        DIR* folder = opendir("/proc");
        if (!folder)
            return processes;
        while (const dirent* entry = readdir(folder)) {
            const std::string_view name = entry->d_name;
            pid_t pid = 0;
            if (std::from_chars(name.data(), name.data() + name.size(), pid).ptr != name.data() + name.size() ||
                pid <= 0)
                continue;
            if (std::string executable = ReadExecutable(pid); !executable.empty())
                processes.push_back({pid, std::move(executable)});
        }
        closedir(folder);
        std::ranges::sort(processes, {}, &Process_t::pid);
        return processes;
    }
};

} // namespace

const ProcessListIntf_t& SystemProcesses()
{
    static const SystemProcesses_t processes;
    return processes;
}

std::string ReadExecutable(pid_t pid)
{
    char link[64];
    char target[PATH_MAX];
    std::to_chars_result end = std::to_chars(link, link + sizeof link - 10, pid);
    std::string path{"/proc/"};
    path.append(link, end.ptr);
    path += "/exe";
    const ssize_t length = readlink(path.c_str(), target, sizeof target);
    if (length <= 0 || length == static_cast<ssize_t>(sizeof target))
        return {};
    std::string_view executable{target, static_cast<std::size_t>(length)};
    // A program whose file an installation has already replaced still runs, and the system adds this to its name.
    if (executable.ends_with(DeletedSuffix))
        executable.remove_suffix(DeletedSuffix.size());
    if (const std::size_t slash = executable.rfind('/'); slash != std::string_view::npos)
        executable.remove_prefix(slash + 1);
    return std::string{executable};
}

bool IsProgram(std::string_view executable, std::string_view programFile)
{
    return !executable.empty() && EqualNoCase(WithoutExe(executable), WithoutExe(programFile));
}

} // namespace quellix
