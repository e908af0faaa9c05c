#pragma once

#include "fdb/activity/AbstractLap.h"
#include "fdi/tables/Codes.h"
#include "ftx/Intensity.h"

// The model's codes and those of the database's lookup tables, which number some of them differently.
namespace fds {

fdi::TriggerType_t ToTriggerType(fdb::AbstractLap_t::TriggerMethod_t method);
fdb::AbstractLap_t::TriggerMethod_t ToTriggerMethod(fdi::TriggerType_t type);

fdi::IntensityType_t ToIntensityType(ftx::Intensity_t intensity);
ftx::Intensity_t ToIntensity(fdi::IntensityType_t type);

} // namespace fds
