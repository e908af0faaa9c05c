#pragma once

#include <memory>
#include <utility>

namespace glo {

/// The single owner of an object that is copied with its holder: a copy owns a copy of the object, or nothing. So
/// that a class which owns an optional part through a pointer keeps its default copy. The object's type need be
/// complete only where the holder is copied or destroyed.
template <class T>
class CopiedPtr_t : public std::unique_ptr<T> {
public:
    using std::unique_ptr<T>::unique_ptr;

    CopiedPtr_t() = default;
    CopiedPtr_t(std::unique_ptr<T>&& other) noexcept : std::unique_ptr<T>(std::move(other)) {}
    CopiedPtr_t(const CopiedPtr_t& other) : std::unique_ptr<T>(other ? std::make_unique<T>(*other) : nullptr) {}
    CopiedPtr_t(CopiedPtr_t&&) noexcept = default;
    CopiedPtr_t& operator=(const CopiedPtr_t& other)
    {
        if (this != &other)
            std::unique_ptr<T>::operator=(CopiedPtr_t{other});
        return *this;
    }
    CopiedPtr_t& operator=(CopiedPtr_t&&) noexcept = default;
    ~CopiedPtr_t() = default;
};

} // namespace glo
