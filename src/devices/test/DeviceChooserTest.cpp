/*
 * Runs the chooser on two device folders written to disk, one hidden and one offered, and reads
 * the offered unit's identity and profile through the chooser's interface. The profile is stored
 * through the unit's own class before the chooser exists, so the weight that comes back must have
 * been read from the unit.
 */
#include "devices/DeviceChooser.h"

#include "afx/testing/User.h"
#include "devicexml/testing/Samples.h"
#include "dialogs/devices/DeviceChooser.h"
#include "fdb/profile/Defaults.h"
#include "fdx/massstorage/ProxyVelmorMassStorage.h"
#include "fdx/massstorage/VelmorDeviceFile.h"
#include "glo/win/Folders.h"
#include "glo/win/Path.h"
#include "support/Sandbox.h"
#include "thr/CancelRequested.h"

#include <gtest/gtest.h>

namespace ko {
namespace {

TEST(DeviceChooser, OffersTheFitnessUnitsOfTheSearchThatAnAccountHasNotYet)
{
    const std::wstring devices = win::GetMakerAppDataFolder(L"Devices");
    for (const auto& [name, id] : std::vector<std::pair<std::string, unsigned>>{{"First", 7}, {"Second", 8}})
        support::WriteFile(win::ToSystemPath(devices) + name + "/VelmorDevice.XML",
                           devicexml::testing::KwxUnitDescription(id));

    // The second unit keeps a profile, which the chooser hands to a new account.
    const std::wstring second = devices + L"Second/";
    fdx::ProxyVelmorMassStorage_t unit{second, L"Second", second + L"VelmorDevice.XML",
                                       fdx::VelmorDeviceFileFactory_t{}};
    fdb::UserProfileData_t kept = fdb::MakeDefaultUserProfile();
    kept.SetWeight(61);
    const thr::CancelRequestedFunctor_t never;
    unit.SendUserProfile(kept, never, nullptr);

    // Sets the factory behind MakeDeviceChooser, so it has to come first.
    RegisterDeviceChooser();
    const auto chooser = MakeDeviceChooser({.hiddenUnitIds = {7}});
    int changes = 0;
    chooser->SetListener([&] { ++changes; });
    chooser->GetWidget().show();
    // The search may end after the widget is shown, and the pointer must not be dereferenced
    // before a device is selected.
    afx::testing::WaitUntil([&] { return chooser->GetSelectedDevice() != nullptr; });

    ChoosableDeviceIntf_t& device = *chooser->GetSelectedDevice();
    const FoundDevice_t identity = device.GetIdentity();
    EXPECT_EQ(identity.unitId, 8u);
    EXPECT_EQ(identity.partNumber, L"006-B0123-00");
    EXPECT_EQ(identity.description, L"Pathfinder 405");
    EXPECT_EQ(*identity.softwareVersion, 320);
    EXPECT_TRUE(device.HasCapability(RegistersWithAccountCapability));
    ASSERT_TRUE(device.HasCapability(KeepsUserProfileCapability));
    EXPECT_FLOAT_EQ(device.ReceiveUserProfile().GetWeight().GetValue(), 61);
    // Checked before the filter changes, so the count covers only the first search and selection.
    EXPECT_GT(changes, 1);

    // Unit 7 is expected at once, without another wait. The reference to the old device must not
    // be used from here on, as the chooser makes a new wrapper.
    chooser->SetHiddenUnitIds({8});
    EXPECT_EQ(chooser->GetSelectedDevice()->GetIdentity().unitId, 7u);
    // Takes the factory away again, so tests that run later in the process do not inherit it.
    DeviceChooserFactory().Set({});
}

} // namespace
} // namespace ko
