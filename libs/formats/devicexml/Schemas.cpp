#include "devicexml/Description.h"
#include "devicexml/Extensions.h"
#include "devicexml/PdaStatus.h"

#include "xml/Binding.h"
#include "xml/IStream.h"

#include <algorithm>
#include <cstddef>
#include <iterator>
#include <string>

template class xml::Root_t<MSTOR1::Device_t, MSTOR1::Namespace>;
template class xml::Root_t<MSTOR2::Device_t, MSTOR2::Namespace>;
template class xml::Root_t<MSTOR3::Device_t, MSTOR3::Namespace>;
template class xml::Root_t<mstordx1::DeviceExtension_t, mstordx1::Namespace>;
template class xml::Root_t<mstordx2::DeviceExtension_t, mstordx2::Namespace>;
template class xml::Root_t<mstordx4::DeviceExtension_t, mstordx4::Namespace>;
template class xml::Root_t<mstorcm1::CustomMapsExtension_t, mstorcm1::Namespace>;
template class xml::Root_t<zmapx1::AppPathExtension_t, zmapx1::Namespace>;
template class xml::Root_t<ps1::PdaStatus_t, ps1::Namespace>;

// clang-format off
namespace MSTOR1 { xml::FactoryRegistry_t MakeRootFactories(const win::Resource_t& schema) { return xml::MakeRegistry<Device_t>(schema); } }
namespace MSTOR2 { xml::FactoryRegistry_t MakeRootFactories(const win::Resource_t& schema) { return xml::MakeRegistry<Device_t>(schema); } }
namespace MSTOR3 { xml::FactoryRegistry_t MakeRootFactories(const win::Resource_t& schema) { return xml::MakeRegistry<Device_t>(schema); } }
namespace mstordx1 { xml::FactoryRegistry_t MakeRootFactories(const win::Resource_t& schema) { return xml::MakeRegistry<DeviceExtension_t>(schema); } }
namespace mstordx2 { xml::FactoryRegistry_t MakeRootFactories(const win::Resource_t& schema) { return xml::MakeRegistry<DeviceExtension_t>(schema); } }
namespace mstordx4 { xml::FactoryRegistry_t MakeRootFactories(const win::Resource_t& schema) { return xml::MakeRegistry<DeviceExtension_t>(schema); } }
namespace mstorcm1 { xml::FactoryRegistry_t MakeRootFactories(const win::Resource_t& schema) { return xml::MakeRegistry<CustomMapsExtension_t>(schema); } }
namespace zmapx1 { xml::FactoryRegistry_t MakeRootFactories(const win::Resource_t& schema) { return xml::MakeRegistry<AppPathExtension_t>(schema); } }
// clang-format on

namespace devicexml {

xml::FactoryRegistry_t MakeAllRootFactories()
{
    xml::FactoryRegistry_t registry = MSTOR1::MakeRootFactories();
    for (const xml::FactoryRegistry_t& more :
         {MSTOR2::MakeRootFactories(), MSTOR3::MakeRootFactories(), zmapx1::MakeRootFactories(),
          mstorcm1::MakeRootFactories(), mstordx1::MakeRootFactories(), mstordx2::MakeRootFactories(),
          mstordx4::MakeRootFactories()})
        registry.Merge(more);
    return registry;
}

} // namespace devicexml

namespace ps1 {
namespace {

/// The binding gathers the foreign children of an element wherever they stand, so all of them land in `further`.
/// The schema admits them in two places, after the unit id and after the terrain databases, and nowhere between
/// two TawsParams; those that stood after the first TawsParams are moved to the second place, so that writing puts
/// each back where it was read.
xml::WildcardPtr_t CreateStatus(xml::DomElement_t element, const xml::IStream_t& stream)
{
    xml::WildcardPtr_t root = PdaStatus_t::Create(element, stream);
    PdaStatus_t& status = root.Get<PdaStatus_t>();
    const std::wstring own = element.GetNamespaceURI();
    std::size_t before = 0;
    for (const xml::DomElement_t child : element.GetChildren()) {
        const bool foreign = child.GetNamespaceURI() != own;
        if (!foreign && child.GetLocalName() == L"TawsParams")
            break;
        before += foreign ? 1 : 0;
    }
    before = std::min(before, status.further.size());
    const auto after = status.further.begin() + static_cast<std::ptrdiff_t>(before);
    status.furtherAfterTawsParams.assign(std::make_move_iterator(after), std::make_move_iterator(status.further.end()));
    status.further.erase(after, status.further.end());
    return root;
}

} // namespace

xml::FactoryRegistry_t MakeRootFactories(const win::Resource_t& schema)
{
    xml::FactoryRegistry_t registry;
    registry.Set(Namespace, schema, {{std::wstring{PdaStatus_t::RootName}, &CreateStatus}});
    return registry;
}

void PdaStatusFile_t::Read()
{
    xml::IFileStream_t stream{path_, MakeRootFactories()};
    // What handheld software adds is kept whole, so that the status can be written back as it was read.
    stream.KeepUnknownElements();
    root_.Read(stream);
}

const PdaStatus_t* PdaStatusFile_t::GetStatus() const
{
    glo::Assert(static_cast<bool>(root_));
    return root_.Find<PdaStatus_t>();
}

} // namespace ps1
