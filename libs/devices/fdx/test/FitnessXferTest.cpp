/*
 * Runs FitnessXfer_t between a fake unit and fake stores, and checks the closing message, the
 * phases, the window titles and what arrived on either side. A test sets the switches of
 * FakeDevice_t, fills the libraries if it sends, runs one direction, and reads the result and the
 * counters. When receiving, data goes from the fake's Receive methods to the stores; when sending,
 * it goes from the store libraries to the Send methods. One test replaces the fake with a mass
 * storage unit on disk. The remembered workout names live in settings outside the test objects, so
 * a test that checks them sets them first.
 */
#include "fdx/transfer/FitnessXfer.h"
#include "fdx/transfer/DatabaseTransferDlg.h"
#include "fdx/transfer/FitnessTransferSettings.h"

#include "devicexml/testing/Samples.h"
#include "fdb/history/History.h"
#include "fdx/Exception.h"
#include "fdx/massstorage/VelmorDeviceFile.h"
#include "fdx/massstorage/VelmorMassStorage.h"
#include "fdx/testing/Descriptions.h"
#include "fit/MessageParser.h"
#include "fit/testing/DeviceFiles.h"
#include "glo/Assert.h"
#include "glo/Exception.h"
#include "glo/win/DebugServer.h"
#include "glo/win/Path.h"
#include "kwx/write/Writers.h"
#include "support/Sandbox.h"
#include "thr/CancelRequested.h"
#include "tui/MessageBox.h"
#include "zdx/Device.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

namespace fdx {
namespace {

fdb::History_t MakeRun()
{
    // The run is made as FIT data and then parsed, so the history holds what the parser gives and
    // not fields set by hand.
    return fdb::History_t{fit::MessageParser_t{fit::testing::MakeFitRun(fit::testing::SampleStart, 600, 300)}, 0,
                          L"Unit", win::DebugServer_t::Instance()};
}

/// A unit that gives one item of each kind, or nothing when it is empty, or fails the kinds it is told to.
class FakeDevice_t : public zdx::Device_t, public Device_t {
public:
    // The transfer picks the kinds to try from this set. With the history capability alone, for
    // example, an empty unit is reported as having no activities, and workouts and courses are not
    // mentioned.
    explicit FakeDevice_t(std::set<int> capabilities) : capabilities_(std::move(capabilities)) {}

    std::wstring GetDescription() const override { return L"Fake"; }
    const std::set<int>& GetCapabilities() const override { return capabilities_; }
    // The qualified name is needed: a plain call would come back to this override without end.
    bool HasCapability(int capability) const override { return zdx::Device_t::HasCapability(capability); }

    void ReceiveFitnessData(fdb::History_t& history, const thr::CancelRequested_t&, Progress_t*) override
    {
        // Fails before the history is touched, so a failed receive leaves the caller's object as
        // it was. An empty unit also leaves it alone, but returns normally, which lets the tests
        // tell "nothing there" from "went wrong".
        Fail(failHistory);
        if (!empty)
            history = MakeRun();
    }
    void ReceiveWorkouts(fdb::WorkoutData_t& workouts, const thr::CancelRequested_t&, Progress_t*) override
    {
        Fail(failWorkouts);
        if (!empty)
            workouts.Insert(
                fdb::FitWorkoutData_t{fit::MessageParser_t{fit::testing::MakeFitWorkout("Tempo")}, L"Unit"});
    }
    void ReceiveCourses(fdb::CourseData_t& courses, const thr::CancelRequested_t&, Progress_t*) override
    {
        Fail(failCourses);
        if (!empty)
            courses.Insert(fdb::CourseEntry_t{fit::MessageParser_t{fit::testing::MakeFitCourse("Ride 1")}, L"Unit"});
    }

