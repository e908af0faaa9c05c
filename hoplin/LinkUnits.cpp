#include "hoplin/LinkUnits.h"

#include "afx/core/Guard.h"
#include "glo/Encoding.h"
#include "glo/QtText.h"
#include "hoplin/Format.h"
#include "hoplin/Strings.h"
#include "iou/Exception.h"
#include "iou/Settings.h"
#include "iou/Units.h"

#include <QObject>
#include <QStandardPaths>

namespace app {
namespace {

class LinkUnits_t final : public UnitSourceIntf_t {
public:
    Units_t EnumerateUnits() override
    {
        std::map<std::uint32_t, iou::UnitInfo_t> found;
        try {
            found = iou::EnumerateUnits();
        } catch (const iou::FutureApi_t&) {
            throw DriverTooNew_t{};
        }
        Units_t units;
        for (const auto& [id, info] : found) {
            Unit_t& unit = units[id];
            unit.devicePath = info.devicePath;
            unit.displayName = glo::FromUtf8(info.displayName);
            for (const ioa::Protocol_t& protocol : info.protocols.GetEntries())
                unit.protocols.push_back({protocol.tag, protocol.number});
        }
        return units;
    }

    /// Without the maker's vendor id in the settings, the link takes no USB device for a unit.
    glo::Optional_t<NotLooking_t> WhyNotLooking() const override
    {
        const auto vendor = iou::UsbSettings_t::Read().vendorId.Find();
        if (vendor && *vendor != 0)
            return {};
        const std::wstring settings =
            glo::FromQString(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)) +
            L"/Velmor/settings.conf";
        return NotLooking_t{win::ResourceString_t{strings::NoVendorId}.GetText(),
                            FormatString(strings::SetVendorId, {settings})};
    }

    void Watch(Listener_t changed) override
    {
        changed_ = std::move(changed);
        // The bus tells on a thread of its own; the launcher hears of it in the event loop.
        notifier_.RegisterDeviceNotification([this](iou::DeviceChange_t change, const std::string& devicePath) {
            afx::Post(context_, [this, change, devicePath] {
                changed_(change == iou::DeviceChange_t::Arrival ? Change_t::Arrival : Change_t::Removal, devicePath);
            });
        });
    }

private:
    QObject context_;
    Listener_t changed_;

    /// Declared last, so that no notice comes once the rest is gone.
    iou::Notifier_t notifier_;
};

} // namespace

std::unique_ptr<UnitSourceIntf_t> MakeLinkUnits()
{
    return std::make_unique<LinkUnits_t>();
}

} // namespace app
