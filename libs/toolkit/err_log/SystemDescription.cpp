#include "err_log/SystemDescription.h"

#include "glo/NumberText.h"
#include "glo/Text.h"
#include "glo/win/SystemInfo.h"

#include <fstream>
#include <sys/utsname.h>

namespace err {
namespace {

std::string GetMachine()
{
    utsname system{};
    uname(&system);
    return system.machine;
}

std::wstring GetProcessorFigure(std::string_view name)
{
    std::ifstream processors{"/proc/cpuinfo"};
    for (std::string line; std::getline(processors, line) && !line.empty();) {
        const std::vector<std::string> fields = glo::Split(line, ':');
        if (glo::Trim(fields.front()) == name)
            return glo::ToWString(glo::ParseNumber<int>(fields.back()).GetOr(0));
    }
    return L"0";
}

std::wstring DescribeArchitecture()
{
    const std::string machine = GetMachine();
    if (machine != "x86_64" && !machine.ends_with("86"))
        return L"Unknown Processor type";
    return (machine == "x86_64" ? L"x64" : L"x86") + (L", Processor Level: " + GetProcessorFigure("cpu family"));
}

} // namespace

/// The mark says that the system is a 64-bit one, whatever this program was built as, so that support can tell the
/// two kinds of installation apart. Linux has no service packs: the distribution and kernel release in the
/// description stand in for one, and no blank is added for a service pack, as the token it is stored in would drop it.
/// The system does not change while the program runs, so it is asked once.
std::wstring DescribeOperatingSystem()
{
    static const std::wstring description =
        win::GetOsVersionInfo().description + (GetMachine().ends_with("64") ? L" (64-bit)" : L"");
    return description;
}

std::wstring DescribeProcessor()
{
    return DescribeArchitecture() + L", Processors:" + glo::ToWString(win::GetProcessorCount()) + L", Model: " +
           GetProcessorFigure("model") + L" Stepping: " + GetProcessorFigure("stepping");
}

} // namespace err
