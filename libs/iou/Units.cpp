/*
 * Lists the connected units by opening and identifying each in turn, and holds one watch on the
 * USB bus for a caller's callback.
 */
#include "iou/Units.h"

#include "glo/Encoding.h"
#include "glo/Exception.h"
#include "ioa/Channel.h"
#include "iou/Exception.h"
#include "iou/UsbLink.h"
#include "thr/CancelRequested.h"

namespace iou {

std::map<std::uint32_t, UnitInfo_t> EnumerateUnits()
{
    std::map<std::uint32_t, UnitInfo_t> units;
    for (const auto& path : FindDevices()) {
        try {
            thr::CancelRequestedFunctor_t cancel;
            UsbLink_t link{cancel, path};
            ioa::Channel_t channel{link};
            const std::uint32_t unitId = link.GetUnitId();
            UnitInfo_t info;
            info.devicePath = path;
            info.displayName = glo::ToUtf8(channel.GetDisplayName(L"Unit ID " + std::to_wstring(unitId)));
            info.protocols = channel.GetProtocols();
            info.productData = channel.GetProductData();
            // If two devices report the same ID, the later one replaces the earlier.
            units.insert_or_assign(unitId, std::move(info));
        } catch (const FutureApi_t&) {
            // Caught ahead of the general handler, so that it reaches the caller instead of
            // dropping the unit from the list.
            throw;
        } catch (const glo::Exception_t&) {
            // A unit that cannot be opened or identified now is left out.
        }
    }
    return units;
}

Notifier_t::~Notifier_t()
{
    watch_.reset();
}

void Notifier_t::RegisterDeviceNotification(Callback_t callback, bool unregister)
{
    // The old watch ends before the new one begins, so a notifier holds at most one.
    watch_.reset();
    unregister_ = unregister;
    watch_ = GetUsbBus()->Watch(std::move(callback));
}

void Notifier_t::UnregisterDeviceNotification()
{
    // Unless registration asked for it, this does nothing, and the watch lasts until the next
    // registration or the destructor.
    if (unregister_)
        watch_.reset();
}

} // namespace iou
