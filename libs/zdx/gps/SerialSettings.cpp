/*
 * Offers the baud rate of a serial unit in a small Qt panel and hands the choice to the code that
 * needs the rate. GetSettingsPanel builds the panel once and preselects the stored setting;
 * GetChosenBaudRate later reads the combo box and stores its text. Both work on panel_, whose
 * guarded pointers turn null when Qt deletes the widgets first.
 */
#include "glo/Assert.h"
#include "glo/NumberText.h"
#include "zdx/DeviceSettings.h"
#include "zdx/gps/Gps.h"
#include "zdx/gps/Strings.h"
#include "zgb/Database.h"

#include <QComboBox>
#include <QFormLayout>
#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>
#include <QWidget>

#include <array>

namespace zdx {

namespace {

// The fastest rate stands first because index 0 is the preselection when the stored setting
// matches none of these.
constexpr std::array<const wchar_t*, 5> BaudRates{L"115200", L"57600", L"38400", L"19200", L"9600"};
constexpr std::uint32_t FastestRate = 115200;

} // namespace

struct SerialGps_t::SettingsPanel_t {
    /// Qt deletes the panel with its parent; these notice.
    QPointer<QWidget> panel;
    QPointer<QComboBox> rates;
};

SerialGps_t::SerialGps_t(std::wstring portName, const GpsIdentity_t& identity, const CapabilitiesFinderList_t& finders)
    : portName_{std::move(portName)}, description_{identity.description}
{
    Init(identity.protocols, identity.productData, finders);
}

SerialGps_t::~SerialGps_t()
{
    // The panel may already be gone with its parent; the QPointer is then null and a second delete
    // is avoided.
    if (panel_ && panel_->panel)
        delete panel_->panel.data();
}

QWidget* SerialGps_t::GetSettingsPanel(const std::set<int>& capabilities, QWidget* parent)
{
    glo::Assert(HasSettingsPanel(capabilities));
    // While the panel lives, the same one is returned and `parent` is not used. Once Qt has
    // deleted it, a new one is built.
    if (panel_ && panel_->panel)
        return panel_->panel;
    panel_ = std::make_unique<SettingsPanel_t>();
    auto* panel = new QWidget{parent};
    panel->setObjectName("serialSettings");
    auto* rates = new QComboBox{panel};
    rates->setObjectName("baudRate");
    const std::wstring chosen = DeviceSettings_t::Instance().serialBaudRate.Get();
    int selected = 0;
    for (std::size_t index = 0; index < BaudRates.size(); ++index) {
        rates->addItem(QString::fromWCharArray(BaudRates[index]));
        if (chosen == BaudRates[index])
            selected = static_cast<int>(index);
    }
    rates->setCurrentIndex(selected);
    auto* form = new QFormLayout;
    form->addRow(QString::fromStdWString(win::ResourceString_t{strings::BaudRateLabel}.GetText()), rates);
    auto* column = new QVBoxLayout{panel};
    column->addLayout(form);
    column->addWidget(
        new QLabel{QString::fromStdWString(win::ResourceString_t{strings::LowerBaudRate}.GetText()), panel});
    panel_->panel = panel;
    panel_->rates = rates;
    return panel;
}

std::uint32_t SerialGps_t::GetChosenBaudRate()
{
    // Without a panel, or with nothing selected, the answer is 115200 and the stored setting stays
    // untouched.
    if (!panel_ || !panel_->rates || panel_->rates->currentIndex() < 0)
        return FastestRate;
    const std::wstring text = panel_->rates->currentText().toStdWString();
    DeviceSettings_t::Instance().serialBaudRate.Set(text);
    const glo::Optional_t<std::uint32_t> rate = glo::ParseNumber<std::uint32_t>(text);
    // The combo box is not editable and its items come from BaudRates, so the text parses: "38400"
    // gives 38400.
    glo::Assert(rate.IsPresent());
    return *rate;
}

} // namespace zdx
