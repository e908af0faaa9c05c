#pragma once

#include <atomic>
#include <cstdint>

namespace glo {

/// Base of objects shared through `SmartPtr_t`. The count starts at 0, also in a copy, and the last
/// `Release` deletes the object. Inherit it virtually where an object has several counted interfaces.
template <class Count>
class BasicRefCounter_t {
public:
    virtual ~BasicRefCounter_t() = default;

    /// Both return the new count.
    std::int32_t AddRef() const noexcept { return ++count_; }
    /// A destructor that throws ends the program here rather than being swallowed: C++ destructors are
    /// `noexcept`, so no holder could catch such a failure, and our classes do not raise from them.
    std::int32_t Release() const noexcept
    {
        const std::int32_t left = --count_;
        if (left == 0)
            delete this;
        return left;
    }

    std::int32_t GetRefCount() const noexcept { return count_; }

protected:
    BasicRefCounter_t() = default;
    BasicRefCounter_t(const BasicRefCounter_t&) noexcept {}
    BasicRefCounter_t& operator=(const BasicRefCounter_t&) noexcept { return *this; }

private:
    mutable Count count_{0};
};

/// For objects that, with all their holders, are used by one thread at a time.
class RefCounter_t : public BasicRefCounter_t<std::int32_t> {};

/// For objects that several threads hold at once.
class ThreadSafeRefCounter_t : public BasicRefCounter_t<std::atomic<std::int32_t>> {};

} // namespace glo
