#pragma once

// The device panel of the account dialogs: it finds the units with their fitness side, and offers those that have
// one of the required capabilities and pass the two filters of unit ids.

#include "zdx_pc/DeviceDialog.h"

#include <cstdint>
#include <set>

namespace fdx {

class DeviceDialog_t : public zdx::DeviceDialog_t {
public:
    using UnitIds_t = std::set<std::uint32_t>;

    /// `required` is usually GetFitnessCapabilities. A unit of `include` is always offered when it has a required
    /// capability; one of `exclude` never. With either set given, a device without a unit id is not offered.
    DeviceDialog_t(std::set<int> required, UnitIds_t include, UnitIds_t exclude,
                   glo::Optional_t<std::uint32_t> preferredUnitId = {});

    /// Replaces both filters and lists the devices of the last search anew.
    void SetUnitIdFilters(UnitIds_t include, UnitIds_t exclude);

    bool IsDeviceAcceptable(zdx::Device_t& device) override;
    /// Names the devices that are left out because the account has them already: the base's text would blame their
    /// capabilities, which sends the user looking for a fault that the device does not have.
    std::wstring ExplainEmptyList(int found) override;
    /// The fitness finders, whose devices all carry fdx::Device_t.
    zdx::FindersPtr_t GetFinders(bool firstSearch) override;

private:
    UnitIds_t include_;
    UnitIds_t exclude_;
};

} // namespace fdx
