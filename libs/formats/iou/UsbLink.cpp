/*
 * Hands the link's calls to an implementation object that owns the driver and the reader threads.
 * The constructor returns only after the session has been opened.
 */
#include "iou/UsbLink.h"

#include "glo/Assert.h"
#include "iol/Exception.h"
#include "iou/Bus.h"
#include "iou/Exception.h"
#include "iou/impl/UsbLinkImpl.h"

namespace iou {

UsbLink_t::UsbLink_t(thr::CancelRequested_t& cancel, std::string_view devicePath, bool tolerateMalformed,
                     iol::Timeout_t timeout)
    : iol::Link_t(cancel)
{
    defaultTimeout = timeout;
    impl_ = std::make_unique<UsbLinkImpl_t>(*this, GetUsbBus()->Open(devicePath), tolerateMalformed);
    // A throw from here still destroys the implementation, already a complete member, and its
    // destructor joins whatever readers had started.
    impl_->Open(devicePath);
}

UsbLink_t::~UsbLink_t() = default;

iol::Frame_t UsbLink_t::ReceiveFrame(iol::Timeout_t timeout)
{
    return impl_->ReceiveFrame(timeout);
}

void UsbLink_t::SendFrame(const iol::Frame_t& frame, iol::Timeout_t timeout)
{
    impl_->SendFrame(frame, timeout);
}

std::uint32_t UsbLink_t::GetMaxDataSize() const
{
    return impl_->GetMaxDataSize();
}

std::uint32_t UsbLink_t::GetUnitId() const
{
    return impl_->GetUnitId();
}

std::vector<std::string> FindDevices()
{
    return GetUsbBus()->FindDevices();
}

} // namespace iou
