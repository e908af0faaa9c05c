#pragma once

#include "glo/Assert.h"
#include "glo/RefCounter.h"

#include <compare>
#include <concepts>
#include <cstddef>
#include <utility>

namespace glo {

/// Holds a reference on a `RefCounter_t` or `ThreadSafeRefCounter_t` object.
/// Dereferencing an empty holder throws `Assert_t`.
template <class T>
class SmartPtr_t {
public:
    using element_type = T;

    SmartPtr_t() = default;
    SmartPtr_t(std::nullptr_t) {}

    /// The count lives in the object, so any number of holders can be made from the same pointer.
    SmartPtr_t(T* object) : object_(object)
    {
        if (object_)
            object_->AddRef();
    }

    SmartPtr_t(const SmartPtr_t& other) : SmartPtr_t(other.object_) {}
    SmartPtr_t(SmartPtr_t&& other) noexcept : object_(std::exchange(other.object_, nullptr)) {}

    template <class U>
        requires std::convertible_to<U*, T*>
    SmartPtr_t(const SmartPtr_t<U>& other) : SmartPtr_t(other.Get())
    {
    }

    ~SmartPtr_t()
    {
        if (object_)
            object_->Release();
    }

    SmartPtr_t& operator=(SmartPtr_t other) noexcept
    {
        std::swap(object_, other.object_);
        return *this;
    }

    T* Get() const { return object_; }
    void Reset() { *this = nullptr; }
    explicit operator bool() const { return object_ != nullptr; }

    T& operator*() const { return *operator->(); }
    T* operator->() const
    {
        Assert(object_ != nullptr);
        return object_;
    }

    /// Holders compare by address.
    friend auto operator<=>(const SmartPtr_t&, const SmartPtr_t&) = default;

private:
    T* object_ = nullptr;
};

template <class T, class... Arguments>
SmartPtr_t<T> MakeSmart(Arguments&&... arguments)
{
    return new T(std::forward<Arguments>(arguments)...);
}

/// Empty when the object is not a `T`.
template <class T, class U>
SmartPtr_t<T> DynamicCast(const SmartPtr_t<U>& pointer)
{
    return dynamic_cast<T*>(pointer.Get());
}

} // namespace glo
