#include "fds/impl/Codes.h"

namespace fds {

using Method_t = fdb::AbstractLap_t::TriggerMethod_t;
using fdi::TriggerType_t;

fdi::TriggerType_t ToTriggerType(Method_t method)
{
    switch (method) {
    case Method_t::Manual:
        return TriggerType_t::Manual;
    case Method_t::Distance:
        return TriggerType_t::ByDistance;
    case Method_t::Location:
        return TriggerType_t::ByLocation;
    case Method_t::Time:
        return TriggerType_t::ByTime;
    case Method_t::HeartRate:
        return TriggerType_t::ByHeartRate;
    case Method_t::SessionEnd:
        return TriggerType_t::SessionEnd;
    case Method_t::FitnessEquipment:
        return TriggerType_t::FitnessEquipment;
    case Method_t::AutoMultisport:
        return TriggerType_t::AutoMultisport;
    }
    return TriggerType_t::Manual;
}

Method_t ToTriggerMethod(fdi::TriggerType_t type)
{
    switch (type) {
    case TriggerType_t::ByDistance:
        return Method_t::Distance;
    case TriggerType_t::ByLocation:
        return Method_t::Location;
    case TriggerType_t::ByTime:
        return Method_t::Time;
    case TriggerType_t::ByHeartRate:
        return Method_t::HeartRate;
    case TriggerType_t::SessionEnd:
        return Method_t::SessionEnd;
    case TriggerType_t::FitnessEquipment:
        return Method_t::FitnessEquipment;
    case TriggerType_t::AutoMultisport:
        return Method_t::AutoMultisport;
    case TriggerType_t::Manual:
    case TriggerType_t::TriggerEnd:
        break;
    }
    return Method_t::Manual;
}

fdi::IntensityType_t ToIntensityType(ftx::Intensity_t intensity)
{
    return intensity == ftx::Intensity_t::Resting ? fdi::IntensityType_t::Rest : fdi::IntensityType_t::Active;
}

ftx::Intensity_t ToIntensity(fdi::IntensityType_t type)
{
    return type == fdi::IntensityType_t::Rest ? ftx::Intensity_t::Resting : ftx::Intensity_t::Active;
}

} // namespace fds
