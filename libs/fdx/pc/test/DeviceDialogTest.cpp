/*
 * Checks which units the device dialog accepts, by asking a new dialog about a unit with id 7 for
 * each row of a table of include sets, exclude sets and capabilities.
 */
#include "fdx/pc/DeviceDialog.h"

#include "fdx/search/FitnessFinders.h"
#include "zdx/Device.h"

#include <gtest/gtest.h>

namespace fdx {
namespace {

struct Unit_t : zdx::Device_t {
    Unit_t(std::set<int> capabilities, std::uint32_t id) : capabilities_(std::move(capabilities)), id_(id) {}

    std::wstring GetDescription() const override { return L"Unit"; }
    const std::set<int>& GetCapabilities() const override { return capabilities_; }
    // Gives the id even when CapUnitId is not among the capabilities.
    std::uint32_t GetUnitId() override { return id_; }

    std::set<int> capabilities_;
    std::uint32_t id_;
};

TEST(FitnessDeviceDialog, OffersAUnitOfTheIncludedIdsAndNoneOfTheExcludedOrWithoutAnId)
{
    const std::set<int> fitBinaryOnly{zdx::CapFitBinary};
    const std::set<int> withId{zdx::CapFitBinary, zdx::CapUnitId};
    const std::set<int> other{zdx::CapSendMaps, zdx::CapUnitId};
    struct Case_t {
        DeviceDialog_t::UnitIds_t include, exclude;
        std::set<int> capabilities;
        bool offered;
    };
    // A unit without CapUnitId is refused once there is an exclude set, even one that holds only
    // 9, as in row three. Including 7 outweighs excluding 7, but not the lack of a fitness
    // capability, as the last row shows.
    const std::vector<Case_t> cases{
        {{}, {}, fitBinaryOnly, true}, {{}, {}, other, false},   {{}, {9}, fitBinaryOnly, false},
        {{}, {9}, withId, true},       {{}, {7}, withId, false}, {{7}, {7}, withId, true},
        {{7}, {7}, other, false},
    };
    for (const Case_t& test : cases) {
        DeviceDialog_t dialog{GetFitnessCapabilities(), test.include, test.exclude};
        Unit_t unit{test.capabilities, 7};
        EXPECT_EQ(dialog.IsDeviceAcceptable(unit), test.offered)
            << test.include.size() << " " << test.exclude.size() << " " << test.capabilities.size();
    }
}

} // namespace
} // namespace fdx
