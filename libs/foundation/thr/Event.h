#pragma once

#include "glo/Optional.h"

#include <chrono>
#include <cstddef>
#include <memory>
#include <span>

namespace win {

/// The time-out that never passes.
inline constexpr std::chrono::milliseconds Infinite = std::chrono::milliseconds::max();

/// A flag that threads can wait for. Copies share the flag, and any thread may call anything.
/// A failure of the system raises `win::Error_t`.
class Event_t {
public:
    enum class Reset_t {
        /// The wait that sees the event set clears it.
        Automatic,
        /// It stays set until `Reset`.
        Manual,
    };

    /// Starts out not set.
    explicit Event_t(Reset_t reset = Reset_t::Automatic);
    // Declared so that a move copies: an event is never left without its flag.
    Event_t(const Event_t&) = default;
    Event_t& operator=(const Event_t&) = default;

    void Set() const;
    void Reset() const;
    /// False when the time passed first. A time-out of zero only looks.
    bool Wait(std::chrono::milliseconds timeout = Infinite) const;

    /// Readable while the event is set, for `poll` and event loops. Never read from it.
    int GetDescriptor() const;

private:
    class State_t;
    std::shared_ptr<State_t> state_;
};

/// The index of the first event that is set, or nothing when the time passed.
glo::Optional_t<std::size_t> WaitForAny(std::span<const Event_t> events, std::chrono::milliseconds timeout = Infinite);

} // namespace win
