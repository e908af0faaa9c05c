/*
 * Tests the launcher from a unit's arrival to the start of a program, through its real window.
 * Most tests plug simulated units into a socket bus, which the launcher reaches through its link
 * units; others set the list of units and give the notices by hand. What was started is read from
 * the log of a recorder program that the settings name, and message boxes are answered and noted
 * by the fixture. Settings are written before the dialog starts. Where nothing should happen, a
 * test lets events run for a while before it looks.
 */
#include "hoplin/MainDialog.h"

#include "afx/testing/User.h"
#include "glo/win/MessageBox.h"
#include "glo/win/Path.h"
#include "glo/win/RegKey.h"
#include "glo/win/RegValue.h"
#include "hoplin/LinkUnits.h"
#include "hoplin/Settings.h"
#include "hoplin/Version.h"
#include "hoplin/test/Fixture.h"
#include "iou/testing/SocketBus.h"
#include "simunit/Unit.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QComboBox>
#include <QCoreApplication>
#include <QListWidget>
#include <QMenu>
#include <QTest>
#include <QThread>

#include <chrono>
#include <list>

namespace app {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Above 2147483647, so an id handled as a signed 32-bit number would show up as negative in the
// texts and arguments.
constexpr std::uint32_t UnitId = 3900000001;
// In decimal this is 4660, the form in which the window's hint writes a vendor id.
constexpr std::uint32_t VendorId = 0x1234;

// The number 200 is present only under 'D', which lets a test tell a protocol from another entry
// with the same number.
simunit::Config_t WatchConfig(std::uint32_t unitId = UnitId)
{
    return {.protocols = std::vector<simunit::Protocol_t>{{'A', 10}, {'A', 100}, {'D', 200}}, .unitId = unitId};
}

/// The launcher over the USB link, on a bus of simulated units, with its message boxes noted.
class Launcher : public ::testing::Test {
protected:
    // Members are initialised before this body runs, so the bus is already installed and the link
    // units are made. No dialog exists yet; a test can still change settings before it calls
    // Start.
    Launcher()
    {
        InstallVersion();
        // A start after the first, on a machine whose settings name the maker's units.
        support::WriteFile(win::ToSystemPath(GetAutostartPath()), MakeAutostartEntry(L"/usr/bin/hoplin"));
        vendorId.Set(win::Dword_t{VendorId});
        // Answering at once keeps a message box from blocking the test, and the noted texts can be
        // compared afterwards.
        previousBoxes_ = win::SetMessageBoxHandler([this](const win::MessageBox_t& box) {
            messages.push_back(box.text);
            return win::Answer_t::Ok;
        });
    }
    // The handler holds a pointer to this fixture, so it must be replaced before the fixture goes.
    ~Launcher() override { win::SetMessageBoxHandler(previousBoxes_); }

    // Works before and after Start: a unit plugged in earlier is found when the dialog starts, a
    // later one arrives as a notice.
    void Plug(simunit::Config_t config)
    {
        simunit::Unit_t& unit = units_.emplace_back(std::move(config));
        // The config has been moved into the unit, so the id is read from there. The bus must come
        // first, because it makes the sockets that the unit then serves.
        const auto end = bus->Plug(PathOf(unit.GetConfig().unitId), {});
        unit.ServeUsb(end.interruptSocket, end.bulkSocket);
    }
    void Unplug(std::uint32_t unitId) { bus->Unplug(PathOf(unitId)); }

    // The dialog is kept by the fixture, so the reference stays good until the test ends or calls
    // Start again.
    MainDialog_t& Start()
    {
        dialog_ = std::make_unique<MainDialog_t>(*source_);
        dialog_->Start();
        return *dialog_;
    }

    /// Handles events for a while, so that what would happen has happened.
    static void Settle(std::chrono::milliseconds time = std::chrono::milliseconds{400})
    {
        const auto until = std::chrono::steady_clock::now() + time;
        while (std::chrono::steady_clock::now() < until) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
            QThread::msleep(5);
        }
    }

    // Gives the rows in the order shown, so that a test checks the order as well as the texts.
    static std::vector<std::wstring> Items(const QListWidget& list)
    {
        std::vector<std::wstring> items;
        items.reserve(list.count());
        for (int i = 0; i < list.count(); ++i)
            items.push_back(list.item(i)->text().toStdWString());
        return items;
    }

    static std::vector<std::wstring> Items(const QComboBox& combo)
    {
        std::vector<std::wstring> items;
        items.reserve(combo.count());
        for (int i = 0; i < combo.count(); ++i)
            items.push_back(combo.itemText(i).toStdWString());
        return items;
    }

