#include "zdx_pc/DeviceDialog.h"

#include "afx/core/Guard.h"
#include "afx/core/WaitCursor.h"
#include "afx/dialog/Layout.h"
#include "glo/Assert.h"
#include "glo/NoCase.h"
#include "glo/win/MessageBox.h"
#include "tui/MessageBox.h"
#include "zdx/DeviceSettings.h"
#include "zdx/SettingsPanel.h"
#include "zdx_pc/Strings.h"

#include <QKeyEvent>
#include <QTimer>
#include <QVBoxLayout>

namespace zdx {

namespace {

/// The first search waits until the owner's window is on the screen.
constexpr int FirstSearchDelayMilliseconds = 50;

} // namespace

DeviceDialog_t::DeviceDialog_t(std::set<int> required, glo::Optional_t<std::uint32_t> preferredUnitId)
    : EmbeddedDialog_t("deviceChooser"), required_(std::move(required)), preferredUnitId_(preferredUnitId)
{
    hint_.setText(afx::Text_t{pc::strings::ConnectHint});
    hint_.setWordWrap(true);
    afx::SetText(find_, pc::strings::FindDevice);
    // A unit's name with its id is long; the panel widens rather than cut it.
    list_.setSizeAdjustPolicy(QComboBox::AdjustToContents);
    auto* settingsLayout = new QVBoxLayout{&settingsArea_};
    settingsLayout->setContentsMargins(0, 0, 0, 0);

    SetForm(
        afx::Group(pc::strings::DeviceSettings, afx::Column({hint_, afx::Align(find_, Qt::AlignHCenter),
                                                             afx::Row({label_, afx::Grow(list_)}), settingsArea_})));
    label_.setText(afx::Text_t{pc::strings::Device});
    label_.setBuddy(&list_);

    afx::OnClick(find_, [this] { OnFindDevice(); });
    find_.installEventFilter(this);
    afx::OnChoose(list_, [this] { OnDeviceSelected(); });
}

void DeviceDialog_t::OnInitDialog()
{
    list_.setEnabled(false);
    find_.setEnabled(false);
    auto* timer = new QTimer{this};
    timer->setSingleShot(true);
    afx::Connect(*timer, &QTimer::timeout, *this, [this] {
        if (!disabled_)
            find_.setEnabled(true);
        FindDevices();
        searchedOnce_ = true;
    });
    timer->start(FirstSearchDelayMilliseconds);
}

// Enter presses the focused Find Device only on its own: held with Ctrl or Shift it starts no search.
bool DeviceDialog_t::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == &find_ && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<const QKeyEvent*>(event);
        const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
        if (enter && (key->modifiers() & (Qt::ControlModifier | Qt::ShiftModifier))) {
            event->ignore();
            return true;
        }
    }
    return EmbeddedDialog_t::eventFilter(watched, event);
}

void DeviceDialog_t::AddListener(DeviceDialogListener_t& listener)
{
    listeners_.insert(&listener);
    listener.OnDeviceSelectionChanged();
}

Device_t* DeviceDialog_t::GetSelectedDevice() const
{
    const int index = list_.currentIndex();
    return index < 0 ? nullptr : list_.GetValue(index);
}

void DeviceDialog_t::SaveSelectedDevice()
{
    if (Device_t* device = GetSelectedDevice())
        DeviceSettings_t::Instance().lastDevice.Set(device->GetDescription());
}

void DeviceDialog_t::EnableControls()
{
    disabled_ = false;
    setEnabled(true);
    find_.setEnabled(true);
    UpdateEnabling();
}

void DeviceDialog_t::DisableControls()
{
    disabled_ = true;
    setEnabled(false);
    find_.setEnabled(false);
    UpdateEnabling();
}

void DeviceDialog_t::UpdateEnabling()
{
    // Also when the owner switches the choice on: a list without an entry has nothing to open, so it stays off
    // until a search fills it.
    list_.setEnabled(!disabled_ && list_.count() > 0);
}

int DeviceDialog_t::FindDevices()
{
    const afx::WaitCursor_t wait;
    const FindersPtr_t finders = GetFinders(!searchedOnce_);
    glo::Assert(static_cast<bool>(finders));
    // The list points at the devices of the last search, which the new one lets go of; and the search may show
    // a message, during which the list is drawn.
    ShowSettingsPanel(nullptr);
    list_.Clear();
    tui::MessageBox_t messageBox;
    finder_.Find(*finders, messageBox, true);
    return FillDeviceList();
}

int DeviceDialog_t::FillDeviceList()
{
    const Devices_t& devices = finder_.GetDevices();
    const QSignalBlocker quiet{list_};
    list_.Clear();
    int selected = -1;
    for (const DevicePtr_t& device : devices) {
        glo::Assert(static_cast<bool>(device));
        try {
            if (!IsDeviceAcceptable(*device))
                continue;
            // The unit is asked for its id before it gets an entry, so that one that fails is left out whole.
            const bool preferred =
                preferredUnitId_ && device->HasCapability(CapUnitId) && device->GetUnitId() == *preferredUnitId_;
            const int index = list_.AddItem(device->GetDescription(), device.Get());
            if (preferred)
                selected = index;
        } catch (const glo::CommunicationsError_t&) {
            // A device that does not answer is not offered.
        }
    }
    if (selected < 0 && list_.count() > 0) {
        const std::wstring last = DeviceSettings_t::Instance().lastDevice.Get();
        selected = 0;
        for (int index = 0; index < list_.count(); ++index) {
            if (glo::NoCaseEqual(list_.itemText(index).toStdWString(), last)) {
                selected = index;
                break;
            }
        }
    }
    list_.setCurrentIndex(selected);
    afx::SetComboDroppedWidth(list_);
    OnDeviceSelected();
    UpdateEnabling();
    return static_cast<int>(devices.size());
}

bool DeviceDialog_t::IsDeviceAcceptable(Device_t& device)
{
    return device.HasAnyCapability(required_);
}

FindersPtr_t DeviceDialog_t::GetFinders(bool firstSearch)
{
    return GetDefaultFinders(firstSearch);
}

// The layouts of this panel and of its owner give a device's settings panel its room, in place of sizes counted
// by hand: the owner's window grows to fit a settings panel larger than the space it has, and keeps its size when
// a device without one is chosen.
void DeviceDialog_t::ShowSettingsPanel(Device_t* device)
{
    if (settingsPanel_) {
        settingsPanel_->hide();
        settingsArea_.layout()->removeWidget(settingsPanel_);
        settingsPanel_ = nullptr;
    }
    if (device && device->HasSettingsPanel(required_)) {
        settingsPanel_ = device->GetSettingsPanel(required_, &settingsArea_).GetWidget();
        settingsArea_.layout()->addWidget(settingsPanel_);
        settingsPanel_->show();
    }
    settingsArea_.setVisible(settingsPanel_ != nullptr);
}

void DeviceDialog_t::OnDeviceSelected()
{
    ShowSettingsPanel(GetSelectedDevice());
    for (DeviceDialogListener_t* listener : listeners_)
        listener->OnDeviceSelectionChanged();
}

void DeviceDialog_t::OnFindDevice()
{
    const int found = FindDevices();
    if (list_.count() > 0)
        return;
    win::ShowMessageBox(ExplainEmptyList(found));
}

std::wstring DeviceDialog_t::ExplainEmptyList(int found)
{
    return win::ResourceString_t{found > 0 ? pc::strings::NoCapableDevices : pc::strings::NoDevicesFound}.GetText();
}

} // namespace zdx
