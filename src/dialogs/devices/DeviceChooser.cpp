/*
 * Hands out the device chooser through a hook: MakeDeviceChooser calls the factory that the hook
 * holds, and falls back to an inert list when it holds none, so a dialog can embed a chooser
 * either way.
 */
#include "dialogs/devices/DeviceChooser.h"

#include "afx/controls/Ctrl.h"
#include "afx/dialog/Layout.h"
#include "dialogs/Strings.h"

#include <QListWidget>

namespace ko {
namespace {

constexpr int ListLines = 4;
constexpr int ListCharacters = 36;

/// The chooser of a program that has no device engine: an empty list that says so.
class NoDeviceChooser_t final : public DeviceChooserIntf_t {
public:
    NoDeviceChooser_t()
    {
        list_.setMinimumSize(afx::TextSize(list_, ListCharacters, ListLines));
        auto* item = new QListWidgetItem{afx::Text_t{dialogs::strings::NoDeviceFound}, &list_};
        // Without flags the row cannot be selected, so it reads as a message and not as a device.
        item->setFlags(Qt::NoItemFlags);
        afx::LayOut(panel_, list_, afx::Margins_t::None);
    }

    QWidget& GetWidget() override { return panel_; }
    // Runs the listener once and does not keep it, as this list never changes afterwards. The
    // function must not be empty.
    void SetListener(std::function<void()> changed) override { changed(); }
    void SetHiddenUnitIds(const std::set<std::uint32_t>&) override {}
    ChoosableDeviceIntf_t* GetSelectedDevice() override { return nullptr; }
    void RememberSelectedDevice() override {}

private:
    afx::Ctrl_t<QWidget> panel_{"deviceChooser"};
    afx::Ctrl_t<QListWidget> list_{"devices"};
};

} // namespace

glo::Hook_t<DeviceChooserFactory_t::result_type(const DeviceChooserOptions_t&)>& DeviceChooserFactory()
{
    // Built on the first call, so code that sets the hook during static initialisation finds it
    // constructed.
    static glo::Hook_t<DeviceChooserFactory_t::result_type(const DeviceChooserOptions_t&)> factory;
    return factory;
}

std::unique_ptr<DeviceChooserIntf_t> MakeDeviceChooser(const DeviceChooserOptions_t& options)
{
    if (const auto factory = DeviceChooserFactory().Get())
        return factory(options);
    return std::make_unique<NoDeviceChooser_t>();
}

} // namespace ko
