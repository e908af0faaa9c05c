/*
 * Instantiates the request and response roots of the unit update schema here, and builds the
 * registry that knows both.
 */
#include "upd/updunit3/UnitSoftwareUpdate.h"

#include "xml/Binding.h"

template class xml::Root_t<updunit3::Requests_t, updunit3::Namespace>;
template class xml::Root_t<updunit3::Responses_t, updunit3::Namespace>;

namespace updunit3 {

xml::FactoryRegistry_t CreateRegistry(const win::Resource_t& schema)
{
    return xml::MakeRegistry<Requests_t, Responses_t>(schema);
}

} // namespace updunit3
