#pragma once

#include <cstdint>
#include <mutex>

namespace thr {

/// Work done out of a total; never more than the total. One thread may write it while others read it.
class Progress_t {
public:
    explicit Progress_t(std::uint32_t total = 0, std::uint32_t current = 0);
    virtual ~Progress_t() = default;

    virtual void SetCurrent(std::uint32_t value) { SetCurrent(value, true); }
    void SetCurrent(std::uint32_t value, bool notify);
    virtual std::uint32_t GetCurrent() const;
    virtual void Advance(std::uint32_t amount);

    /// The total does not drop below the work already done.
    virtual void SetTotal(std::uint32_t value) { SetTotal(value, true); }
    void SetTotal(std::uint32_t value, bool notify);
    virtual std::uint32_t GetTotal() const;

    /// 0 when the total is 0.
    virtual double GetPercent() const;
    int GetPercentRounded() const;

protected:
    /// Runs on the writing thread with the lock held: it may read this object, but must not wait for a thread that
    /// does.
    virtual void OnChanged() {}

    [[nodiscard]] std::unique_lock<std::recursive_mutex> Lock() const { return std::unique_lock{mutex_}; }

private:
    /// Recursive, so it stays a plain standard lock that the compile-time lock analysis does not follow.
    mutable std::recursive_mutex mutex_;
    std::uint32_t total_;
    std::uint32_t current_;
};

/// How far a size in bytes is shifted right to count it in the 32 bits of a progress: 0 below 4 GiB. Its total and
/// every advance are shifted alike, so that a copy past 4 GiB still shows its true share.
int GetProgressShift(std::uint64_t size);

} // namespace thr
