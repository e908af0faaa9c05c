#pragma once

#include <utility>

namespace win {

/// Owns a file descriptor.
class Handle_t {
public:
    Handle_t() = default;

    /// Takes the result of `open` and its like; a negative one makes an invalid handle.
    explicit Handle_t(int descriptor) : descriptor_(descriptor) {}
    Handle_t(Handle_t&& other) noexcept : descriptor_(other.Release()) {}
    ~Handle_t() { Close(); }

    Handle_t& operator=(Handle_t other) noexcept
    {
        std::swap(descriptor_, other.descriptor_);
        return *this;
    }

    bool IsValid() const { return descriptor_ >= 0; }
    int Get() const { return descriptor_; }

    /// Hands the descriptor to the caller.
    int Release() noexcept { return std::exchange(descriptor_, Invalid); }

    /// Ignores failures, and leaves `errno` as it was.
    void Close() noexcept;

private:
    static constexpr int Invalid = -1;

    int descriptor_ = Invalid;
};

} // namespace win