    // The order of these members matters. The bus comes before the link units that use it, and the
    // dialog after the source it refers to, so that destruction runs from the dialog back to the
    // bus.
    iou::testing::InstalledSocketBus_t bus;
    // Bound to the shared settings, not to a copy: a test that calls Set or Reset changes what the
    // launcher reads.
    win::RegValue_t<win::Dword_t> vendorId{win::SharedSettingsKey(), L"UsbVendorId"};
    testing::Recorder_t recorder;
    std::vector<std::wstring> messages;

private:
    // Uses the last three digits of the id: 3900000009 gives /dev/bus/usb/001/9. Ids plugged in
    // together must therefore differ in those digits.
    static std::string PathOf(std::uint32_t unitId) { return "/dev/bus/usb/001/" + std::to_string(unitId % 1000); }

    // A list, because a unit goes on serving its sockets while more are added, and a list does not
    // move its elements.
    std::list<simunit::Unit_t> units_;
    std::unique_ptr<UnitSourceIntf_t> source_ = MakeLinkUnits();
    std::unique_ptr<MainDialog_t> dialog_;
    win::MessageBoxHandler_t previousBoxes_;
};

// With one unit and one fitting task there is nothing to choose, so the program starts without the
// window. The setting USBUnitId turns into two arguments: the name with a dash, then the id in
// decimal.
TEST_F(Launcher, StartsTheOnlyTaskOfANewUnitOnceAndShowsNothing)
{
    testing::WriteMachineSettings(testing::Task("Receive", {10, 100}, "Korrimo") +
                                  testing::Application("Korrimo", recorder.GetPath(), {"USBUnitId"}));
    MainDialog_t& dialog = Start();
    Plug(WatchConfig());
    EXPECT_THAT(recorder.WaitForStarts(1), ElementsAre(ElementsAre("-USBUnitId", "3900000001")));
    EXPECT_FALSE(dialog.isVisible());

    // A notice that brings no new unit starts nothing.
    dialog.GetLauncher().OnArrival();
    // A second start would come only after events have been handled, so the count is read after a
    // pause.
    Settle();
    EXPECT_EQ(recorder.GetStarts().size(), 1U);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_THAT(messages, IsEmpty());
}

// The task asks for 200, which the unit has under 'D' only, and that does not count. Such a unit
// is not even listed among the launcher's units.
TEST_F(Launcher, LeavesAUnitAloneThatLacksTheTasksProtocols)
{
    testing::WriteMachineSettings(testing::Task("Maps", {200}, "Korrimo") +
                                  testing::Application("Korrimo", recorder.GetPath(), {"USBUnitId"}));
    Plug(WatchConfig());
    MainDialog_t& dialog = Start();
    Settle();
    EXPECT_THAT(recorder.GetStarts(), IsEmpty());
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_THAT(dialog.GetLauncher().GetUnits(), IsEmpty());
}

// The unit has protocols 10 and 100, so both tasks fit, and the launcher must ask instead of
// starting one.
TEST_F(Launcher, LetsTheUserChooseBetweenTwoTasks)
{
    testing::WriteMachineSettings(testing::Task("Receive History", {10, 100}, "Korrimo") +
                                  testing::Task("Send Workouts", {10}, "Korrimo") +
                                  testing::Application("Korrimo", recorder.GetPath(), {"USBUnitId"}));
    MainDialog_t& dialog = Start();
    Plug(WatchConfig());
    afx::testing::WaitUntil([&] { return dialog.isVisible(); });
    afx::testing::SavePicture(dialog, "hoplin-one-unit");
    EXPECT_THAT(recorder.GetStarts(), IsEmpty());
    EXPECT_EQ(afx::testing::TextOf(dialog, "message"), L"Simulated Unit (Unit ID 3900000001) is connected.");
    EXPECT_FALSE(afx::testing::Find<QComboBox>(dialog, "chooser").isVisible());
    const auto& tasks = afx::testing::Find<QListWidget>(dialog, "tasks");
    // The expected order is not the one in which the settings name the tasks.
    EXPECT_THAT(Items(tasks), ElementsAre(L"Send Workouts", L"Receive History"));
    // The first row is chosen beforehand, so the button has a task to start at once.
    EXPECT_EQ(tasks.currentRow(), 0);

    // The second task, with the button.
    afx::testing::Find<QListWidget>(dialog, "tasks").setCurrentRow(1);
    afx::testing::Click(dialog, "launch");
    EXPECT_THAT(recorder.WaitForStarts(1), ElementsAre(ElementsAre("-USBUnitId", "3900000001")));
    EXPECT_FALSE(dialog.isVisible());
}

