/*
 * Tests which units the device dialog accepts and what it tells the user when a search yields none
 * to offer. The first test asks IsDeviceAcceptable directly with a made-up unit. The second puts
 * its own finder into the dialog, changes the connected units between clicks and collects the
 * message boxes through a handler.
 */
#include "fdx_pc/DeviceDialog.h"

#include "afx/testing/User.h"
#include "fdx/search/FitnessFinders.h"
#include "fdx_pc/Strings.h"
#include "glo/win/MessageBox.h"
#include "zdx/Device.h"
#include "zdx_pc/Strings.h"

#include <gtest/gtest.h>

namespace fdx {
namespace {

// A unit with given capabilities and id. GetUnitId answers even when CapUnitId is not among the
// capabilities, so a test can tell whether the dialog looks at the capability.
struct Unit_t : zdx::Device_t {
    Unit_t(std::set<int> capabilities, std::uint32_t id) : capabilities_(std::move(capabilities)), id_(id) {}

    std::wstring GetDescription() const override { return L"Stride 230 (Unit ID " + std::to_wstring(id_) + L")"; }
    const std::set<int>& GetCapabilities() const override { return capabilities_; }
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
    // The unit's id is 7 throughout. Excluding 9 turns away a unit without CapUnitId, since it
    // cannot show that it is another one, but not a unit that reports 7. With 7 on both lists the
    // inclusion wins, yet the unit still needs the fitness capability.
    const std::vector<Case_t> cases{
        {{}, {}, fitBinaryOnly, true}, {{}, {}, other, false},   {{}, {9}, fitBinaryOnly, false},
        {{}, {9}, withId, true},       {{}, {7}, withId, false}, {{7}, {7}, withId, true},
        {{7}, {7}, other, false},
    };
    for (const Case_t& test : cases) {
        DeviceDialog_t dialog{GetFitnessCapabilities(), test.include, test.exclude};
        Unit_t unit{test.capabilities, 7};
        // The sizes of the sets tell which case failed.
        EXPECT_EQ(dialog.IsDeviceAcceptable(unit), test.offered)
            << test.include.size() << " " << test.exclude.size() << " " << test.capabilities.size();
    }
}

/// Finds the units that the test has connected.
class Finder_t : public zdx::Finder_t {
public:
    // Keeps a reference, not a copy, so units connected after the finder was made are found too.
    // The vector must outlive the finder.
    explicit Finder_t(const zdx::Devices_t& connected) : connected_(connected) {}

    void Find(zdx::Devices_t& devices, tui::MessageBoxIntf_t&) override
    {
        devices.insert(devices.end(), connected_.begin(), connected_.end());
    }

private:
    const zdx::Devices_t& connected_;
};

class AccountDeviceDialog_t : public DeviceDialog_t {
public:
    using DeviceDialog_t::DeviceDialog_t;

    zdx::FindersPtr_t GetFinders(bool) override
    {
        ++searches;
        zdx::FindersPtr_t finders{new zdx::Finders_t};
        finders->Append(std::make_unique<Finder_t>(connected));
        return finders;
    }

    zdx::Devices_t connected;
    int searches = 0;
};

TEST(FitnessDeviceDialog, SaysThatTheOnlyUnitFoundIsTheAccountsAlready)
{
    std::vector<std::wstring> shown;
    // The handler refers to the local vector, so the previous one has to be put back before the
    // test ends.
    const auto previous = win::SetMessageBoxHandler([&](const win::MessageBox_t& box) {
        shown.push_back(box.text);
        return win::Answer_t::Ok;
    });
    const std::set<int> withId{zdx::CapFitBinary, zdx::CapUnitId};
    // The excluded id is above the largest signed 32-bit number, 2147483647, so a signed
    // conversion on the way would show in the message text.
    AccountDeviceDialog_t dialog{GetFitnessCapabilities(), {}, {3912345678}};
    dialog.Create();
    dialog.show();
    // Lets a search run while no unit is connected, so that the boxes collected come from the
    // three clicks below.
    afx::testing::WaitUntil([&] { return dialog.searches > 0; });
    dialog.connected = {zdx::DevicePtr_t{new Unit_t{withId, 3912345678}}};
    afx::testing::Click(dialog, "findDevice");
    // A unit without the fitness capability beside the account's own does not change the message.
    // Once it is the only one, the general message is expected.
    dialog.connected.push_back(zdx::DevicePtr_t{new Unit_t{{zdx::CapSendMaps, zdx::CapUnitId}, 5}});
    afx::testing::Click(dialog, "findDevice");
    dialog.connected = {zdx::DevicePtr_t{new Unit_t{{zdx::CapSendMaps, zdx::CapUnitId}, 5}}};
    afx::testing::Click(dialog, "findDevice");
    win::SetMessageBoxHandler(previous);

    const std::wstring ours =
        win::ResourceString_t{pc::strings::DeviceOfTheAccount}.Format(L"Stride 230 (Unit ID 3912345678)");
    EXPECT_EQ(shown, (std::vector<std::wstring>{ours, ours,
                                                win::ResourceString_t{zdx::pc::strings::NoCapableDevices}.GetText()}));
}

} // namespace
} // namespace fdx
