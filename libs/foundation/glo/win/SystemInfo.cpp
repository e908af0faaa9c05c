#include "glo/win/SystemInfo.h"

#include "glo/Encoding.h"
#include "glo/QtText.h"

#include <QSysInfo>
#include <QThread>
#include <QVersionNumber>

#include <algorithm>
#include <dlfcn.h>
#include <sys/sysinfo.h>

namespace win {

// Those that the process may run on, not all that the machine has: the tile workers are sized from this figure, and a
// process held to a few processors (by a container or by taskset) would otherwise start more workers than can run.
unsigned GetProcessorCount()
{
    return static_cast<unsigned>(std::max(QThread::idealThreadCount(), 1));
}

// Saturated rather than cut to 32 bits: a machine of 4 TiB or more would otherwise report a small remainder, and the
// caches sized from this figure would starve.
std::uint32_t GetPhysicalMemoryKilobytes()
{
    struct sysinfo system {};
    sysinfo(&system);
    const std::uint64_t kilobytes = std::uint64_t{system.totalram} * system.mem_unit / 1024;
    // Beyond 4 TiB the figure stays at the largest that the 32 bits of a report hold, rather than wrapping to a
    // small one that would mislead whoever reads the report.
    return static_cast<std::uint32_t>(std::min<std::uint64_t>(kilobytes, UINT32_MAX));
}

OsVersionInfo_t GetOsVersionInfo()
{
    const QString kernel = QSysInfo::kernelVersion();
    const QVersionNumber version = QVersionNumber::fromString(kernel);
    return {glo::FromQString(QSysInfo::prettyProductName() + ", Linux " + kernel),
            static_cast<unsigned>(version.majorVersion()), static_cast<unsigned>(version.minorVersion()),
            static_cast<unsigned>(version.microVersion())};
}

bool IsWow64()
{
    // The system names its own processor, "x86_64" or "arm64", whatever the build that asks.
    return QSysInfo::WordSize == 32 && QSysInfo::currentCpuArchitecture().contains(QLatin1String{"64"});
}

bool IsLibraryLoadable(std::wstring_view name)
{
    // The empty name would open the program itself.
    void* const library = name.empty() ? nullptr : dlopen(glo::ToUtf8(name).c_str(), RTLD_LAZY | RTLD_LOCAL);
    return library && dlclose(library) == 0;
}

} // namespace win
