#pragma once

#include "fit/testing/DeviceFiles.h"

// The hand-made FIT files of fit_testing, under the names that the program's tests use for imports. They live in
// libs/formats/fit so that the tests of the device libraries, which lie below the program, can write them too.
namespace ko::testing {

using fit::testing::MakeBrokenFitRun;
using fit::testing::MakeFitCourse;
using fit::testing::MakeFitMultisport;
using fit::testing::MakeFitRun;
using fit::testing::MakeFitWorkout;
using fit::testing::SampleStart;
using fit::testing::WriteFitFile;

} // namespace ko::testing
