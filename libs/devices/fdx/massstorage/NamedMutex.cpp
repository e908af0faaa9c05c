#include "fdx/massstorage/NamedMutex.h"

#include "glo/Assert.h"
#include "glo/Exception.h"
#include "glo/win/Error.h"
#include "glo/win/FileSystem.h"
#include "glo/win/Folders.h"
#include "glo/win/Path.h"
#include "thr/CancelRequested.h"

#include <chrono>
#include <iterator>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace fdx {

namespace {

/// How often a wait asks whether it is still wanted.
constexpr std::chrono::milliseconds PollInterval{20};

constexpr const wchar_t* UnitDataPrefixes[] = {L"VelmorFitnessData", L"VelmorWorkoutData", L"VelmorCourseData",
                                               L"VelmorUserProfileData", L"VelmorActivityGoalsData"};
static_assert(std::size(UnitDataPrefixes) == static_cast<std::size_t>(UnitData_t::Count));

} // namespace

std::wstring GetUnitDataMutexName(UnitData_t kind, std::uint32_t unitId)
{
    return UnitDataPrefixes[static_cast<std::size_t>(kind)] + std::to_wstring(unitId);
}

NamedMutex_t::NamedMutex_t(std::wstring name) : name_(std::move(name)) {}

NamedMutex_t::~NamedMutex_t()
{
    if (descriptor_ >= 0)
        ::close(descriptor_);
}

void NamedMutex_t::Lock(const thr::CancelRequested_t& cancel)
{
    const std::thread::id self = std::this_thread::get_id();
    for (;;) {
        {
            const glo::Lock_t guard{threads_};
            if (depth_ > 0 && owner_ == self) {
                ++depth_;
                return;
            }
            if (depth_ == 0) {
                if (descriptor_ < 0) {
                    const std::wstring folder = win::GetMakerAppDataFolder(L"Locks");
                    win::CreateDirectories(folder);
                    const std::wstring path = win::WithTrailingSlash(folder) + win::MakeValidFileName(name_, L'_');
                    descriptor_ = ::open(win::ToSystemPathForWriting(path).c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
                    if (descriptor_ < 0)
                        throw win::FileError_t{path};
                }
                if (::flock(descriptor_, LOCK_EX | LOCK_NB) == 0) {
                    owner_ = self;
                    depth_ = 1;
                    return;
                }
            }
        }
        cancel.Wait(PollInterval);
        if (cancel.IsCancelRequested())
            throw glo::Terminate_t{};
    }
}

void NamedMutex_t::Unlock()
{
    const glo::Lock_t guard{threads_};
    glo::Assert(depth_ > 0 && owner_ == std::this_thread::get_id());
    if (--depth_ == 0) {
        ::flock(descriptor_, LOCK_UN);
        owner_ = {};
    }
}

} // namespace fdx
