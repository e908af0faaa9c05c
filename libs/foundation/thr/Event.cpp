#include "thr/Event.h"

#include "glo/Optional.h"
#include "glo/ThreadSafety.h"
#include "glo/win/Error.h"
#include "glo/win/Handle.h"

#include <poll.h>
#include <sys/eventfd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <limits>
#include <vector>

namespace win {

using namespace std::chrono_literals;

class Event_t::State_t {
public:
    explicit State_t(Reset_t reset) : reset_{reset}, handle_{::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)}
    {
        if (GetDescriptor() < 0)
            throw Error_t{};
    }

    // A flag that is as asked already, a look at a manual event and a look at an automatic one that is not set need
    // neither the lock nor a call to the system. The flag changes only under the lock, and it is never behind the
    // descriptor: it is set before the descriptor becomes readable, and cleared after it has been drained. The fences
    // keep a change safe for threads that share their data without a lock: either a Set sees the Reset before it and
    // signals, or the thread that reset and then looks sees what was written before the Set.
    void Store(bool set)
    {
        std::atomic_thread_fence(std::memory_order_seq_cst);
        if (set_.load(std::memory_order_relaxed) != set) {
            const glo::Lock_t lock{mutex_};
            Change(set);
        }
        std::atomic_thread_fence(std::memory_order_seq_cst);
    }

    bool Take()
    {
        if (reset_ == Reset_t::Manual)
            return set_.load(std::memory_order_acquire);
        if (!set_.load(std::memory_order_acquire))
            return false;
        const glo::Lock_t lock{mutex_};
        const bool wasSet = set_.load(std::memory_order_relaxed);
        Change(false);
        return wasSet;
    }

    int GetDescriptor() const { return handle_.Get(); }

private:
    void Change(bool set) GLO_REQUIRES(mutex_)
    {
        if (set == set_.load(std::memory_order_relaxed))
            return;
        eventfd_t count = 1;
        if (set) {
            set_.store(true, std::memory_order_release);
            if (::eventfd_write(GetDescriptor(), count) != 0) {
                set_.store(false, std::memory_order_relaxed);
                throw Error_t{};
            }
        } else {
            if (::eventfd_read(GetDescriptor(), &count) != 0)
                throw Error_t{};
            set_.store(false, std::memory_order_release);
        }
    }

    const Reset_t reset_;
    const Handle_t handle_;
    glo::Mutex_t mutex_;
    std::atomic<bool> set_ = false;
};

Event_t::Event_t(Reset_t reset) : state_{std::make_shared<State_t>(reset)} {}

void Event_t::Set() const
{
    state_->Store(true);
}

void Event_t::Reset() const
{
    state_->Store(false);
}

bool Event_t::Wait(std::chrono::milliseconds timeout) const
{
    return timeout <= 0ms ? state_->Take() : WaitForAny({this, 1}, timeout).IsPresent();
}

int Event_t::GetDescriptor() const
{
    return state_->GetDescriptor();
}

glo::Optional_t<std::size_t> WaitForAny(std::span<const Event_t> events, std::chrono::milliseconds timeout)
{
    constexpr std::chrono::milliseconds LongestPoll{std::numeric_limits<int>::max()};

    std::vector<pollfd> descriptors;
    for (const Event_t& event : events)
        descriptors.push_back({event.GetDescriptor(), POLLIN, 0});

    const auto start = std::chrono::steady_clock::now();
    for (;;) {
        for (std::size_t i = 0; i < events.size(); ++i) {
            if (events[i].Wait(0ms))
                return i;
        }
        const auto elapsed = std::chrono::floor<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
        if (elapsed >= timeout)
            return std::nullopt;
        const auto left = static_cast<int>(std::min(timeout - elapsed, LongestPoll).count());
        if (::poll(descriptors.data(), descriptors.size(), left) < 0 && errno != EINTR)
            throw Error_t{};
    }
}

} // namespace win
