#pragma once

#include <mutex>
#include <set>

namespace glo {

/// The objects of a kind that exist, for code on any thread that must reach each of them. Each object adds itself
/// when it is made and removes itself when it ends; while `Lock` is held the set stays as it is and its objects live.
template <class T>
class Registry_t {
public:
    void Add(T& object)
    {
        const std::lock_guard guard(lock_);
        objects_.insert(&object);
    }
    void Remove(T& object)
    {
        const std::lock_guard guard(lock_);
        objects_.erase(&object);
    }
    [[nodiscard]] std::unique_lock<std::mutex> Lock() { return std::unique_lock{lock_}; }
    /// Read under `Lock`.
    const std::set<T*>& GetObjects() const { return objects_; }

private:
    std::mutex lock_;
    std::set<T*> objects_;
};

} // namespace glo
