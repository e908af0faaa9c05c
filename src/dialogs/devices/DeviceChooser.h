#pragma once

#include "accounts/Database.h"
#include "fdb/profile/UserProfileData.h"
#include "glo/Hook.h"
#include "glo/Optional.h"

#include <QWidget>

#include <cstdint>
#include <functional>
#include <memory>
#include <set>

// The list of connected fitness devices that the account dialogs embed, so that the user can pick one to register.
// The device engine supplies it at start-up; until then, and in a program without it, the list finds no device and
// the dialogs work on without one.
namespace ko {

/// The capability numbers that the account dialogs ask about.
inline constexpr int RegistersWithAccountCapability = 9;
inline constexpr int KeepsUserProfileCapability = 20;

/// One device of the list. User-interface thread only.
class ChoosableDeviceIntf_t {
public:
    virtual ~ChoosableDeviceIntf_t() = default;

    /// What registering the device for an account stores.
    virtual FoundDevice_t GetIdentity() const = 0;
    virtual bool HasCapability(int capability) const = 0;
    /// The profile that the device keeps. Throws glo::CommunicationsError_t when the device does not answer.
    virtual fdb::UserProfileData_t ReceiveUserProfile() = 0;
};

/// The chooser, with its own window, which the dialog places in its form and disables as a whole.
class DeviceChooserIntf_t {
public:
    virtual ~DeviceChooserIntf_t() = default;

    virtual QWidget& GetWidget() = 0;
    /// `changed` runs at once, and whenever the selected device may have changed.
    virtual void SetListener(std::function<void()> changed) = 0;
    /// Lists the connected devices again, leaving out those of these unit ids.
    virtual void SetHiddenUnitIds(const std::set<std::uint32_t>& unitIds) = 0;
    /// Null when nothing is selected; valid until the list changes.
    virtual ChoosableDeviceIntf_t* GetSelectedDevice() = 0;
    /// The selected device becomes the one that the program offers first next time.
    virtual void RememberSelectedDevice() = 0;
};

/// What a dialog asks of its chooser. The chooser offers devices with fitness capabilities only.
struct DeviceChooserOptions_t {
    std::set<std::uint32_t> hiddenUnitIds;
    glo::Optional_t<std::uint32_t> preselectedUnitId;
};

using DeviceChooserFactory_t = std::function<std::unique_ptr<DeviceChooserIntf_t>(const DeviceChooserOptions_t&)>;

/// The maker of the chooser of the account dialogs, which the device library sets; while it is empty, the chooser
/// finds no device.
glo::Hook_t<DeviceChooserFactory_t::result_type(const DeviceChooserOptions_t&)>& DeviceChooserFactory();

/// A chooser from the factory that was set. Never null.
std::unique_ptr<DeviceChooserIntf_t> MakeDeviceChooser(const DeviceChooserOptions_t& options);

} // namespace ko
