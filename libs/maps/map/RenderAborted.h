#pragma once

#include "glo/Exception.h"

namespace map {

/// Abandons a drawing that new input has made obsolete; whoever started the drawing catches it and draws again
/// later.
GLO_EXCEPTION(RenderAborted_t, glo::Exception_t);

} // namespace map
