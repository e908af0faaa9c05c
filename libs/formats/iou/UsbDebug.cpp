/*
 * Holds the trace in a function static, which is constructed once even when several threads ask
 * together.
 */
#include "iou/UsbDebug.h"

#include "glo/win/DebugServer.h"
#include "glo/win/Registry.h"

namespace iou {

win::DebugServer_t& GetUsbDebugServer()
{
    static win::DebugServer_t log{L"IouUsbDebug", win::Registry_t::Get().IsUsbDebugShown()};
    return log;
}

} // namespace iou
