#pragma once

#include "glo/Exception.h"
#include "glo/NonCopyable.h"

#include <array>
#include <cstddef>
#include <mutex>
#include <new>
#include <set>

namespace win {

/// A failed allocation. Comes with a dump where there is still room to write one.
class BadAllocation_t : public glo::ExceptionBase_t, public std::bad_alloc {
public:
    /// The size is 0 where it is not known, as in the new-handler.
    explicit BadAllocation_t(std::size_t size = 0);

    std::size_t GetSize() const { return size_; }
    const char* what() const noexcept override { return message_.data(); }

private:
    std::size_t size_;
    std::array<char, 40> message_{};
};

/// A cache that can give memory back. Each operation says whether it freed any.
class MemoryManagerListener_t {
public:
    virtual ~MemoryManagerListener_t() = default;

    virtual bool ReleaseSome() = 0;
    virtual bool ReleaseAll() = 0;

    /// Shrinks the cache to its floor. For the cache's owner: the manager does not call it.
    virtual bool Trim() = 0;
};

/// The caches to ask when memory runs out.
class MemoryManager_t : glo::NonCopyable_t {
public:
    static MemoryManager_t& Get();

    /// A listener removes itself before it goes.
    void AddListener(MemoryManagerListener_t* listener);
    void RemoveListener(MemoryManagerListener_t* listener);

    /// Asks every listener for some memory and, when none had any, for all of it. True when any was freed.
    bool ReleaseMemory();

private:
    bool AskAll(bool (MemoryManagerListener_t::*release)());

    /// Caches register and unregister on the threads that build and destroy them, which need not be the one that
    /// runs out of memory, so the set is kept under a lock. Recursive, since a cache that frees memory may destroy a
    /// listener that unregisters itself, and so it stays a plain standard lock that the compile-time lock analysis
    /// does not follow.
    std::recursive_mutex mutex_;
    std::set<MemoryManagerListener_t*> listeners_;
};

/// Sets 1 MiB aside, unless that is done already. From now on an allocation that fails on the calling thread
/// asks `MemoryManager_t` and tries again. When nothing is left to free, the reserve is given up so that the
/// failure can be reported, the previous handler returns, and `BadAllocation_t` is thrown. Other threads get
/// that exception at once.
void InstallNewHandler();

} // namespace win
