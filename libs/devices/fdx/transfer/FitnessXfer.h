#pragma once

// The work of Receive from Device and Send to Device, without windows: it runs on the transfer thread.

#include "fdb/course/CourseData.h"
#include "fdb/history/History.h"
#include "fdb/workout/collection/WorkoutData.h"
#include "fdx/Device.h"
#include "fdx/transfer/DatabaseTransferDlg.h"
#include "fdx/transfer/Stores.h"
#include "glo/Optional.h"
#include "zdx/Direction.h"

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace tui {
class MessageBoxIntf_t;
}
namespace win {
struct String_t;
}
namespace zdx {
class Device_t;
}

namespace fdx {

/// A fitness transfer goes the ways of every transfer: a send to the unit, a receive from it.
using Direction_t = zdx::Direction_t;

/// What a transfer ends with: the sentence for the user, and whether every item went through.
struct XferResult_t {
    std::wstring message;
    bool complete = true;
};

/// One transfer with one unit. A receive takes what the unit holds (its history with capability 19, workouts
/// with 18, courses with 25) and stores each kind that came through, even when another failed. A send first
/// receives and stores the unit's workouts and courses, then sends the account's (workouts with 18 or 39,
/// courses with 25 or 40): all of them when they fit the unit's limits and room, else what the user chooses
/// through `selection`, where Cancel leaves that kind out; a send remembers what it chose in the fitness transfer
/// settings. A communication error fails only its item, which the message names; a cancel raises
/// glo::Terminate_t. The stores, the message box, through which the workout store may ask the user, and the
/// selection are not owned; the history store is null for a send, and without a selection nothing that does not
/// fit is sent.
class FitnessXfer_t {
public:
    FitnessXfer_t(zdx::Device_t& device, Direction_t direction, HistoryDatabaseIntf_t* history,
                  WorkoutDatabaseIntf_t* workouts, CourseDatabaseIntf_t* courses, tui::MessageBoxIntf_t& messageBox,
                  DatabaseTransferDlgIntf_t* selection = nullptr);

    /// Sets every phase but the last: the caller gives the progress the final sentence, then the phase Complete.
    XferResult_t Run(const thr::CancelRequested_t& cancel, Progress_t* progress);

    /// Where the transfer names what it is doing: "Receiving Data" as it starts, in both directions, since a send
    /// first receives, and "Sending Data" when a send begins to send. The dialog's title; none by default.
    void SetTitleSink(std::function<void(const std::wstring&)> sink) { titleSink_ = std::move(sink); }

private:
    enum Item_t { History, Workouts, Courses, ItemCount };

    void ShowTitle(const win::String_t& title) const;
    /// Marks a kind as failed, and shows its failure phase.
    void Fail(Item_t item, Progress_t* progress);

    void ReceiveStep(const thr::CancelRequested_t& cancel, Progress_t* progress);
    XferResult_t StoreStep(const thr::CancelRequested_t& cancel);
    XferResult_t SendStep(const thr::CancelRequested_t& cancel, Progress_t* progress);
    /// The word of what was sent, or nothing; `refused` gets the workouts that the unit would not take.
    glo::Optional_t<std::wstring> SendWorkouts(const thr::CancelRequested_t& cancel, Progress_t* progress,
                                               Names_t& refused);
    /// The same for courses; `unsent` gets those that the unit could not take beside the others.
    glo::Optional_t<std::wstring> SendCourses(const thr::CancelRequested_t& cancel, Progress_t* progress,
                                              Names_t& unsent);
    /// What the two share: the measure, the user's choice when not all fits, the send and what is remembered of it,
    /// over a description of each kind (FitnessXfer.cpp).
    struct WorkoutKind_t;
    struct CourseKind_t;
    template <class Kind>
    glo::Optional_t<std::wstring> SendItems(const thr::CancelRequested_t& cancel, Progress_t* progress,
                                            Names_t& leftOut);
    XferResult_t SendMessage(const std::vector<std::wstring>& sent, bool complete) const;
    /// Whether the unit gave anything at all: a receive of nothing is not called a success.
    bool ReceivedAny() const;
    /// The words of the wanted items that went through, and of those that failed, in the order of Item_t.
    std::pair<std::vector<std::wstring>, std::vector<std::wstring>> SortItems() const;

    zdx::Device_t& zdxDevice_;
    Device_t& device_;
    Direction_t direction_;
    HistoryDatabaseIntf_t* history_;
    WorkoutDatabaseIntf_t* workouts_;
    CourseDatabaseIntf_t* courses_;
    tui::MessageBoxIntf_t& messageBox_;
    DatabaseTransferDlgIntf_t* selection_;
    bool wanted_[ItemCount] = {};
    bool ok_[ItemCount] = {true, true, true};
    glo::Optional_t<fdb::History_t> receivedHistory_;
    glo::Optional_t<fdb::WorkoutData_t> receivedWorkouts_;
    glo::Optional_t<fdb::CourseData_t> receivedCourses_;
    std::function<void(const std::wstring&)> titleSink_;
};

} // namespace fdx
