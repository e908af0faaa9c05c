/*
 * Builds the map of units by opening a temporary link to each path, and holds the bus's watch for
 * as long as notices are wanted. A failure with one unit costs only that unit, apart from a driver
 * that is too new.
 */
#include "iou/Units.h"

#include "glo/Encoding.h"
#include "glo/Exception.h"
#include "glo/win/DebugServer.h"
#include "ioa/Channel.h"
#include "iou/Exception.h"
#include "iou/UsbDebug.h"
#include "iou/UsbLink.h"
#include "thr/CancelRequested.h"

namespace iou {

std::map<std::uint32_t, UnitInfo_t> EnumerateUnits(std::vector<UnopenedUnit_t>* unopened, std::wstring_view unitIdWord)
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
            info.displayName =
                glo::ToUtf8(channel.GetDisplayName(std::wstring{unitIdWord} + L' ' + std::to_wstring(unitId)));
            info.protocols = channel.GetProtocols();
            info.productData = channel.GetProductData();
            // Should two units report the same id, the later one replaces the earlier.
            units.insert_or_assign(unitId, std::move(info));
        } catch (const FutureApi_t&) {
            // This handler stands before the general one, which would otherwise log the failure
            // and go on.
            throw;
        } catch (const CannotOpen_t& failure) {
            win::DebugServer_t::Log(L"The USB unit " + glo::FromUtf8(path) + L" cannot be opened: " +
                                    failure.GetMessage() + L"\n");
            if (unopened)
                unopened->push_back({path, failure.GetMessage()});
        } catch (const glo::Exception_t& failure) {
            // A unit that cannot be identified now is left out.
            GetUsbDebugServer() << "The unit " << path << " cannot be identified: " << glo::ToUtf8(failure.GetMessage())
                                << '\n';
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
    // The old watch ends before the new one starts, so the old callback has finished and the two
    // never overlap. If the bus then throws, nothing is registered.
    watch_.reset();
    unregister_ = unregister;
    watch_ = GetUsbBus()->Watch(std::move(callback));
}

void Notifier_t::UnregisterDeviceNotification()
{
    if (unregister_)
        watch_.reset();
}

} // namespace iou
