#pragma once

#include <mutex>

// Clang's thread-safety analysis (-Wthread-safety) checks at compile time that what a lock guards is only touched
// while that lock is held. Members name their lock with GLO_GUARDED_BY; a function that expects its caller to hold
// one says GLO_REQUIRES. Locks are `glo::Mutex_t`, held for a scope by `glo::Lock_t`.

#if defined(__clang__)
#define GLO_THREAD_ATTRIBUTE(x) __attribute__((x))
#else
#define GLO_THREAD_ATTRIBUTE(x)
#endif

#define GLO_CAPABILITY(kind) GLO_THREAD_ATTRIBUTE(capability(kind))
#define GLO_SCOPED_CAPABILITY GLO_THREAD_ATTRIBUTE(scoped_lockable)
#define GLO_GUARDED_BY(lock) GLO_THREAD_ATTRIBUTE(guarded_by(lock))
#define GLO_PT_GUARDED_BY(lock) GLO_THREAD_ATTRIBUTE(pt_guarded_by(lock))
#define GLO_REQUIRES(...) GLO_THREAD_ATTRIBUTE(requires_capability(__VA_ARGS__))
#define GLO_EXCLUDES(...) GLO_THREAD_ATTRIBUTE(locks_excluded(__VA_ARGS__))
#define GLO_ACQUIRE(...) GLO_THREAD_ATTRIBUTE(acquire_capability(__VA_ARGS__))
#define GLO_RELEASE(...) GLO_THREAD_ATTRIBUTE(release_capability(__VA_ARGS__))
#define GLO_TRY_ACQUIRE(...) GLO_THREAD_ATTRIBUTE(try_acquire_capability(__VA_ARGS__))
#define GLO_RETURN_CAPABILITY(lock) GLO_THREAD_ATTRIBUTE(lock_returned(lock))
/// For the few functions whose locking the analysis cannot follow, such as one that hands a held lock to its caller.
#define GLO_NO_THREAD_SAFETY_ANALYSIS GLO_THREAD_ATTRIBUTE(no_thread_safety_analysis)

namespace glo {

/// A `std::mutex` that the analysis knows. It meets the standard's Lockable, for `std::unique_lock` and the like,
/// though only `Lock_t` tells the analysis what is held.
class GLO_CAPABILITY("mutex") Mutex_t {
public:
    Mutex_t() = default;
    Mutex_t(const Mutex_t&) = delete;
    Mutex_t& operator=(const Mutex_t&) = delete;

    void lock() GLO_ACQUIRE() { mutex_.lock(); }
    void unlock() GLO_RELEASE() { mutex_.unlock(); }
    bool try_lock() GLO_TRY_ACQUIRE(true) { return mutex_.try_lock(); }

private:
    std::mutex mutex_;
};

/// Holds a `Mutex_t` for its scope.
class GLO_SCOPED_CAPABILITY Lock_t {
public:
    explicit Lock_t(Mutex_t& mutex) GLO_ACQUIRE(mutex) : mutex_{mutex} { mutex_.lock(); }
    Lock_t(const Lock_t&) = delete;
    Lock_t& operator=(const Lock_t&) = delete;
    ~Lock_t() GLO_RELEASE() { mutex_.unlock(); }

private:
    Mutex_t& mutex_;
};

} // namespace glo
