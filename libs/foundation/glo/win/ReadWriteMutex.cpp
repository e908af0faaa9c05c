/*
 * Readers and writers change the counts under one mutex and sleep on one shared condition.
 */
#include "glo/win/ReadWriteMutex.h"

namespace win {

void ReadWriteMutex_t::AcquireRead()
{
    std::unique_lock lock{mutex_};
    released_.wait(lock, [this] { return AdmitsReaders(); });
    ++readers_;
}

bool ReadWriteMutex_t::TryAcquireRead()
{
    const std::lock_guard lock{mutex_};
    if (!AdmitsReaders())
        return false;
    ++readers_;
    return true;
}

void ReadWriteMutex_t::ReleaseRead()
{
    const std::lock_guard lock{mutex_};
    if (--readers_ == 0)
        released_.notify_all();
}

void ReadWriteMutex_t::AcquireWrite()
{
    std::unique_lock lock{mutex_};
    // Counted before the wait, so new readers are held back while current ones finish.
    ++waitingWriters_;
    released_.wait(lock, [this] { return !writing_ && readers_ == 0; });
    --waitingWriters_;
    writing_ = true;
}

void ReadWriteMutex_t::ReleaseWrite()
{
    const std::lock_guard lock{mutex_};
    writing_ = false;
    // A single wake-up could reach a reader that must keep waiting while the writer sleeps on.
    released_.notify_all();
}

} // namespace win
