/*
 * Instantiates both document roots of the program update schema once, and registers them together
 * for reading against it.
 */
#include "upd/updpc2/PcSoftwareUpdate.h"

#include "xml/Binding.h"

template class xml::Root_t<updpc2::Requests_t, updpc2::Namespace>;
template class xml::Root_t<updpc2::Responses_t, updpc2::Namespace>;

namespace updpc2 {

xml::FactoryRegistry_t CreateRegistry(const win::Resource_t& schema)
{
    return xml::MakeRegistry<Requests_t, Responses_t>(schema);
}

} // namespace updpc2
