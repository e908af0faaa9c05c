/*
 * Reads the server's host, port and test address from the product's subkey of the maker's machine
 * key. Each value falls back to its default by itself, so a key holding just a port keeps the
 * default host.
 */
#include "net/ServerSettings.h"

#include "glo/Host.h"
#include "win/RegKey.h"
#include "win/RegValue.h"
#include "win/VersionInfo.h"

#include <cstdint>

namespace net {

ServerSettings_t GetServerSettings()
{
    const std::wstring host{glo::WideMakerHost};
    const ServerSettings_t defaults{{host}, L"http://" + host};
    const std::wstring& product = win::VersionInfo_t::Get().GetProductName();
    // The order matters: the machine key is opened only once it is known to exist.
    if (!win::HasMakerMachineKey() || !win::MakerMachineKey().HasSubKey(product))
        return defaults;

    const win::RegKey_t key{win::MakerMachineKey(), product};
    return {{win::ConstRegValue_t<std::wstring>{key, L"WebServer"}.Find().GetOr(host),
             win::ConstRegValue_t<std::uint16_t>{key, L"ServerPort"}.Find().GetOr(HttpPort)},
            win::ConstRegValue_t<std::wstring>{key, L"TestUrl"}.Find().GetOr(defaults.testUrl)};
}

} // namespace net
