#pragma once

#include <memory>
#include <string>

// The lock of a unit's data as another transfer holds it: from a thread of its own, which a transfer in the test's
// thread must wait for, as it would for another process.
namespace fdx::testing {

class LockHeldElsewhere_t {
public:
    /// Returns once the lock of the name is held.
    explicit LockHeldElsewhere_t(std::wstring name);
    /// Releases the lock, if Release did not.
    ~LockHeldElsewhere_t();
    LockHeldElsewhere_t(const LockHeldElsewhere_t&) = delete;
    LockHeldElsewhere_t& operator=(const LockHeldElsewhere_t&) = delete;

    /// Returns once the lock is released.
    void Release();

private:
    struct Holder_t;
    std::unique_ptr<Holder_t> holder_;
};

} // namespace fdx::testing