    void SendWorkouts(const fdb::WorkoutData_t& workouts, const thr::CancelRequested_t&, Progress_t*) override
    {
        Fail(failSend);
        // Counted after a lost connection would have thrown but before any refusal. A failed send
        // therefore adds nothing, while refused workouts are included in the count.
        sentWorkouts += static_cast<int>(workouts.GetCount());
        if (refuse.empty())
            return;
        // With Tempo and Hills passed in and Hills in the refuse list, the exception names Hills
        // and the transfer takes Tempo as sent. The exception is thrown whenever the refuse list
        // has a name, even if none of the workouts passed in matches it.
        std::set<std::wstring> refused;
        for (const auto& workout : workouts) {
            if (refuse.contains(workout.GetName()))
                refused.insert(workout.GetName());
        }
        throw UnsupportedWorkouts_t{refused};
    }

    void SendCourses(const fdb::CourseData_t&, const thr::CancelRequested_t&, Progress_t*) override
    {
        Fail(failSend);
        // The names are thrown as they were set, without a look at the courses passed in, so a
        // test has to name courses that are in its library.
        if (!unsent.empty())
            throw UnsentCourses_t{unsent};
    }

    bool WorkoutFitsLimits(const fdb::WorkoutData_t&, const thr::CancelRequested_t&, Progress_t*) override
    {
        // Measuring has a failure switch apart from the one for sending, because the transfer
        // treats the two differently: a failure here ends it, a failure to send costs one kind.
        Fail(failMeasure);
        return workoutsFit;
    }
    bool CourseFitsLimits(const fdb::CourseData_t&, const Names_t&, const thr::CancelRequested_t&, Progress_t*) override
    {
        Fail(failMeasure);
        // Courses fit whenever the measuring itself succeeds, so the tests with this fake bring up
        // a choice for workouts alone.
        return true;
    }

    std::set<std::wstring> refuse;
    std::set<std::wstring> unsent;
    // When false, the transfer asks the selection dialog, if it was given one, which workouts to
    // send.
    bool workoutsFit = true;
    // Adds up over all transfers made with the same device object; nothing resets it.
    int sentWorkouts = 0;
    bool empty = false;
    bool failHistory = false;
    bool failWorkouts = false;
    bool failCourses = false;
    bool failMeasure = false;
    // One switch for both Send methods, so that setting it fails workouts and courses in the same
    // run.
    bool failSend = false;

private:
    // Called first in each method that moves or measures data, so a unit that is set to fail does
    // nothing else.
    static void Fail(bool fail)
    {
        if (fail)
            throw glo::CommunicationsError_t{L"The unit went away."};
    }

    std::set<int> capabilities_;
};

// The first three count calls to a store, whatever the call brought; the last adds up the
// activities inside the histories. A call with an empty history raises the first and leaves the
// last at zero.
struct Counts_t {
    int histories = 0;
    int workouts = 0;
    int courses = 0;
    std::size_t activities = 0;
};

// Received workouts are counted but not put into the library. ReadAll therefore gives just what
// the test inserted, even when a send has received from the unit first.
struct WorkoutStore_t : WorkoutDatabaseIntf_t {
    explicit WorkoutStore_t(Counts_t& counts) : counts_(counts) {}
    TransferItems_t ListItems() override { return {}; }
    void StoreReceived(const fdb::WorkoutData_t&, tui::MessageBoxIntf_t&, const thr::CancelRequested_t&) override
    {
        ++counts_.workouts;
    }
    fdb::WorkoutData_t ReadAll() override { return library; }
    void FillTree(QTreeWidget&, const TransferItems_t&, const std::set<std::wstring>&) override {}
    // Refers to the counters of the Stores_t that holds this store, so those must outlive it.
    Counts_t& counts_;
    fdb::WorkoutData_t library;
};

// Works like the workout store: a receive raises the counter and leaves the library as the test
// filled it.
struct CourseStore_t : CourseDatabaseIntf_t {
    explicit CourseStore_t(Counts_t& counts) : counts_(counts) {}
    TransferItems_t ListItems() override { return {}; }
    void StoreReceived(const fdb::CourseData_t&, const thr::CancelRequested_t&) override { ++counts_.courses; }
    fdb::CourseData_t ReadAll() override { return library; }
    void FillTree(QTreeWidget&, const TransferItems_t&, const std::set<std::wstring>&) override {}
    Counts_t& counts_;
    fdb::CourseData_t library;
};

/// The three stores of an account, counting what they were given.
struct Stores_t : Counts_t, HistoryDatabaseIntf_t, tui::MessageBoxIntf_t {
    void StoreHistory(const fdb::History_t& history, const thr::CancelRequested_t&) override
    {
        ++histories;
        activities += history.CountActivities();
    }
    // Answers at once, so that a transfer that asks something can go on without a user.
    win::Answer_t Show(const std::wstring&, win::Buttons_t, win::Icon_t) override { return win::Answer_t::Yes; }

