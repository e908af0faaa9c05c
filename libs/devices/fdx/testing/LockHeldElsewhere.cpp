/*
 * A helper thread takes a named mutex and parks until told to let go. Two promises form the
 * handshake: the constructor waits for the first, and Release fulfils the second and then joins
 * the thread.
 */
#include "fdx/testing/LockHeldElsewhere.h"

#include "fdx/massstorage/NamedMutex.h"
#include "thr/CancelRequested.h"

#include <future>
#include <thread>

namespace fdx::testing {

struct LockHeldElsewhere_t::Holder_t {
    std::promise<void> held;
    std::promise<void> release;
    std::thread thread;
};

LockHeldElsewhere_t::LockHeldElsewhere_t(std::wstring name) : holder_(std::make_unique<Holder_t>())
{
    std::future<void> held = holder_->held.get_future();
    holder_->thread = std::thread{[name = std::move(name), holder = holder_.get()] {
        NamedMutex_t lock{name};
        const thr::CancelRequestedFunctor_t never;
        lock.Lock(never);
        holder->held.set_value();
        holder->release.get_future().wait();
        lock.Unlock();
    }};
    held.wait();
}

LockHeldElsewhere_t::~LockHeldElsewhere_t()
{
    Release();
}

void LockHeldElsewhere_t::Release()
{
    // The first Release joins the thread, so a later one, such as the destructor's, returns here;
    // setting the promise a second time would throw.
    if (!holder_->thread.joinable())
        return;
    holder_->release.set_value();
    holder_->thread.join();
}

} // namespace fdx::testing
