#include "devicexml/FitnessLimits.h"

#include "xml/Binding.h"
#include "xml/IStream.h"

template class xml::Root_t<fdl1::WorkoutLimits_t, fdl1::Namespace>;
template class xml::Root_t<fdl1::CourseLimits_t, fdl1::Namespace>;

namespace fdl1 {

xml::FactoryRegistry_t MakeRootFactories(const win::Resource_t& schema)
{
    return xml::MakeRegistry<WorkoutLimits_t, CourseLimits_t>(schema);
}

} // namespace fdl1
