#include "net/ServerSettings.h"

#include "glo/Host.h"
#include "glo/win/DebugServer.h"
#include "glo/win/RegKey.h"
#include "glo/win/RegValue.h"
#include "glo/win/VersionInfo.h"

#include <cstdint>
#include <limits>

namespace net {
namespace {

constexpr std::wstring_view PortName = L"ServerPort";

/// Two bytes, low first, as the setting is meant to be written; a dword of a port is taken too, since a number that is
/// written into the settings by hand is most often written as one, and refusing it would quietly send every request to
/// the default port instead. Anything else is logged and passed over.
int ReadPort(const win::RegKey_t& key)
{
    const auto value = key.FindValue(PortName);
    if (!value)
        return HttpPort;
    const glo::Bytes_t& bytes = value->bytes;
    if (value->type == win::RegType_t::Binary && bytes.size() == sizeof(std::uint16_t))
        return bytes[0] | bytes[1] << 8;
    if (value->type == win::RegType_t::Dword && bytes.size() == sizeof(std::uint32_t)) {
        const std::uint32_t number = bytes[0] | bytes[1] << 8 | bytes[2] << 16 | std::uint32_t{bytes[3]} << 24;
        if (number > 0 && number <= std::numeric_limits<std::uint16_t>::max())
            return static_cast<int>(number);
    }
    win::DebugServer_t::Log(L"The setting " + std::wstring{PortName} + L" of " + key.GetPath() +
                            L" is no port (two bytes, low first, as hex:LL HH, or a dword: from 1 to 65535), and is "
                            L"passed over: port " +
                            std::to_wstring(HttpPort) + L" is used\n");
    return HttpPort;
}

} // namespace

ServerSettings_t GetServerSettings()
{
    const std::wstring host{glo::WideMakerHost};
    ServerSettings_t defaults{{host}, L"http://" + host};
    const std::wstring& product = win::VersionInfo_t::Get().GetProductName();
    if (!win::HasMakerMachineKey() || !win::MakerMachineKey().HasSubKey(product))
        return defaults;

    const win::RegKey_t key{win::MakerMachineKey(), product};
    return {{win::ConstRegValue_t<std::wstring>{key, L"WebServer"}.Find().GetOr(host), ReadPort(key)},
            win::ConstRegValue_t<std::wstring>{key, L"TestUrl"}.Find().GetOr(defaults.testUrl)};
}

} // namespace net
