/*
 * Checks the answers that Device_t itself gives, through a subclass that supplies just a
 * description and a set of capabilities.
 */
#include "zdx/Device.h"

#include "glo/Exception.h"
#include "tui/MessageBox.h"

#include <gtest/gtest.h>

namespace zdx {
namespace {

class Plain_t : public Device_t {
public:
    explicit Plain_t(std::set<int> capabilities) : capabilities_(std::move(capabilities)) {}

    std::wstring GetDescription() const override { return L"Plain"; }
    const std::set<int>& GetCapabilities() const override { return capabilities_; }

private:
    std::set<int> capabilities_;
};

TEST(Device, AnswersByItsCapabilitiesAndRefusesWhatItsKindLacks)
{
    tui::MessageBox_t box;
    Plain_t none{{}};
    EXPECT_FALSE(none.HasCapability(CapUnitId));
    EXPECT_FALSE(none.HasAnyCapability({CapSendMaps, CapUnitId}));
    EXPECT_FALSE(none.CanSendMaps(box));

    Plain_t format2{{CapSendMapsFormat2, CapUnitId}};
    // CapSendMaps is not in this set: the second format alone is enough to send maps.
    EXPECT_TRUE(format2.CanSendMaps(box));
    EXPECT_TRUE(format2.HasAnyCapability({CapSendMaps, CapUnitId}));
    // An empty question is answered with no, as it names nothing that the device could have.
    EXPECT_FALSE(format2.HasAnyCapability({}));
    EXPECT_FALSE(format2.HasSettingsPanel({CapSendMaps}));
    // CapUnitId is in the set and the call still asserts, because a capability does not bring its
    // operation: a kind of device must override that itself.
    EXPECT_THROW(format2.GetUnitId(), glo::Assert_t);
    EXPECT_THROW(format2.SetDisplayName(L"Ann"), glo::Assert_t);
    EXPECT_THROW(format2.ListMapImages(), glo::Assert_t);
    EXPECT_TRUE(format2.GetKmlOverlayFolder().ends_with(L"DeviceKmlOverlays/"));
    EXPECT_TRUE(format2.GetZjxOverlayFolder().ends_with(L"DeviceZjxOverlays/"));
}

} // namespace
} // namespace zdx
