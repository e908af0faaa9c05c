#pragma once

namespace win {
class DebugServer_t;
}

namespace iou {

/// The trace of the USB links, "IouUsbDebug", written only when the setting "ShowUsbDebug" is on at its first use.
win::DebugServer_t& GetUsbDebugServer();

} // namespace iou
