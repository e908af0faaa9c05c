#pragma once

#include "glo/Assert.h"
#include "glo/AutoPtr.h"
#include "glo/SmartPtr.h"

#include <queue>
#include <set>

namespace glo {

/// Orders pointers of any kind by the objects they point to. Neither may be empty.
struct PointerLessThanPredicate_t {
    using is_transparent = void;

    bool operator()(const auto& a, const auto& b) const
    {
        Assert(a && b);
        return *a < *b;
    }
};

/// Owned objects in their own order.
template <class T, class Less = PointerLessThanPredicate_t>
using PointerSet_t = std::set<AutoPtr_t<T>, Less>;

/// Objects owned elsewhere, in their own order.
template <class T, class Less = PointerLessThanPredicate_t>
using ReferenceSet_t = std::set<T*, Less>;

/// Owned objects, first in, first out.
template <class T>
using PointerQueue_t = std::queue<AutoPtr_t<T>>;

} // namespace glo
