#pragma once

#include "glo/ThreadSafety.h"

#include <set>

namespace glo {

/// The objects of a kind that exist, for code on any thread that must reach each of them. Each object adds itself
/// when it is made and removes itself when it ends; while `Lock` is held the set stays as it is and its objects live.
template <class T>
class Registry_t {
public:
    void Add(T& object)
    {
        const Lock_t guard{lock_};
        objects_.insert(&object);
    }
    void Remove(T& object)
    {
        const Lock_t guard{lock_};
        objects_.erase(&object);
    }
    /// The analysis cannot follow a held lock out of the function, but knows that the caller holds it.
    [[nodiscard]] Lock_t Lock() GLO_ACQUIRE(lock_) GLO_NO_THREAD_SAFETY_ANALYSIS { return Lock_t{lock_}; }
    /// Read under `Lock`.
    const std::set<T*>& GetObjects() const GLO_REQUIRES(lock_) { return objects_; }

private:
    Mutex_t lock_;
    std::set<T*> objects_ GLO_GUARDED_BY(lock_);
};

} // namespace glo
