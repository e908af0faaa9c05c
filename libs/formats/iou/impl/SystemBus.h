#pragma once

#include "iou/Bus.h"

#include <memory>

namespace iou {

/// The units that libusb reaches, with libudev for their arrival and removal. Device paths are the nodes
/// "/dev/bus/usb/BUS/ADDRESS"; the settings say which vendor and products are units.
std::shared_ptr<UsbBusIntf_t> MakeSystemBus();

} // namespace iou
