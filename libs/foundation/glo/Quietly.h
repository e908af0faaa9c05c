#pragma once

#include "glo/Nonfatal.h"

#include <source_location>

namespace glo {

/// Runs a step whose failure nobody is left to hear of but the log, such as a step of a failure's own handling:
/// whatever it throws is logged where the step was run, and never passed on.
template <class Step>
void RunQuietly(Step&& step, std::source_location where = std::source_location::current()) noexcept
{
    try {
        step();
    } catch (...) {
        LogCurrentException(where);
    }
}

} // namespace glo
