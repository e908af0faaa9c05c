#include "devicexml/Description.h"
#include "devicexml/Extensions.h"
#include "devicexml/PdaStatus.h"

#include "xml/Binding.h"
#include "xml/IStream.h"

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
namespace ps1 { xml::FactoryRegistry_t MakeRootFactories(const win::Resource_t& schema) { return xml::MakeRegistry<PdaStatus_t>(schema); } }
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

void PdaStatusFile_t::Read()
{
    root_.Read(xml::IFileStream_t{path_, MakeRootFactories()});
}

const PdaStatus_t* PdaStatusFile_t::GetStatus() const
{
    glo::Assert(static_cast<bool>(root_));
    return root_.Find<PdaStatus_t>();
}

} // namespace ps1
