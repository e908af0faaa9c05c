#pragma once

#include "glo/ThreadSafety.h"

#include <functional>
#include <utility>

namespace glo {

/// A call from a lower layer to a higher one, which the program sets at start-up. Any thread may use it.
template <class Signature>
class Hook_t {
public:
    using Function_t = std::function<Signature>;

    /// Unset, or set to the program's default.
    explicit Hook_t(Function_t initial = {}) : function_(std::move(initial)) {}

    /// Returns the previous function.
    Function_t Set(Function_t function)
    {
        const Lock_t lock{mutex_};
        return std::exchange(function_, std::move(function));
    }

    /// A copy, so that the call holds no lock. Empty when none is set.
    Function_t Get() const
    {
        const Lock_t lock{mutex_};
        return function_;
    }

private:
    mutable Mutex_t mutex_;
    Function_t function_ GLO_GUARDED_BY(mutex_);
};

} // namespace glo
