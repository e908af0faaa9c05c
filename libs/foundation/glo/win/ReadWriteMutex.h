#pragma once

#include "glo/NonCopyable.h"

#include <condition_variable>
#include <mutex>

namespace win {

/// Many readers or one writer. Unlike with `std::shared_mutex`, new readers queue behind a waiting writer.
/// It is not recursive, and a reader cannot become a writer.
///
/// When the lock comes free, a writer that waits always goes first, and the readers that queued behind it follow
/// when no writer waits any more, so that they see what the writer made. A stream of writers could keep readers
/// out; the writers here are the rare, short changes of a list that many threads read, so that does not happen.
/// The counts are plain integers under a lock, so they have no width to overflow at a number of threads.
class ReadWriteMutex_t : glo::NonCopyable_t {
public:
    void AcquireRead();
    void ReleaseRead();
    void AcquireWrite();
    void ReleaseWrite();

    /// Fails where `AcquireRead` would wait.
    bool TryAcquireRead();

private:
    bool AdmitsReaders() const { return !writing_ && waitingWriters_ == 0; }

    std::mutex mutex_;
    std::condition_variable released_;
    int readers_ = 0;
    int waitingWriters_ = 0;
    bool writing_ = false;
};

/// Holds a `ReadWriteMutex_t` for a scope.
template <auto acquire, auto release>
class ScopedLock_t : glo::NonCopyable_t {
public:
    explicit ScopedLock_t(ReadWriteMutex_t& mutex) : mutex_(mutex) { (mutex_.*acquire)(); }
    ~ScopedLock_t() { (mutex_.*release)(); }

private:
    ReadWriteMutex_t& mutex_;
};

using ReadLock_t = ScopedLock_t<&ReadWriteMutex_t::AcquireRead, &ReadWriteMutex_t::ReleaseRead>;
using WriteLock_t = ScopedLock_t<&ReadWriteMutex_t::AcquireWrite, &ReadWriteMutex_t::ReleaseWrite>;

} // namespace win
