#pragma once

#include "glo/Assert.h"

#include <concepts>
#include <memory>
#include <utility>

namespace glo {

/// The single owner of an object: a `std::unique_ptr` that throws `Assert_t` when dereferenced empty.
template <class T>
class AutoPtr_t : public std::unique_ptr<T> {
public:
    using std::unique_ptr<T>::unique_ptr;

    AutoPtr_t() = default;
    AutoPtr_t(std::unique_ptr<T>&& other) noexcept : std::unique_ptr<T>(std::move(other)) {}

    T* Get() const { return this->get(); }

    /// Takes the object over and deletes the previous one, unless they are the same.
    void Reset(T* object = nullptr)
    {
        if (object != Get())
            this->reset(object);
    }

    T& operator*() const { return *operator->(); }
    T* operator->() const
    {
        Assert(Get() != nullptr);
        return Get();
    }
};

template <class T, class... Arguments>
AutoPtr_t<T> MakeAuto(Arguments&&... arguments)
{
    return std::make_unique<T>(std::forward<Arguments>(arguments)...);
}

} // namespace glo