// Two units call for the window even though just one task fits.
TEST_F(Launcher, OffersSeveralUnitsByIdAndStartsTheTaskOfTheChosenOne)
{
    testing::WriteMachineSettings(testing::Task("Receive History", {10}, "Korrimo") +
                                  testing::Application("Korrimo", recorder.GetPath(), {"USBUnitId"}));
    // The unit with the higher id is plugged in first, so the sorted chooser below cannot be owed
    // to the order of arrival.
    Plug(WatchConfig(3900000009));
    Plug({.protocols = std::vector<simunit::Protocol_t>{{'A', 10}}, .unitId = UnitId});
    MainDialog_t& dialog = Start();
    // No waiting is needed here: units present at the start are dealt with before Start returns.
    ASSERT_TRUE(dialog.isVisible());
    afx::testing::SavePicture(dialog, "hoplin-several-units");
    const auto& chooser = afx::testing::Find<QComboBox>(dialog, "chooser");
    EXPECT_THAT(Items(chooser),
                ElementsAre(L"Simulated Unit (Unit ID 3900000001)", L"Simulated Unit (Unit ID 3900000009)"));
    EXPECT_EQ(chooser.currentIndex(), 0);
    EXPECT_EQ(dialog.GetLauncher().GetSelectedUnit(), UnitId);

    // Choosing the other unit starts nothing by itself.
    afx::testing::Choose(dialog, "chooser", L"Simulated Unit (Unit ID 3900000009)");
    EXPECT_EQ(dialog.GetLauncher().GetSelectedUnit(), 3900000009U);
    afx::testing::Click(dialog, "launch");
    EXPECT_THAT(recorder.WaitForStarts(1), ElementsAre(ElementsAre("-USBUnitId", "3900000009")));

    EXPECT_FALSE(dialog.isVisible());
}

// UserSelection stands for the task's own argument, which is passed with a dash as a single
// argument. The recorder writes each argument on its own line, so a split at a blank or a
// semicolon would appear as extra lines.
TEST_F(Launcher, PassesPathsAndArgumentsWithBlanksAndSemicolonsWhole)
{
    const testing::Recorder_t awkward{"record me", "my programs; v2"};
    testing::WriteMachineSettings(testing::Task("Receive", {10}, "Korrimo", "Receive; all history") +
                                  testing::Application("Korrimo", awkward.GetPath(), {"USBUnitId", "UserSelection"}));
    // The machine's settings can only be read.
    std::filesystem::permissions(std::filesystem::path{std::getenv("XDG_CONFIG_DIRS")} / "Velmor" / "settings.conf",
                                 std::filesystem::perms::owner_read | std::filesystem::perms::group_read);
    Start();
    Plug(WatchConfig());
    EXPECT_THAT(awkward.WaitForStarts(1),
                ElementsAre(ElementsAre("-USBUnitId", "3900000001", "-Receive; all history")));
}

// Two different causes lead to the same message: Missing has no settings as an application at all,
// and Korrimo names a path where there is no program.
TEST_F(Launcher, TellsWhyAProgramCannotStart)
{
    testing::WriteMachineSettings(testing::Task("Receive", {10}, "Missing") + testing::Task("Send", {10}, "Korrimo") +
                                  testing::Application("Korrimo", "/nowhere/korrimo", {"USBUnitId"}));
    Plug(WatchConfig());
    MainDialog_t& dialog = Start();
    ASSERT_TRUE(dialog.isVisible());
    for (const char* task : {"Receive", "Send"}) {
        // Opens the window anew for each round, whatever the failed start before it has left on
        // the screen.
        dialog.GetLauncher().OnOpen();
        auto& tasks = afx::testing::Find<QListWidget>(dialog, "tasks");
        // Found by name, so the test does not depend on the order of the tasks. The name must be
        // in the list, since front() of an empty result is undefined.
        tasks.setCurrentItem(tasks.findItems(task, Qt::MatchExactly).front());
        afx::testing::Click(dialog, "launch");
    }
    EXPECT_THAT(messages, ElementsAre(L"Missing could not be started. Please install it again.",
                                      L"Korrimo could not be started. Please install it again."));

    // Without a chosen task Start does nothing.
    dialog.GetLauncher().OnOpen();
    afx::testing::Find<QListWidget>(dialog, "tasks").clearSelection();
    afx::testing::Click(dialog, "launch");
    // Still the two messages of the loop, so the click without a selection neither tried to start
    // a program nor complained.
    EXPECT_EQ(messages.size(), 2U);
    EXPECT_TRUE(dialog.isVisible());
}

