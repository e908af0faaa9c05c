#include "transfers/DeviceCommands.h"

#include "accounts/Database.h"
#include "fdb/profile/UserProfileData.h"
#include "fdi/files/DatabaseManager.h"
#include "fdx/search/FitnessFinders.h"
#include "fdx_pc/FitnessXferDialog.h"
#include "glo/Encoding.h"
#include "glo/Exception.h"
#include "glo/Nonfatal.h"
#include "glo/Optional.h"
#include "glo/win/Error.h"
#include "glo/win/MessageBox.h"
#include "kwx/write/SingleItems.h"
#include "thr/CancelRequested.h"
#include "transfers/AccountStores.h"
#include "transfers/ProfileSync.h"
#include "transfers/Strings.h"
#include "tui/MessageBox.h"
#include "zdx/Exception.h"
#include "zdx_search/Finder.h"

#include <exception>

namespace ko {

namespace {

bool CanReceive(zdx::Device_t& device)
{
    return device.HasCapability(zdx::CapReceiveHistory);
}

bool CanSend(zdx::Device_t& device)
{
    return device.HasAnyCapability({zdx::CapWorkouts, zdx::CapSendWorkouts, zdx::CapCourses, zdx::CapSendCourses});
}

/// The unit to talk to: only one with a unit id, which the account can keep, and the fitness interface.
zdx::DevicePtr_t ChooseDevice(bool (*canDo)(zdx::Device_t&))
{
    tui::MessageBox_t box;
    zdx::DeviceFinder_t finder;
    fdx::FindFitnessDevices(finder, box);
    auto& front = Database_t::Instance();
    glo::Optional_t<std::uint32_t> currentUnit;
    const fds::UserInfo_t& user = front.GetCurrentUser();
    if (user.currentDeviceId) {
        if (const auto found = user.devices.find(*user.currentDeviceId); found != user.devices.end())
            currentUnit = found->second.unitId;
    }
    zdx::DevicePtr_t chosen;
    for (const zdx::DevicePtr_t& device : finder.GetDevices()) {
        if (!dynamic_cast<fdx::Device_t*>(device.Get()) || !device->HasCapability(zdx::CapUnitId) || !canDo(*device))
            continue;
        if (currentUnit && device->GetUnitId() == *currentUnit)
            return device;
        if (!chosen)
            chosen = device;
    }
    return chosen;
}

/// Makes the unit the account's current device, registering it when the account does not know it yet.
void UseDevice(zdx::Device_t& device)
{
    auto& front = Database_t::Instance();
    const std::uint32_t unitId = device.GetUnitId();
    if (front.HasDevice(unitId))
        front.SelectDeviceByUnitId(unitId);
    else
        front.RegisterDevice(unitId, device.GetDescription(), true);
}

/// After a New Leaf import the next send also takes the profile, with its calorie burn, to a unit that keeps it; a
/// unit that cannot is told, and the profile waits for the next send. False when the user gives up after a
/// communication error.
bool SendAssessedProfile(zdx::Device_t& device)
{
    auto& front = Database_t::Instance();
    if (!front.GetForceProfileTransfer())
        return true;
    if (!device.HasCapability(zdx::CapSendNewLeaf) ||
        !device.HasAnyCapability({zdx::CapUserProfile, zdx::CapSendUserProfile})) {
        win::ShowMessageBox(win::ResourceString_t{transfers::strings::NewLeafNotSupported}.GetText(),
                            win::Buttons_t::Ok, win::Icon_t::Warning);
        return true;
    }
    try {
        const thr::CancelRequestedFunctor_t cancel;
        dynamic_cast<fdx::Device_t&>(device).SendUserProfile(front.GetUserProfile(), cancel, nullptr);
    } catch (const glo::CommunicationsError_t&) {
        return win::ShowMessageBox(win::ResourceString_t{transfers::strings::ProfileNotReceived}.GetText(),
                                   win::Buttons_t::YesNo, win::Icon_t::Question) == win::Answer_t::Yes;
    }
    front.SetForceProfileTransfer(false);
    return true;
}

bool RunTransfer(bool receive, QWidget* owner)
{
    auto& front = Database_t::Instance();
    const zdx::DevicePtr_t device = ChooseDevice(receive ? CanReceive : CanSend);
    if (!device) {
        win::ShowMessageBox(win::ResourceString_t{transfers::strings::NoFitnessDevice}.GetText(), win::Buttons_t::Ok,
                            win::Icon_t::Warning);
        return false;
    }
    UseDevice(*device);
    WriteUserName(*device);
    try {
        if (!SyncUserProfile(*device, receive, owner))
            return false;
    } catch (const zdx::IncompleteTransfer_t&) {
        return false;
    }
    if (!receive && !SendAssessedProfile(*device))
        return false;
    // Units of KWX files take each workout and course as a file of its own.
    kwx::InstallFileWriters();
    HistoryStore_t history;
    WorkoutDatabaseXferIntf_t workouts;
    CourseDatabaseXferIntf_t courses;
    afx::DialogResult_t result;
    {
        glo::Optional_t<fdx::FitnessXferDialog_t> dialog;
        if (receive)
            dialog.Emplace(device, history, workouts, courses, owner);
        else
            dialog.Emplace(device, workouts, courses, owner);
        const Database_t::WorkerScope_t worker;
        // What a unit gives cannot be undone item by item; the journal is as before once the dialog has gone.
        const fdi::ScopedJournaling_t unjournaled{false};
        result = dialog->DoModal();
    }
    // A receive stores what came through even when another kind failed or the user aborted, and shows the last
    // activity received; a send that did not end changed nothing that the trees show.
    const bool complete = result == afx::DialogResult_t::Ok;
    if (receive || complete) {
        std::multimap<TreeKind_t, TreeNodePtr_t> received;
        if (history.GetLastStored() != 0) {
            if (TreeNodePtr_t node = front.MakeTreeNode(history.GetLastStored(), fds::NodeType_t::Activity))
                received.emplace(TreeKind_t::History, std::move(node));
        }
        front.RefreshTreesKeepingState(received);
    }
    return complete;
}

/// A failure of the account's files, such as a full disk, is told to the user; what was stored before stays.
bool Transfer(bool receive, QWidget* owner)
{
    auto& front = Database_t::Instance();
    if (!front.IsUserOpen())
        return false;
    std::wstring failure;
    try {
        return RunTransfer(receive, owner);
    } catch (const glo::OutOfRange_t&) {
        // A value beyond its range is told as the failure alone; its message went to the debug log as it was thrown.
    } catch (const glo::Exception_t& error) {
        failure = error.GetMessage();
    } catch (const std::exception& error) {
        failure = win::FromSystemText(error.what());
    }
    win::ShowMessageBox(win::ResourceString_t{transfers::strings::TransferFailed}.Format(failure), win::Buttons_t::Ok,
                        win::Icon_t::Error);
    try {
        if (receive)
            front.RefreshTreesKeepingState();
    } catch (const glo::Exception_t&) {
        glo::LogCurrentException();
    }
    return false;
}

} // namespace

void WriteUserName(zdx::Device_t& device)
{
    const std::wstring& name = Database_t::Instance().GetCurrentUser().name;
    if (name.empty() || !device.HasCapability(zdx::CapSetDisplayName))
        return;
    try {
        device.SetDisplayName(name);
    } catch (const glo::Exception_t& failure) {
        // The name is only shown on the unit; the transfer does not depend on it.
        glo::LogNonfatalException(failure);
    }
}

bool ReceiveFromDevice(QWidget* owner)
{
    return Transfer(true, owner);
}

bool SendToDevice(QWidget* owner)
{
    return Transfer(false, owner);
}

} // namespace ko
