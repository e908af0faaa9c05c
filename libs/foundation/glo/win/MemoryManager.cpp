#include "glo/win/MemoryManager.h"

#include "glo/GlobalLock.h"
#include "glo/win/impl/ReentryGuard.h"

#include <fmt/format.h>

#include <atomic>
#include <memory>
#include <thread>

namespace win {
namespace {

constexpr std::size_t ReserveSize = 1024 * 1024;

/// The thread that holds the reserve, and alone may ask the caches.
std::atomic<std::thread::id> reserveOwner;
constinit std::unique_ptr<char[]> reserve;
constinit std::atomic<std::new_handler> previousHandler = nullptr;

void GiveUpReserve()
{
    const std::lock_guard lock{glo::GetGlobalLock()};
    std::set_new_handler(previousHandler);
    reserveOwner = std::thread::id{};
    reserve.reset();
}

/// A handler returns when it has made room, and throws when it cannot.
bool AskPreviousHandler()
{
    const std::new_handler handler = previousHandler;
    try {
        if (handler)
            handler();
        return handler != nullptr;
    } catch (const std::bad_alloc&) {
        return false;
    }
}

void NewHandler()
{
    // Freeing caches and writing the dump allocate too, and may fail in turn.
    thread_local bool handling = false;
    const impl::ReentryGuard_t guard{handling};
    if (guard.IsReentered())
        throw std::bad_alloc{};

    if (AskPreviousHandler())
        return;
    if (reserveOwner == std::this_thread::get_id()) {
        if (MemoryManager_t::Get().ReleaseMemory())
            return;
        GiveUpReserve();
    }
    throw BadAllocation_t{};
}

} // namespace

BadAllocation_t::BadAllocation_t(std::size_t size) : size_(size)
{
    fmt::format_to_n(message_.data(), message_.size() - 1, "Bad allocation: {}", size);
    WriteMiniDump();
}

MemoryManager_t& MemoryManager_t::Get()
{
    // Never destroyed: static caches remove themselves while the process ends.
    static auto& manager = *new MemoryManager_t;
    return manager;
}

void MemoryManager_t::AddListener(MemoryManagerListener_t* listener)
{
    const std::lock_guard lock{mutex_};
    listeners_.insert(listener);
}

void MemoryManager_t::RemoveListener(MemoryManagerListener_t* listener)
{
    const std::lock_guard lock{mutex_};
    listeners_.erase(listener);
}

bool MemoryManager_t::ReleaseMemory()
{
    const std::lock_guard lock{mutex_};
    return AskAll(&MemoryManagerListener_t::ReleaseSome) || AskAll(&MemoryManagerListener_t::ReleaseAll);
}

bool MemoryManager_t::AskAll(bool (MemoryManagerListener_t::*release)())
{
    // No iterator is kept across a call, since freeing memory can destroy listeners.
    bool released = false;
    MemoryManagerListener_t* listener = nullptr;
    for (auto next = listeners_.begin(); next != listeners_.end(); next = listeners_.upper_bound(listener)) {
        listener = *next;
        try {
            released |= (listener->*release)();
        } catch (...) {
            // The others may still have something to give.
        }
    }
    return released;
}

// The C library has no mode in which a plain `malloc` asks the new-handler, so only what `new` allocates comes
// here; the program allocates through `new` and the standard containers, whose failures are the ones that matter.
void InstallNewHandler()
{
    const std::lock_guard lock{glo::GetGlobalLock()};
    if (reserve)
        return;
    MemoryManager_t::Get();
    reserve = std::make_unique<char[]>(ReserveSize);
    reserveOwner = std::this_thread::get_id();
    previousHandler = std::set_new_handler(NewHandler);
}

} // namespace win
