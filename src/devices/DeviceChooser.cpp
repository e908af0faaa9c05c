#include "devices/DeviceChooser.h"

#include "dialogs/devices/DeviceChooser.h"
#include "glo/Exception.h"
#include "zdx/massstorage/VelmorMassStorage.h"
#include "zdx/pc/DeviceDialog.h"

#include <map>

namespace ko {
namespace {

/// The capabilities of the kinds of fitness data; a device is offered when it has one of them and a unit id.
const std::set<int>& FitnessCapabilities()
{
    static const std::set<int> capabilities{zdx::CapWorkouts,       zdx::CapReceiveHistory, zdx::CapUserProfile,
                                            zdx::CapCourses,        zdx::CapFitBinary,      zdx::CapFitHistory,
                                            zdx::CapFitCourses,     zdx::CapFitUserProfile, zdx::CapFitWorkouts,
                                            zdx::CapSendWorkouts,   zdx::CapSendCourses,    zdx::CapSendUserProfile,
                                            zdx::CapFitSendCourses, zdx::CapFitSendWorkouts};
    return capabilities;
}

class ChoosableDevice_t final : public ChoosableDeviceIntf_t {
public:
    explicit ChoosableDevice_t(zdx::Device_t& device) : device_(&device) {}

    FoundDevice_t GetIdentity() const override
    {
        FoundDevice_t identity;
        identity.unitId = device_->GetUnitId();
        identity.description = device_->GetDescription();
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
        // Profiles travel with the fitness transfers, which this program does not have yet.
        throw glo::CommunicationsError_t{};
    }

private:
    zdx::DevicePtr_t device_;
};

class FitnessDeviceDialog_t final : public zdx::DeviceDialog_t {
public:
    explicit FitnessDeviceDialog_t(const DeviceChooserOptions_t& options)
        : DeviceDialog_t(FitnessCapabilities(), options.preselectedUnitId), hidden_(options.hiddenUnitIds)
    {
    }

    bool IsDeviceAcceptable(zdx::Device_t& device) override
    {
        return device.HasCapability(zdx::CapUnitId) && DeviceDialog_t::IsDeviceAcceptable(device) &&
               !hidden_.contains(device.GetUnitId());
    }

    void SetHidden(const std::set<std::uint32_t>& unitIds) { hidden_ = unitIds; }

private:
    std::set<std::uint32_t> hidden_;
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

    void SetHiddenUnitIds(const std::set<std::uint32_t>& unitIds) override
    {
        dialog_.SetHidden(unitIds);
        dialog_.FillDeviceList();
    }

    ChoosableDeviceIntf_t* GetSelectedDevice() override
    {
        zdx::Device_t* device = dialog_.GetSelectedDevice();
        if (!device)
            return nullptr;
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
    SetDeviceChooserFactory(
        [](const DeviceChooserOptions_t& options) { return std::make_unique<DeviceChooser_t>(options); });
}

} // namespace ko
