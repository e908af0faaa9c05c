#pragma once

// The panel through which the user picks one of the connected devices, inside another dialog. Shortly after it
// is made it searches, lists the devices that have any of the capabilities its owner needs, preselects the one
// the owner prefers or the one chosen last time, and shows the settings panel of the chosen device. "Find Device"
// searches again. User-interface thread only.

#include "afx/controls/ComboBox.h"
#include "afx/controls/Ctrl.h"
#include "afx/dialog/EmbeddedDialog.h"
#include "glo/Optional.h"
#include "zdx/Device.h"
#include "zdx_search/Finder.h"

#include <QLabel>
#include <QPushButton>

#include <cstdint>
#include <set>

namespace zdx {

/// Told whenever the chosen device may have changed; it asks the panel for the device itself.
class DeviceDialogListener_t {
public:
    virtual ~DeviceDialogListener_t() = default;

    virtual void OnDeviceSelectionChanged() = 0;
};

class DeviceDialog_t : public afx::EmbeddedDialog_t {
public:
    /// The panel offers the devices that have any of `required`; a device of the preferred unit id comes first.
    DeviceDialog_t(std::set<int> required, glo::Optional_t<std::uint32_t> preferredUnitId = {});

    /// Tells the listener at once, and after every change. The listener outlives the panel.
    void AddListener(DeviceDialogListener_t& listener);

    /// Null when nothing is selected; valid until the next search.
    Device_t* GetSelectedDevice() const;
    /// The selected device is the one preselected next time: its description goes to "LastDevice".
    void SaveSelectedDevice();

    void EnableControls();
    void DisableControls();

    /// Searches and fills the list; returns how many devices the search found.
    int FindDevices();
    /// Fills the list from the last search; returns how many devices it found, acceptable or not.
    int FillDeviceList();

    /// By default whether the device has any of the required capabilities.
    virtual bool IsDeviceAcceptable(Device_t& device);
    /// What Find Device says when it lists nothing, after `found` devices were found.
    virtual std::wstring ExplainEmptyList(int found);
    /// The devices of the last search, those that are not listed too.
    const Devices_t& GetFoundDevices() const { return finder_.GetDevices(); }
    /// By default those of every search.
    virtual FindersPtr_t GetFinders(bool firstSearch);

protected:
    void OnInitDialog() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void OnDeviceSelected();
    void OnFindDevice();
    void ShowSettingsPanel(Device_t* device);
    void UpdateEnabling();

    afx::Ctrl_t<QLabel> hint_{"connectHint"};
    afx::Ctrl_t<QPushButton> find_{"findDevice"};
    afx::Ctrl_t<QLabel> label_{"deviceLabel"};
    afx::ComboBox_t<Device_t*> list_{"devices"};
    afx::Ctrl_t<QWidget> settingsArea_{"deviceSettingsArea"};

    DeviceFinder_t finder_;
    std::set<int> required_;
    glo::Optional_t<std::uint32_t> preferredUnitId_;
    std::set<DeviceDialogListener_t*> listeners_;
    QWidget* settingsPanel_ = nullptr;
    bool searchedOnce_ = false;
    bool disabled_ = false;
};

} // namespace zdx
