#include "fdx/massstorage/NamedMutex.h"

#include "glo/Assert.h"
#include "glo/Exception.h"
#include "glo/ThreadSafety.h"
#include "glo/win/Error.h"
#include "glo/win/FileSystem.h"
#include "glo/win/Folders.h"
#include "glo/win/Path.h"
#include "thr/CancelRequested.h"

#include <chrono>
#include <iterator>
#include <map>
#include <thread>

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

/// The lock of one name in this process, which all its objects share.
struct NamedMutex_t::Shared_t {
    ~Shared_t()
    {
        const glo::Lock_t guard{threads};
        if (descriptor >= 0)
            ::close(descriptor);
    }

    /// A child process made by fork holds a copy of this, but not the lock: it makes its own.
    const pid_t process = ::getpid();
    glo::Mutex_t threads;
    int descriptor GLO_GUARDED_BY(threads) = -1;
    std::thread::id owner GLO_GUARDED_BY(threads);
    int depth GLO_GUARDED_BY(threads) = 0;
};

std::shared_ptr<NamedMutex_t::Shared_t> NamedMutex_t::Share(const std::wstring& fileName)
{
    static glo::Mutex_t mutex;
    static std::map<std::wstring, std::weak_ptr<Shared_t>> locks GLO_GUARDED_BY(mutex);
    const glo::Lock_t guard{mutex};
    std::erase_if(locks, [](const auto& entry) { return entry.second.expired(); });
    std::weak_ptr<Shared_t>& known = locks[fileName];
    std::shared_ptr<Shared_t> shared = known.lock();
    if (!shared || shared->process != ::getpid()) {
        shared = std::make_shared<Shared_t>();
        known = shared;
    }
    return shared;
}

NamedMutex_t::NamedMutex_t(std::wstring name)
    : name_(std::move(name)), shared_(Share(win::MakeValidFileName(name_, L'_')))
{
}

NamedMutex_t::~NamedMutex_t() = default;

void NamedMutex_t::Lock(const thr::CancelRequested_t& cancel)
{
    const std::thread::id self = std::this_thread::get_id();
    Shared_t& shared = *shared_;
    for (;;) {
        {
            const glo::Lock_t guard{shared.threads};
            if (shared.depth > 0 && shared.owner == self) {
                ++shared.depth;
                return;
            }
            if (shared.depth == 0) {
                if (shared.descriptor < 0) {
                    const std::wstring folder = win::GetMakerAppDataFolder(L"Locks");
                    win::CreateDirectories(folder);
                    const std::wstring path = win::WithTrailingSlash(folder) + win::MakeValidFileName(name_, L'_');
                    shared.descriptor =
                        ::open(win::ToSystemPathForWriting(path).c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
                    if (shared.descriptor < 0)
                        throw win::FileError_t{path};
                }
                if (::flock(shared.descriptor, LOCK_EX | LOCK_NB) == 0) {
                    shared.owner = self;
                    shared.depth = 1;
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
    Shared_t& shared = *shared_;
    const glo::Lock_t guard{shared.threads};
    // Only a thread that holds the lock may let it go; any other call is a fault of ours, not of the system.
    glo::Assert(shared.depth > 0 && shared.owner == std::this_thread::get_id());
    if (--shared.depth == 0) {
        // Letting go of a lock held on our own open descriptor cannot fail, and this runs in destructors, where a
        // throw would end the program.
        ::flock(shared.descriptor, LOCK_UN);
        shared.owner = {};
    }
}

} // namespace fdx