/// Units as a test sets them, and the notices that it gives.
class ChosenUnits_t final : public UnitSourceIntf_t {
public:
    // Returns a copy, so a test can change its units freely; the launcher learns of the change
    // only when it enumerates again.
    Units_t EnumerateUnits() override { return units; }
    // Holds one listener, and a later call replaces it. The tests use the listener only once the
    // dialog has been started.
    void Watch(Listener_t changed) override { listener = std::move(changed); }

    Units_t units;
    Listener_t listener;
};

// Only a removal notice makes a known unit new again; being absent from one enumeration does not.
// Traced: arrival gives start 1, removal and arrival give start 2, an empty enumeration and the
// unit's return leave it at 2, and another removal and arrival give start 3.
TEST_F(Launcher, TakesAUnitThatCouldNotBeIdentifiedForAWhileForNoNewUnit)
{
    testing::WriteMachineSettings(testing::Task("Receive", {10}, "Korrimo") +
                                  testing::Application("Korrimo", recorder.GetPath(), {"USBUnitId"}));
    ChosenUnits_t source;
    // This dialog takes the place of the fixture's own. It is declared after the source it refers
    // to, so it is destroyed first.
    MainDialog_t dialog{source};
    dialog.Start();
    const Units_t unit{{UnitId, Unit_t{"/dev/bus/usb/001/001", L"Kestrel", {{'A', 10}}}}};
    const auto arrive = [&](const Units_t& units) {
        source.units = units;
        // The path in the notice is not that of the unit, so the unit has to be found by
        // enumerating, not from the notice.
        source.listener(UnitSourceIntf_t::Change_t::Arrival, "/dev/bus/usb/001/009");
    };
    arrive(unit);
    EXPECT_THAT(recorder.WaitForStarts(1), ElementsAre(ElementsAre("-USBUnitId", "3900000001")));
    // Pulled out and put back, it is new.
    source.units = {};
    source.listener(UnitSourceIntf_t::Change_t::Removal, "/dev/bus/usb/001/001");
    arrive(unit);
    EXPECT_THAT(recorder.WaitForStarts(2), ::testing::SizeIs(2));

    // While another program has it open, the unit cannot be identified; then it can again.
    arrive({});
    arrive(unit);
    // Gives a wrong third start the time to reach the log.
    Settle();
    EXPECT_EQ(recorder.GetStarts().size(), 2U);

    // And so it is after that.
    source.units = {};
    source.listener(UnitSourceIntf_t::Change_t::Removal, "/dev/bus/usb/001/001");
    arrive(unit);
    EXPECT_THAT(recorder.WaitForStarts(3), ::testing::SizeIs(3));
}

// The task fits both units, so the window is open from the start. When one unit goes, the single
// one left is still only offered, not started, because it is not new.
TEST_F(Launcher, OffersTheUnitsLeftWhenOneGoesAndHidesWhenTheLastGoes)
{
    testing::WriteMachineSettings(testing::Task("Receive History", {10}, "Korrimo") +
                                  testing::Application("Korrimo", recorder.GetPath(), {"USBUnitId"}));
    ChosenUnits_t source;
    source.units = {{1, Unit_t{"/dev/bus/usb/001/001", L"Kestrel", {{'A', 10}}}},
                    {2, Unit_t{"/dev/bus/usb/001/002", L"Osprey", {{'A', 10}}}}};
    MainDialog_t dialog{source};
    dialog.Start();
    ASSERT_TRUE(dialog.isVisible());
    const auto remove = [&](std::uint32_t unitId) {
        // The path is copied before the entry is erased, as the notice needs it afterwards. The
        // units are changed first, so that an enumeration made on the notice already lacks this
        // one.
        const std::string path = source.units.at(unitId).devicePath;
        source.units.erase(unitId);
        source.listener(UnitSourceIntf_t::Change_t::Removal, path);
    };
    remove(1);
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_FALSE(afx::testing::Find<QComboBox>(dialog, "chooser").isVisible());
    EXPECT_EQ(afx::testing::TextOf(dialog, "message"), L"Osprey is connected.");
    remove(2);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_THAT(recorder.GetStarts(), IsEmpty());
}

