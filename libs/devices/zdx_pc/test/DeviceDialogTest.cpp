/*
 * Tests how the device dialog searches for devices, filters and preselects them, shows their
 * settings panels and switches its controls. TestDialog_t replaces the real finders with one that
 * returns the devices in its `connected` list, which a test may change between searches, and
 * records for each search whether it was the first. Chooser catches message boxes, so their texts
 * can be checked without anyone to answer them.
 */
#include "zdx_pc/DeviceDialog.h"

#include "afx/testing/User.h"
#include "glo/Exception.h"
#include "glo/win/MessageBox.h"
#include "glo/win/RegKey.h"
#include "zdx/DeviceSettings.h"
#include "zdx/SettingsPanel.h"
#include "zdx_pc/Strings.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>

namespace zdx {
namespace {

// A test steers the dialog's filter and preference through the capabilities, the unit id and the
// name given here.
class FakeDevice_t : public Device_t {
public:
    FakeDevice_t(std::wstring name, std::set<int> capabilities, std::uint32_t unitId = 0)
        : name_(std::move(name)), capabilities_(std::move(capabilities)), unitId_(unitId)
    {
    }

    std::wstring GetDescription() const override { return name_; }
    const std::set<int>& GetCapabilities() const override { return capabilities_; }
    std::uint32_t GetUnitId() override { return unitId_; }

private:
    std::wstring name_;
    std::set<int> capabilities_;
    std::uint32_t unitId_;
};

/// A unit that is listed with a unit id but no longer answers when asked for it.
class SilentDevice_t : public FakeDevice_t {
public:
    using FakeDevice_t::FakeDevice_t;

    std::uint32_t GetUnitId() override { throw glo::CommunicationsError_t{L"The unit does not answer"}; }
};

/// A device with a settings panel of one label, made once and kept as the devices of the kinds keep theirs.
class PanelDevice_t : public FakeDevice_t {
public:
    using FakeDevice_t::FakeDevice_t;

    bool HasSettingsPanel(const std::set<int>&) override { return true; }
    SettingsPanel_t& GetSettingsPanel(const std::set<int>&, QWidget* parent) override
    {
        // The label belongs to `parent`; if that has deleted it, the tracked pointer is null and a
        // new label is made, otherwise the same one is returned.
        if (!panel_.GetWidget())
            panel_.label = new QLabel{"Line rate", parent};
        return panel_;
    }

private:
    struct Panel_t : SettingsPanel_t {
        QWidget* GetWidget() const override { return label; }
        QPointer<QLabel> label;
    };
    Panel_t panel_;
};

/// Finds the devices that the test has put in `connected`.
class FakeFinder_t : public Finder_t {
public:
    explicit FakeFinder_t(const Devices_t& connected) : connected_(connected) {}

    void Find(Devices_t& devices, tui::MessageBoxIntf_t&) override
    {
        // Appends, so that devices from finders before it in the list would stay.
        devices.insert(devices.end(), connected_.begin(), connected_.end());
    }

private:
    // A reference to the dialog's list rather than a copy, so the list must outlive the finder.
    const Devices_t& connected_;
};

class TestDialog_t : public DeviceDialog_t {
public:
    using DeviceDialog_t::DeviceDialog_t;

    FindersPtr_t GetFinders(bool firstSearch) override
    {
        // The number of entries also tells how many searches have begun.
        firstSearches.push_back(firstSearch);
        FindersPtr_t finders{new Finders_t};
        finders->Append(std::make_unique<FakeFinder_t>(connected));
        return finders;
    }

    Devices_t connected;
    std::vector<bool> firstSearches;
};

class Listener_t : public DeviceDialogListener_t {
public:
    void OnDeviceSelectionChanged() override { ++calls; }
    int calls = 0;
};

class Chooser : public ::testing::Test {
protected:
    Chooser()
    {
        // The handler stands in for the whole program and captures this fixture, so the destructor
        // must put the previous one back.
        previous_ = win::SetMessageBoxHandler([this](const win::MessageBox_t& box) {
            shown_.push_back(box.text);
            return win::Answer_t::Ok;
        });
    }
    ~Chooser() override { win::SetMessageBoxHandler(previous_); }

    // The first search follows the showing of the dialog and need not have begun when show()
    // returns, hence the wait.
    static void Open(TestDialog_t& dialog)
    {
        dialog.Create();
        dialog.show();
        afx::testing::WaitUntil([&] { return !dialog.firstSearches.empty(); });
    }

    // An empty string stands for no selection.
    static std::wstring Selected(TestDialog_t& dialog)
    {
        Device_t* device = dialog.GetSelectedDevice();
        return device ? device->GetDescription() : L"";
    }

