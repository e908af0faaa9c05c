#pragma once

#include "fdb/Exception.h"
#include "glo/Exception.h"

namespace fdb {

/// The format asked for has no such duration.
GLO_EXCEPTION(UnsupportedDurationType_t, glo::Exception_t);

/// The format asked for has no such target.
GLO_EXCEPTION(UnsupportedTargetType_t, glo::Exception_t);

/// A unit's records can repeat steps a number of times, but not until a condition is met.
GLO_EXCEPTION(UnsupportedRepeatStep_t, glo::Exception_t);

/// A step of a FIT file that the model cannot hold, or one of the model that a FIT file cannot.
GLO_EXCEPTION(UnsupportedFitWorkoutStep_t, InvalidFitData_t);

} // namespace fdb