// Opening the window enumerates again, so it shows a unit that no notice announced. The user asked
// for the window, so the only task is offered there and not started by itself.
TEST_F(Launcher, OpensFromTheTrayMenuWithTheUnitsConnectedMeanwhile)
{
    testing::WriteMachineSettings(testing::Task("Receive", {10}, "Korrimo") +
                                  testing::Application("Korrimo", recorder.GetPath(), {"USBUnitId"}));
    ChosenUnits_t source;
    MainDialog_t dialog{source};
    dialog.Start();
    // Connected while no notice came.
    source.units = {{UnitId, Unit_t{"/dev/bus/usb/001/001", L"Kestrel", {{'A', 10}}}}};
    QMenu& menu = dialog.GetTrayMenu();
    menu.popup({20, 20});
    afx::testing::WaitUntil([&] { return menu.isVisible(); });
    // A real click at the middle of the first entry, in place of trigger(), takes the way through
    // the menu. The menu has to be visible for that, hence the wait above.
    QTest::mouseClick(&menu, Qt::LeftButton, {}, menu.actionGeometry(menu.actions().front()).center());
    afx::testing::WaitUntil([&] { return dialog.isVisible(); });
    EXPECT_EQ(afx::testing::TextOf(dialog, "message"), L"Kestrel is connected.");
    EXPECT_THAT(recorder.GetStarts(), IsEmpty());
}

TEST_F(Launcher, SaysSoOnceWhenAUnitsDriverIsTooNew)
{
    testing::WriteMachineSettings(testing::Task("Receive", {}, "Korrimo") +
                                  testing::Application("Korrimo", recorder.GetPath(), {"USBUnitId"}));
    MainDialog_t& dialog = Start();
    // Plugged straight into the bus with a driver version of 2. No simulated unit serves it, and
    // the message must come all the same.
    bus->Plug("/dev/bus/usb/002/001", {.version = 2});
    afx::testing::WaitUntil([&] { return !messages.empty(); });
    // The first message ends the wait above; a repeated one would come during this pause.
    Settle();
    EXPECT_THAT(messages, ElementsAre(L"The unit's driver is newer than this version of Hoplin can use. Please "
                                      L"install the latest version of Hoplin."));
    EXPECT_THAT(recorder.GetStarts(), IsEmpty());
    EXPECT_FALSE(dialog.isVisible());
}

TEST_F(Launcher, OpensOnRequestWithTheNoUnitMessage)
{
    testing::WriteMachineSettings(testing::Task("Receive", {10}, "Korrimo"));
    MainDialog_t& dialog = Start();
    // The autostart entry written by the fixture marks this as a later start, which stays hidden
    // when there is no unit.
    EXPECT_FALSE(dialog.isVisible());
    dialog.OnTrayDoubleClick();
    ASSERT_TRUE(dialog.isVisible());
    afx::testing::SavePicture(dialog, "hoplin-no-unit");
    EXPECT_EQ(afx::testing::TextOf(dialog, "message"), L"No Velmor unit that a program is installed for is connected.");
    EXPECT_FALSE(afx::testing::Find<QListWidget>(dialog, "tasks").isVisible());
    afx::testing::Click(dialog, "hide");
    EXPECT_FALSE(dialog.isVisible());
}

TEST_F(Launcher, OpensAtTheFirstStartWithoutATrayAndSaysWhereToNameTheVendorOfTheUnits)
{
    // Undoes two things the fixture has set up: without the autostart entry this counts as a first
    // start, and without the vendor id there are no units to look for.
    std::filesystem::remove(win::ToSystemPath(GetAutostartPath()));
    vendorId.Reset();
    testing::WriteMachineSettings(testing::Task("Receive", {10}, "Korrimo"));
    MainDialog_t& dialog = Start();
    ASSERT_TRUE(dialog.isVisible()) << "no tray shows the launcher";
    afx::testing::SavePicture(dialog, "hoplin-no-vendor");
    EXPECT_EQ(afx::testing::TextOf(dialog, "message"),
              L"Hoplin looks for no USB unit: the settings name no vendor id for Velmor's units.");
    // No vendor id is set at this point, so the number is part of the hint itself: an example of
    // the line to write, in decimal.
    EXPECT_THAT(afx::testing::TextOf(dialog, "connectHint"), ::testing::HasSubstr(L"UsbVendorId=dword:4660"));
    EXPECT_THAT(afx::testing::TextOf(dialog, "connectHint"), ::testing::HasSubstr(L"/Velmor/settings.conf"));
    afx::testing::Click(dialog, "hide");

    // Once the vendor is named, the window says what it finds.
    vendorId.Set(win::Dword_t{VendorId});
    dialog.OnTrayDoubleClick();
    EXPECT_EQ(afx::testing::TextOf(dialog, "message"), L"No Velmor unit that a program is installed for is connected.");
    EXPECT_EQ(afx::testing::TextOf(dialog, "connectHint"), L"Connect a unit, and the program for it starts by itself.");
}

} // namespace
} // namespace app
