#include "fdx_pc/DeviceDialog.h"

#include "fdx/search/FitnessFinders.h"
#include "fdx_pc/Strings.h"
#include "glo/Exception.h"
#include "zdx/Device.h"

namespace fdx {

DeviceDialog_t::DeviceDialog_t(std::set<int> required, UnitIds_t include, UnitIds_t exclude,
                               glo::Optional_t<std::uint32_t> preferredUnitId)
    : zdx::DeviceDialog_t(std::move(required), preferredUnitId),
      include_(std::move(include)),
      exclude_(std::move(exclude))
{
}

void DeviceDialog_t::SetUnitIdFilters(UnitIds_t include, UnitIds_t exclude)
{
    include_ = std::move(include);
    exclude_ = std::move(exclude);
    FillDeviceList();
}

bool DeviceDialog_t::IsDeviceAcceptable(zdx::Device_t& device)
{
    if (!zdx::DeviceDialog_t::IsDeviceAcceptable(device))
        return false;
    if (include_.empty() && exclude_.empty())
        return true;
    if (!device.HasCapability(zdx::CapUnitId))
        return false;
    const std::uint32_t unitId = device.GetUnitId();
    return include_.contains(unitId) || !exclude_.contains(unitId);
}

// When the only units found are left out because the account has them already, the base's text would blame their
// capabilities, which is plainly wrong: the user is told instead which unit it is and how to add another. Any
// other empty list keeps the base's text.
std::wstring DeviceDialog_t::ExplainEmptyList(int found)
{
    std::wstring names;
    for (const zdx::DevicePtr_t& device : GetFoundDevices()) {
        try {
            if (zdx::DeviceDialog_t::IsDeviceAcceptable(*device) && device->HasCapability(zdx::CapUnitId) &&
                exclude_.contains(device->GetUnitId()))
                names += (names.empty() ? L"" : L", ") + device->GetDescription();
        } catch (const glo::CommunicationsError_t&) {
            // Nor is a device that does not answer listed.
        }
    }
    if (names.empty())
        return zdx::DeviceDialog_t::ExplainEmptyList(found);
    return win::ResourceString_t{pc::strings::DeviceOfTheAccount}.Format(names);
}

zdx::FindersPtr_t DeviceDialog_t::GetFinders(bool firstSearch)
{
    return MakeFitnessFinders(firstSearch);
}

} // namespace fdx
