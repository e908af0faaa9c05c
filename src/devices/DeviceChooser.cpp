/*
 * Lets the account dialogs pick one connected device through a small interface.
 * RegisterDeviceChooser installs the transfer dialogs and settings panels, then a factory, and
 * each chooser from that factory owns a filtered device dialog. The chooser wraps the dialog's
 * current device in a ChoosableDevice_t, which turns requests for identity, capabilities and
 * profile into calls on that device. Selection changes travel the other way, from the dialog
 * through OnDeviceSelectionChanged to the caller's function.
 */
#include "devices/DeviceChooser.h"

#include "dialogs/devices/DeviceChooser.h"
#include "fdx/Device.h"
#include "fdx/search/FitnessFinders.h"
#include "fdx_pc/DeviceDialog.h"
#include "glo/Exception.h"
#include "thr/CancelRequested.h"
#include "zdx/Device.h"
#include "zdx_massstorage/VelmorMassStorage.h"
#include "zdx_pc/DcpXferDialog.h"
#include "zdx_pc/GpsXferDialog.h"
#include "zdx_pc/PalmXferDialog.h"
#include "zdx_pc/PpdXferDialog.h"
#include "zdx_pc/SettingsPanels.h"
#include "zdx_pc/TransferDialogs.h"

#include <map>

namespace ko {
namespace {

class ChoosableDevice_t final : public ChoosableDeviceIntf_t {
public:
    explicit ChoosableDevice_t(zdx::Device_t& device) : device_(&device) {}

    FoundDevice_t GetIdentity() const override
    {
        FoundDevice_t identity;
        identity.unitId = device_->GetUnitId();
        identity.description = device_->GetDescription();
        // Copied before the mass storage branch replaces the description, so such a unit keeps the
        // device's own description as its name. For other devices the two stay equal, and part
        // number and software version keep their defaults.
        identity.deviceName = identity.description;
        if (const auto* unit = dynamic_cast<const zdx::VelmorMassStorage_t*>(device_.Get())) {
            identity.description = unit->GetModelDescription();
            identity.partNumber = unit->GetPartNumber();
            identity.softwareVersion = unit->GetSoftwareVersion();
        }
        return identity;
    }

    bool HasCapability(int capability) const override { return device_->HasCapability(capability); }

    fdb::UserProfileData_t ReceiveUserProfile() override
    {
        auto* fitness = dynamic_cast<fdx::Device_t*>(device_.Get());
        // A device of another kind ends in an exception, so the caller never mistakes an empty
        // profile for a received one.
        if (!fitness)
            throw glo::CommunicationsError_t{};
        fdb::UserProfileData_t profile;
        const thr::CancelRequestedFunctor_t never;
        fitness->ReceiveUserProfile(profile, never, nullptr);
        return profile;
    }

private:
    zdx::DevicePtr_t device_;
};

/// Only a unit with an id can join an account.
class FitnessDeviceDialog_t final : public fdx::DeviceDialog_t {
public:
    explicit FitnessDeviceDialog_t(const DeviceChooserOptions_t& options)
        : DeviceDialog_t(fdx::GetFitnessCapabilities(), {}, options.hiddenUnitIds, options.preselectedUnitId)
    {
    }

    bool IsDeviceAcceptable(zdx::Device_t& device) override
    {
        // The unit id is tested first, so a device without one is refused whatever the base dialog
        // would say.
        return device.HasCapability(zdx::CapUnitId) && DeviceDialog_t::IsDeviceAcceptable(device);
    }
};

class DeviceChooser_t final : public DeviceChooserIntf_t, zdx::DeviceDialogListener_t {
public:
    explicit DeviceChooser_t(const DeviceChooserOptions_t& options) : dialog_(options) { dialog_.Create(); }

    QWidget& GetWidget() override { return dialog_; }

    void SetListener(std::function<void()> changed) override
    {
        changed_ = std::move(changed);
        dialog_.AddListener(*this);
    }

    // Replaces the set given at construction rather than adding to it: after {7} and then {8},
    // unit 7 is offered again.
    void SetHiddenUnitIds(const std::set<std::uint32_t>& unitIds) override { dialog_.SetUnitIdFilters({}, unitIds); }

    ChoosableDeviceIntf_t* GetSelectedDevice() override
    {
        zdx::Device_t* device = dialog_.GetSelectedDevice();
        if (!device)
            return nullptr;
        // The wrapper is reused while the dialog reports the same device. A different device
        // destroys the old wrapper, so callers must not keep the returned pointer across a change
        // of selection.
        if (!selected_ || selectedDevice_ != device) {
            selected_ = std::make_unique<ChoosableDevice_t>(*device);
            selectedDevice_ = device;
        }
        return selected_.get();
    }

    void RememberSelectedDevice() override { dialog_.SaveSelectedDevice(); }

private:
    void OnDeviceSelectionChanged() override
    {
        // The caller may have set an empty function, and calling that would throw.
        if (changed_)
            changed_();
    }

    FitnessDeviceDialog_t dialog_;
    std::function<void()> changed_;
    std::unique_ptr<ChoosableDevice_t> selected_;
    const zdx::Device_t* selectedDevice_ = nullptr;
};

} // namespace

void RegisterDeviceChooser()
{
    zdx::InstallDcpXferDialogs();
    zdx::InstallGpsXferDialogs();
    zdx::InstallPalmXferDialogs();
    zdx::InstallTransferDialogs();
    zdx::InstallPpdXferDialogs();
    zdx::InstallSettingsPanels();
    DeviceChooserFactory().Set(
        [](const DeviceChooserOptions_t& options) { return std::make_unique<DeviceChooser_t>(options); });
}

} // namespace ko
