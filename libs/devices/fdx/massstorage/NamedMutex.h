#pragma once

// A lock that every process of this user shares by name, so that two transfers with one unit do not write its
// files at the same time. It is an advisory lock on a file of its own in the user's data folder. All the objects of
// one name in a process are that one lock: within one thread it may be taken again while held, through any of them;
// another thread of the same process waits as another process does.

#include <cstdint>
#include <memory>
#include <string>

namespace thr {
class CancelRequested_t;
}

namespace fdx {

class NamedMutex_t {
public:
    /// Nothing is opened until the first Lock.
    explicit NamedMutex_t(std::wstring name);
    ~NamedMutex_t();
    NamedMutex_t(const NamedMutex_t&) = delete;
    NamedMutex_t& operator=(const NamedMutex_t&) = delete;

    /// Waits without limit, asking the cancel object every few milliseconds: a cancel raises glo::Terminate_t and
    /// leaves the lock as it was. Raises win::FileError_t when the lock file cannot be opened.
    void Lock(const thr::CancelRequested_t& cancel);
    void Unlock();

    const std::wstring& GetName() const { return name_; }

private:
    struct Shared_t;
    static std::shared_ptr<Shared_t> Share(const std::wstring& fileName);

    std::wstring name_;
    std::shared_ptr<Shared_t> shared_;
};

/// The kinds of a unit's data that a lock each guards, however the unit is reached: a transfer over the link and
/// one with the unit's files take the same lock, so that two programs never move one kind of a unit's data at once.
enum class UnitData_t { Fitness, Workouts, Courses, UserProfile, ActivityGoals, Count };

/// "VelmorCourseData3456789012": the name of the lock of a kind of data of the unit with the id.
std::wstring GetUnitDataMutexName(UnitData_t kind, std::uint32_t unitId);

/// Holds the lock for a scope.
class NamedMutexLock_t {
public:
    NamedMutexLock_t(NamedMutex_t& mutex, const thr::CancelRequested_t& cancel) : mutex_(mutex) { mutex_.Lock(cancel); }
    ~NamedMutexLock_t() { mutex_.Unlock(); }
    NamedMutexLock_t(const NamedMutexLock_t&) = delete;
    NamedMutexLock_t& operator=(const NamedMutexLock_t&) = delete;

private:
    NamedMutex_t& mutex_;
};

} // namespace fdx
