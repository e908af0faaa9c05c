#include "zdx_gps/SerialSettings.h"

#include "glo/Assert.h"
#include "glo/NumberText.h"
#include "zdx/DeviceSettings.h"
#include "zdx_gps/Gps.h"
#include "zgb/Database.h"

#include <array>

namespace zdx {

namespace {

constexpr std::array<const wchar_t*, 5> BaudRates{L"115200", L"57600", L"38400", L"19200", L"9600"};
constexpr std::uint32_t FastestRate = 115200;

} // namespace

BaudRatePanels_t& BaudRatePanels()
{
    static BaudRatePanels_t panels;
    return panels;
}

SerialGps_t::SerialGps_t(std::wstring portName, const GpsIdentity_t& identity, const CapabilitiesFinderList_t& finders)
    : portName_{std::move(portName)}, description_{identity.description}
{
    Init(identity.protocols, identity.productData, finders);
}

SerialGps_t::~SerialGps_t() = default;

SettingsPanel_t& SerialGps_t::GetSettingsPanel(const std::set<int>& capabilities, QWidget* parent)
{
    glo::Assert(HasSettingsPanel(capabilities));
    if (panel_ && panel_->GetWidget())
        return *panel_;
    // The panel's widget is a child of the dialog that asked for it and goes when that dialog closes; a panel
    // kept past it would show nothing, so a later dialog gets a new one, at the rate chosen last.
    panel_.reset();
    panel_ = MakeSettingsPanel(BaudRatePanels(), parent, std::vector<std::wstring>(BaudRates.begin(), BaudRates.end()),
                               DeviceSettings_t::Instance().serialBaudRate.Get());
    return *panel_;
}

std::uint32_t SerialGps_t::GetChosenBaudRate()
{
    const glo::Optional_t<std::wstring> text = panel_ ? panel_->GetChosenRate() : glo::Optional_t<std::wstring>{};
    if (!text.IsPresent())
        return FastestRate;
    DeviceSettings_t::Instance().serialBaudRate.Set(*text);
    const glo::Optional_t<std::uint32_t> rate = glo::ParseNumber<std::uint32_t>(*text);
    glo::Assert(rate.IsPresent());
    return *rate;
}

} // namespace zdx