    // The counters are a base and so exist before the members that take a reference to them. A
    // copy of the whole object would have stores that still count in the first one, so it is
    // passed by address or reference.
    WorkoutStore_t workoutStore{*this};
    CourseStore_t courseStore{*this};
};

/// Keeps the phases that a transfer went through.
struct Phases_t : Progress_t {
    void SetPhase(ftx::Phase_t phase, std::uint32_t total) override
    {
        // The qualified call keeps the base's own handling of the phase; this override only adds
        // to it.
        fdx::Progress_t::SetPhase(phase, total);
        seen.insert(phase);
    }
    // A set keeps neither order nor repeats, so it can answer whether a phase came up, but not
    // when or how often.
    std::set<ftx::Phase_t> seen;
};

TEST(FitnessXfer, StoresWhatCameThroughAndNamesWhatFailed)
{
    // The flags say which receives fail. The cases cover no failure, one at the end of the list,
    // one at its start, and all three, as the sentence joins two names with "and" but three with
    // commas.
    const struct {
        bool history, workouts, courses;
        const wchar_t* message;
    } cases[] = {
        {false, false, false, L"Your data was successfully received from your device."},
        {false, false, true,
         L"Your activities and workouts data was successfully received from your fitness device.  There was a "
         L"problem receiving the courses."},
        {true, false, false,
         L"Your workouts and courses data was successfully received from your fitness device.  There was a problem "
         L"receiving the activities."},
        {true, true, true, L"There was a problem receiving the activities, workouts, and courses."},
    };
    for (const auto& failing : cases) {
        // Device and stores are new for each case, so that the counts expected below start from
        // zero.
        FakeDevice_t device{{zdx::CapWorkouts, zdx::CapReceiveHistory, zdx::CapCourses}};
        device.failHistory = failing.history;
        device.failWorkouts = failing.workouts;
        device.failCourses = failing.courses;
        Stores_t stores;
        FitnessXfer_t transfer{device, Direction_t::FromUnit, &stores, &stores.workoutStore, &stores.courseStore,
                               stores};
        Phases_t phases;
        const XferResult_t result = transfer.Run(thr::CancelRequestedFunctor_t{}, &phases);
        EXPECT_EQ(result.message, failing.message);
        // The phase for a failed kind must appear exactly when that kind failed, so a needless
        // report is caught as well as an absent one.
        EXPECT_EQ(phases.seen.contains(ftx::Phase_t::ActivityTransferFailed), failing.history);
        EXPECT_EQ(phases.seen.contains(ftx::Phase_t::WorkoutTransferFailed), failing.workouts);
        EXPECT_EQ(phases.seen.contains(ftx::Phase_t::CourseTransferFailed), failing.courses);
        EXPECT_EQ(result.complete, !failing.history && !failing.workouts && !failing.courses);
        // A kind that failed must not reach its store, and the others still must. With the courses
        // failing, the counts are 1, 1 and 0: one failure does not hold back the kinds around it.
        EXPECT_EQ(stores.histories, failing.history ? 0 : 1);
        EXPECT_EQ(stores.workouts, failing.workouts ? 0 : 1);
        EXPECT_EQ(stores.courses, failing.courses ? 0 : 1);
    }
}

TEST(FitnessXfer, AReceiveOfNothingIsNotCalledASuccessAndNamesTheKindsTheUnitLacks)
{
    // The three sentences also cover the joining of the names: one alone, two with "or", three
    // with commas.
    const struct {
        std::set<int> capabilities;
        const wchar_t* message;
    } cases[] = {
        {{zdx::CapReceiveHistory}, L"The selected device has no activities on it."},
        {{zdx::CapWorkouts, zdx::CapReceiveHistory}, L"The selected device has no activities or workouts on it."},
        {{zdx::CapWorkouts, zdx::CapReceiveHistory, zdx::CapCourses},
         L"The selected device has no activities, workouts, or courses on it."},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(each.message);
        FakeDevice_t device{each.capabilities};
        device.empty = true;
        Stores_t stores;
        FitnessXfer_t transfer{device, Direction_t::FromUnit, &stores, &stores.workoutStore, &stores.courseStore,
                               stores};
        const XferResult_t result = transfer.Run(thr::CancelRequestedFunctor_t{}, nullptr);
        EXPECT_EQ(result.message, each.message);
        // Being complete means that no kind failed, not that anything was received.
        EXPECT_TRUE(result.complete) << "nothing failed";
    }
}

/// A unit whose description sends every kind of data out of it: each path is refused, and nothing is read.
TEST(FitnessXfer, AUnitWhosePathsAreAllRefusedGivesNothingAndSaysSo)
{
    const std::filesystem::path sandbox = support::MakeFolder();
    const std::filesystem::path unitFolder = sandbox / "unit";
    std::filesystem::create_directories(unitFolder / "Velmor");
    // The slash at the end matters, since the path of the description is made below by adding to
    // this string.
    const std::wstring root = win::WithTrailingSlash(win::FromSystemPath(unitFolder.native()));
    // What the paths would reach, were they followed.
    std::filesystem::create_directories(sandbox / "History");
    // The file lies beside the unit folder and not in it. Were a path followed, its run would be
    // received and would show in the count of activities.
    kwx::WriteActivitiesFile(win::FromSystemPath((sandbox / "History" / "Run.kwx").native()), MakeRun());
    // Three spellings lead to the same outside folder: plain dots, dots in percent encoding, and a
    // path that goes down into Velmor and then up twice. The last one begins inside the unit, so
    // its first part alone does not show where it ends.
    devicexml::testing::WriteUnit(
        root, testing::Description(testing::DataType("FitnessHistory", "../History", "OutputFromUnit") +
                                   testing::DataType("FitnessWorkouts", "%2e%2e/History", "InputOutput") +
                                   testing::DataType("FitnessCourses", "Velmor/%2e%2e/%2e%2e/History", "InputOutput")));
    const VelmorDeviceFileFactory_t factory;
    VelmorMassStorage_t device{root, L"Unit", root + L"Velmor/VelmorDevice.xml", factory};
    // Refusing the path must not take the capability away. Without this check, the empty result
    // below could mean that no history was asked for at all.
    ASSERT_TRUE(device.HasCapability(zdx::CapReceiveHistory));

    Stores_t stores;
    FitnessXfer_t transfer{device, Direction_t::FromUnit, &stores, &stores.workoutStore, &stores.courseStore, stores};
    const XferResult_t result = transfer.Run(thr::CancelRequestedFunctor_t{}, nullptr);
    EXPECT_EQ(result.message, L"The selected device has no activities, workouts, or courses on it.");
    // Looks at the activities and not at the calls, because a store may well be handed an empty
    // history.
    EXPECT_EQ(stores.activities, 0u);
}

TEST(FitnessXfer, AKindWithoutItsStoreIsABrokenInvariant)
{
    Stores_t stores;
    FakeDevice_t receiving{{zdx::CapReceiveHistory, zdx::CapWorkouts}};
    // The unit can give workouts but there is no store for them. Construction stands outside the
    // check, so it is Run that has to throw, and not the constructor.
    FitnessXfer_t receive{receiving, Direction_t::FromUnit, &stores, nullptr, &stores.courseStore, stores};
    EXPECT_THROW(receive.Run(thr::CancelRequestedFunctor_t{}, nullptr), glo::Assert_t);
    FakeDevice_t sending{{zdx::CapSendCourses}};
    // The same rule in the other direction: courses can be sent, but there is no library to take
    // them from.
    FitnessXfer_t send{sending, Direction_t::ToUnit, nullptr, &stores.workoutStore, nullptr, stores};
    EXPECT_THROW(send.Run(thr::CancelRequestedFunctor_t{}, nullptr), glo::Assert_t);
}

TEST(FitnessXfer, SendsNothingFromEmptyLibrariesAndSaysSo)
{
    FakeDevice_t device{{zdx::CapSendWorkouts, zdx::CapSendCourses}};
    Stores_t stores;
    // A transfer to the unit accepts a null history store here, as the unit has no history
    // capability. Both libraries are empty, which is reported as nothing sent and not as a
    // failure.
    FitnessXfer_t transfer{device, Direction_t::ToUnit, nullptr, &stores.workoutStore, &stores.courseStore, stores};
    EXPECT_EQ(transfer.Run(thr::CancelRequestedFunctor_t{}, nullptr).message,
              L"Workouts and Courses were successfully received from your device.  Nothing was sent to your device.");
}

TEST(FitnessXfer, ASendSaysThatItReceivesUntilItBeginsToSend)
{
    // The workouts capability makes the transfer receive workouts before it sends. The course
    // library is empty, and yet the title changes to sending.
    FakeDevice_t device{{zdx::CapWorkouts, zdx::CapSendCourses}};
    Stores_t stores;
    FitnessXfer_t transfer{device, Direction_t::ToUnit, nullptr, &stores.workoutStore, &stores.courseStore, stores};
    std::vector<std::wstring> titles;
    transfer.SetTitleSink([&](const std::wstring& title) { titles.push_back(title); });
    transfer.Run(thr::CancelRequestedFunctor_t{}, nullptr);
    EXPECT_EQ(titles, (std::vector<std::wstring>{L"Receiving Data", L"Sending Data"}));
    EXPECT_EQ(stores.workouts, 1) << "the unit's workouts were received and stored before the send";

    // Both sinks add to the same list, so it is emptied before the second transfer; otherwise the
    // titles of the first would be compared too.
    titles.clear();
    FitnessXfer_t receive{device, Direction_t::FromUnit, &stores, &stores.workoutStore, &stores.courseStore, stores};
    receive.SetTitleSink([&](const std::wstring& title) { titles.push_back(title); });
    receive.Run(thr::CancelRequestedFunctor_t{}, nullptr);
    EXPECT_EQ(titles, (std::vector<std::wstring>{L"Receiving Data"}));
}

TEST(FitnessXfer, NamesOnlyWhatWasSentWhenTheUnitRefusesWorkouts)
{
    FakeDevice_t device{{zdx::CapSendWorkouts}};
    Stores_t stores;
    for (const char* name : {"Tempo", "Hills"})
        stores.workoutStore.library.Insert(
            fdb::FitWorkoutData_t{fit::MessageParser_t{fit::testing::MakeFitWorkout(name)}, L"Unit"});
    // Begins with two spaces because it is joined to the end of another sentence.
    const std::wstring refusedSentence =
        L"  Korrimo was unable to send all of the workouts because some are not supported by your device.";
    // Tempo is left over, so the message may still speak of workouts sent. The refusal is added to
    // that sentence and does not take its place.
    device.refuse = {L"Hills"};
    FitnessXfer_t some{device, Direction_t::ToUnit, nullptr, &stores.workoutStore, &stores.courseStore, stores};
    EXPECT_EQ(some.Run(thr::CancelRequestedFunctor_t{}, nullptr).message,
              L"Your workouts were successfully sent to your device." + refusedSentence);
    // Now the refused names cover the whole library. The transfer has to compare them with what it
    // offered, since the unit reports both runs with the same kind of exception.
    device.refuse = {L"Hills", L"Tempo"};
    FitnessXfer_t none{device, Direction_t::ToUnit, nullptr, &stores.workoutStore, &stores.courseStore, stores};
    EXPECT_EQ(none.Run(thr::CancelRequestedFunctor_t{}, nullptr).message,
              L"Workouts and Courses were successfully received from your device.  Nothing was sent to your device." +
                  refusedSentence)
        << "no workout is called sent";
}

TEST(FitnessXfer, NamesTheCoursesThatTheUnitCouldNotTakeBesideOthers)
{
    FakeDevice_t device{{zdx::CapSendCourses}};
    Stores_t stores;
    for (const char* name : {"Ride 1", "Tempo 137"})
        stores.courseStore.library.Insert(
            fdb::CourseEntry_t{fit::MessageParser_t{fit::testing::MakeFitCourse(name)}, L"Unit"});
    const std::wstring unsentSentence = L"  Korrimo was unable to send these courses, because their files would have "
                                        L"replaced those of other courses on your device: Tempo 137.";
    // Ride 1 went through, so the sentence on success stays, and the course left behind is named
    // at the end of the added one.
    device.unsent = {L"Tempo 137"};
    FitnessXfer_t some{device, Direction_t::ToUnit, nullptr, &stores.workoutStore, &stores.courseStore, stores};
    EXPECT_EQ(some.Run(thr::CancelRequestedFunctor_t{}, nullptr).message,
              L"Your courses were successfully sent to your device." + unsentSentence);
}

TEST(FitnessXfer, ACancelStoresNothing)
{
    FakeDevice_t device{{zdx::CapReceiveHistory}};
    Stores_t stores;
    thr::CancelRequestedFunctor_t cancel;
    // Requested before Run begins. The fake ignores the cancel object handed to it, so the
    // exception has to come from the transfer's own checks.
    cancel.RequestCancel();
    FitnessXfer_t transfer{device, Direction_t::FromUnit, &stores, &stores.workoutStore, &stores.courseStore, stores};
    // A cancel leaves Run as an exception; it is not turned into a message about a kind that
    // failed.
    EXPECT_THROW(transfer.Run(cancel, nullptr), glo::Terminate_t);
    EXPECT_EQ(stores.histories, 0);
}

/// A unit that stops answering while it sends one kind fails only that kind; one that stops answering while its room
/// is measured ends the transfer, which then tells the user of a communication error.
TEST(FitnessXfer, ALostUnitFailsTheKindItSendsButEndsTheTransferWhileItsRoomIsMeasured)
{
    FakeDevice_t device{{zdx::CapSendWorkouts, zdx::CapSendCourses}};
    Stores_t stores;
    stores.workoutStore.library.Insert(
        fdb::FitWorkoutData_t{fit::MessageParser_t{fit::testing::MakeFitWorkout("Tempo")}, L"Unit"});
    stores.courseStore.library.Insert(
        fdb::CourseEntry_t{fit::MessageParser_t{fit::testing::MakeFitCourse("Ride 1")}, L"Unit"});
    const FitnessTransferSettings_t& settings = GetFitnessTransferSettings();
    // A name that is not in the library serves as a marker: if it is still there afterwards, the
    // transfer did not write the remembered names.
    settings.SetUnscheduledWorkouts({L"Old"});
    const auto send = [&] {
        FitnessXfer_t transfer{device, Direction_t::ToUnit, nullptr, &stores.workoutStore, &stores.courseStore, stores};
        Phases_t phases;
        std::wstring message = transfer.Run(thr::CancelRequestedFunctor_t{}, &phases).message;
        // Both phases are expected from one run, which shows that the courses are still tried
        // after the workouts have failed.
        EXPECT_TRUE(phases.seen.contains(ftx::Phase_t::WorkoutTransferFailed));
        EXPECT_TRUE(phases.seen.contains(ftx::Phase_t::CourseTransferFailed));
        return message;
    };

    device.failSend = true;
    EXPECT_EQ(send(), L"There was a problem sending the workouts and courses.");
    EXPECT_EQ(settings.GetUnscheduledWorkouts(), (Names_t{L"Old"})) << "nothing was sent";

    // Sending works again, so that an exception can come from the measuring alone.
    device.failSend = false;
    device.failMeasure = true;
    FitnessXfer_t transfer{device, Direction_t::ToUnit, nullptr, &stores.workoutStore, &stores.courseStore, stores};
    EXPECT_THROW(transfer.Run(thr::CancelRequestedFunctor_t{}, nullptr), glo::CommunicationsError_t);
    // The counter spans both runs. It stays at zero because the failed sends threw before
    // counting, and the measuring comes before anything is sent.
    EXPECT_EQ(device.sentWorkouts, 0);
}

/// The user's answer to the choice of workouts: confirmed with the first workout of the library, or cancelled.
struct Selection_t : DatabaseTransferDlgIntf_t {
    bool SelectWorkouts(WorkoutDatabaseIntf_t& store, Device_t&, Names_t& remembered, fdb::WorkoutData_t& workouts,
                        std::wstring& itemWord) override
    {
        // Counted before the answer is looked at, so a cancelled choice counts as asked too.
        ++asked;
        if (!confirm) {
            // On a cancel the word is emptied, while the workouts and the remembered names are
            // left as they came in.
            itemWord.clear();
            return false;
        }
        // Held in a local object because the iterators below point into it; ReadAll returns by
        // value. The library must have at least one workout, as the first is taken without a
        // check.
        const fdb::WorkoutData_t library = store.ReadAll();
        workouts.Insert(*library.begin());
        remembered = {library.begin()->GetName()};
        // The transfer puts this word into its closing message in place of "workouts".
        itemWord = L"chosen workouts";
        return true;
    }
    bool SelectCourses(CourseDatabaseIntf_t&, Device_t&, const fdb::CourseData_t&, const Names_t&,
                       fdb::CourseData_t&) override
    {
        // Counts as a cancelled choice. It is not reached in the test below, where the courses
        // fit.
        return false;
    }
    bool confirm = false;
    int asked = 0;
};

TEST(FitnessXfer, WorkoutsAreChosenOnlyWhenTheyDoNotFitAndACancelledChoiceKeepsTheRememberedNames)
{
    FakeDevice_t device{{zdx::CapSendWorkouts, zdx::CapSendCourses}};
    Stores_t stores;
    for (const char* name : {"Tempo", "Hills"})
        stores.workoutStore.library.Insert(
            fdb::FitWorkoutData_t{fit::MessageParser_t{fit::testing::MakeFitWorkout(name)}, L"Unit"});
    stores.courseStore.library.Insert(
        fdb::CourseEntry_t{fit::MessageParser_t{fit::testing::MakeFitCourse("Ride 1")}, L"Unit"});
    const FitnessTransferSettings_t& settings = GetFitnessTransferSettings();
    settings.SetUnscheduledWorkouts({L"Old"});
    Selection_t selection;
    // Each call makes a new transfer, but the device, the stores and the selection are shared, so
    // their counters run on from one step to the next.
    const auto send = [&] {
        FitnessXfer_t transfer{device, Direction_t::ToUnit, nullptr, &stores.workoutStore, &stores.courseStore,
                               stores, &selection};
        return transfer.Run(thr::CancelRequestedFunctor_t{}, nullptr).message;
    };

    // Cancelling the choice drops the workouts alone. The courses are still sent, and the message
    // names nothing else.
    device.workoutsFit = false;
    EXPECT_EQ(send(), L"Your courses were successfully sent to your device.");
    EXPECT_EQ(selection.asked, 1);
    EXPECT_EQ(device.sentWorkouts, 0) << "the choice was cancelled";
    EXPECT_EQ(settings.GetUnscheduledWorkouts(), (Names_t{L"Old"}));

    selection.confirm = true;
    EXPECT_EQ(send(), L"Your chosen workouts and courses were successfully sent to your device.");
    // One workout of the two was chosen. The count was still zero after the cancelled run, so it
    // is one now.
    EXPECT_EQ(device.sentWorkouts, 1);
    // Checks the number and not the name, since which workout comes first is up to the order of
    // the library.
    EXPECT_EQ(settings.GetUnscheduledWorkouts().size(), 1U);

    device.workoutsFit = true;
    // Everything fits, so the whole library goes out under the plain word, and the remembered
    // names become all that were sent instead of the one chosen before.
    EXPECT_EQ(send(), L"Your workouts and courses were successfully sent to your device.");
    EXPECT_EQ(selection.asked, 2) << "what fits is sent without asking";
    EXPECT_EQ(settings.GetUnscheduledWorkouts(), (Names_t{L"Hills", L"Tempo"}));
}

} // namespace
} // namespace fdx
