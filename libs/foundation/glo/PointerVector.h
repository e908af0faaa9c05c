#pragma once

#include "glo/AutoPtr.h"

#include <vector>

namespace glo {

/// A vector that owns the objects it points to. It moves, and does not copy. The elements are deleted first to
/// last; a destructor cannot raise (destructors are `noexcept`), so there is no failure left to swallow.
template <class T>
using PointerVector_t = std::vector<AutoPtr_t<T>>;

} // namespace glo
