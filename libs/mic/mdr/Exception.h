#pragma once

#include "glo/Exception.h"

#include <exception>

namespace mdr {

/// A failure of the search-index code; the message says what failed.
GLO_EXCEPTION(Exception_t, glo::Exception_t);

/// A pass stopped because its progress callback asked it to. Not an `Exception_t`: a caller that turns index
/// failures into messages lets it pass.
struct Abort_t : std::exception {
    const char* what() const noexcept override { return "Search index pass stopped"; }
};

} // namespace mdr