    std::vector<std::wstring> shown_;
    win::MessageBoxHandler_t previous_;
};

TEST_F(Chooser, PrefersTheUnitOfTheOwnerOverTheOneChosenLastTime)
{
    // The stored name differs from `Runner B` in case, yet the dialog without a preferred unit
    // below still selects that device.
    DeviceSettings_t::Instance().lastDevice.Set(L"RUNNER B");
    // The second argument is the owner's unit id. Of the four devices, two have id 20, but the map
    // unit cannot receive history, so the list holds three and Runner C is selected, ahead of
    // Runner B from the last time.
    TestDialog_t dialog{{CapReceiveHistory}, 20};
    dialog.connected = {DevicePtr_t{new FakeDevice_t{L"Runner A", {CapReceiveHistory, CapUnitId}, 10}},
                        DevicePtr_t{new FakeDevice_t{L"Runner B", {CapReceiveHistory, CapUnitId}, 11}},
                        DevicePtr_t{new FakeDevice_t{L"Map unit", {CapSendMaps}, 20}},
                        DevicePtr_t{new FakeDevice_t{L"Runner C", {CapReceiveHistory, CapUnitId}, 20}}};
    Listener_t listener;
    dialog.AddListener(listener);
    // A new listener is called once on being added, before any search.
    EXPECT_EQ(listener.calls, 1);
    Open(dialog);

    const auto& list = afx::testing::Find<QComboBox>(dialog, "devices");
    EXPECT_EQ(list.count(), 3);
    EXPECT_EQ(Selected(dialog), L"Runner C");
    EXPECT_GT(listener.calls, 1);
    EXPECT_TRUE(list.isEnabled());
    afx::testing::SavePicture(dialog, "device-chooser");

    // A unit that fails when its id is asked is not offered, and the one after it still is.
    TestDialog_t silent{{CapReceiveHistory}, 20};
    silent.connected = {DevicePtr_t{new SilentDevice_t{L"Silent", {CapReceiveHistory, CapUnitId}}},
                        DevicePtr_t{new FakeDevice_t{L"Runner D", {CapReceiveHistory, CapUnitId}, 20}}};
    Open(silent);
    EXPECT_EQ(afx::testing::Find<QComboBox>(silent, "devices").count(), 1);
    EXPECT_EQ(Selected(silent), L"Runner D");

    TestDialog_t noPreference{{CapReceiveHistory}};
    noPreference.connected = dialog.connected;
    Open(noPreference);
    EXPECT_EQ(Selected(noPreference), L"Runner B");
    afx::testing::Choose(noPreference, "devices", L"Runner A");
    // Stores the description of the chosen device, which a later dialog prefers when it has no
    // unit to go by.
    noPreference.SaveSelectedDevice();
    EXPECT_EQ(DeviceSettings_t::Instance().lastDevice.Get(), L"Runner A");
    // Neither choosing nor saving starts another search.
    EXPECT_EQ(noPreference.firstSearches, std::vector<bool>{true});
    EXPECT_TRUE(shown_.empty());
}

TEST_F(Chooser, ShowsThePanelOfTheChosenDeviceInItsSettingsArea)
{
    TestDialog_t dialog{{CapReceiveHistory}};
    dialog.connected = {DevicePtr_t{new PanelDevice_t{L"Serial unit", {CapReceiveHistory}}},
                        DevicePtr_t{new FakeDevice_t{L"Runner", {CapReceiveHistory}}}};
    Open(dialog);
    auto& area = afx::testing::Find<QWidget>(dialog, "deviceSettingsArea");

    afx::testing::Choose(dialog, "devices", L"Serial unit");
    // Kept for the comparison at the end, which must find the same label and not a new one.
    const QLabel* panel = area.findChild<QLabel*>();
    ASSERT_NE(panel, nullptr);
    EXPECT_TRUE(area.isVisible());
    EXPECT_TRUE(panel->isVisible());
    afx::testing::SavePicture(dialog, "device-chooser-panel");

    // A device without a panel hides the area; coming back shows the panel that the device kept.
    afx::testing::Choose(dialog, "devices", L"Runner");
    EXPECT_FALSE(area.isVisible());
    afx::testing::Choose(dialog, "devices", L"Serial unit");
    EXPECT_EQ(area.findChild<QLabel*>(), panel);
    EXPECT_TRUE(panel->isVisible());
}

TEST_F(Chooser, TellsOnlyASearchOfTheUserThatNothingWasFound)
{
    TestDialog_t dialog{{CapReceiveHistory}};
    Open(dialog);
    EXPECT_EQ(dialog.GetSelectedDevice(), nullptr);
    EXPECT_FALSE(afx::testing::Find<QComboBox>(dialog, "devices").isEnabled());
    // The search on opening stays silent even though it found nothing.
    EXPECT_TRUE(shown_.empty());

    afx::testing::Click(dialog, "findDevice");
    EXPECT_EQ(dialog.firstSearches, (std::vector<bool>{true, false}));
    ASSERT_EQ(shown_.size(), 1u);
    EXPECT_EQ(shown_[0], win::ResourceString_t{pc::strings::NoDevicesFound}.GetText());

    dialog.connected = {DevicePtr_t{new FakeDevice_t{L"Map unit", {CapSendMaps}}}};
    // A device is found this time, but without the capability asked for, so the second text
    // appears instead of the first.
    afx::testing::Click(dialog, "findDevice");
    ASSERT_EQ(shown_.size(), 2u);
    EXPECT_EQ(shown_[1], win::ResourceString_t{pc::strings::NoCapableDevices}.GetText());

    dialog.connected.push_back(DevicePtr_t{new FakeDevice_t{L"Runner", {CapReceiveHistory}}});
    // A search started from code still runs while the controls are off, but its result leaves the
    // list disabled until EnableControls; the device found is then already selected.
    dialog.DisableControls();
    EXPECT_FALSE(afx::testing::Find<QWidget>(dialog, "findDevice").isEnabled());
    dialog.FindDevices();
    EXPECT_FALSE(afx::testing::Find<QComboBox>(dialog, "devices").isEnabled());
    dialog.EnableControls();
    EXPECT_TRUE(afx::testing::Find<QComboBox>(dialog, "devices").isEnabled());
    EXPECT_EQ(Selected(dialog), L"Runner");
}

TEST_F(Chooser, FindDeviceWaitsForTheFirstSearchUnlessTheOwnerSwitchesTheChoiceOn)
{
    TestDialog_t waiting{{CapReceiveHistory}};
    // Created but not shown, so no search has run and the button stays off.
    waiting.Create();
    EXPECT_FALSE(afx::testing::Find<QWidget>(waiting, "findDevice").isEnabled());
    TestDialog_t switchedOn{{CapReceiveHistory}};
    switchedOn.Create();
    // Switching the controls on does not need a search first.
    switchedOn.EnableControls();
    EXPECT_TRUE(afx::testing::Find<QWidget>(switchedOn, "findDevice").isEnabled());

    TestDialog_t switchedOff{{CapReceiveHistory}};
    switchedOff.connected = {DevicePtr_t{new FakeDevice_t{L"Runner", {CapReceiveHistory}}}};
    switchedOff.Create();
    // Switched off before the first search, the dialog still searches, yet the end of that search
    // does not switch the button on.
    switchedOff.DisableControls();
    switchedOff.show();
    afx::testing::WaitUntil([&] { return !switchedOff.firstSearches.empty(); });
    EXPECT_EQ(switchedOff.firstSearches, std::vector<bool>{true}) << "the search runs all the same";
    EXPECT_FALSE(afx::testing::Find<QWidget>(switchedOff, "findDevice").isEnabled());
    EXPECT_FALSE(afx::testing::Find<QComboBox>(switchedOff, "devices").isEnabled());
    switchedOff.EnableControls();
    EXPECT_TRUE(afx::testing::Find<QWidget>(switchedOff, "findDevice").isEnabled());
}

TEST_F(Chooser, EnterOnFindDeviceSearchesOnlyWithoutCtrlOrShift)
{
    QDialog owner;
    // The layout gives the dialog to `owner`, which deletes it, so the test must not.
    auto* dialog = new TestDialog_t{{CapReceiveHistory}};
    (new QVBoxLayout{&owner})->addWidget(dialog);
    dialog->Create();
    owner.show();
    afx::testing::WaitUntil([&] { return !dialog->firstSearches.empty(); });
    auto& find = afx::testing::Find<QWidget>(*dialog, "findDevice");
    for (const Qt::KeyboardModifiers held :
         {Qt::KeyboardModifiers{Qt::ControlModifier}, Qt::KeyboardModifiers{Qt::ShiftModifier}}) {
        // The key goes to the button, and with either modifier held the count must stay at the one
        // search from opening.
        find.setFocus();
        afx::testing::PressKey(find, Qt::Key_Return, held);
        EXPECT_EQ(dialog->firstSearches.size(), 1u) << "modifiers " << held.toInt();
    }
    find.setFocus();
    // The same key alone counts as a search by the user, recorded as false.
    afx::testing::PressKey(find, Qt::Key_Return);
    EXPECT_EQ(dialog->firstSearches, (std::vector<bool>{true, false}));
}

} // namespace
} // namespace zdx
