#include "fdx_pc/FitnessXferDialog.h"

#include "afx/testing/ModalScript.h"
#include "afx/testing/User.h"
#include "devicexml/testing/Samples.h"
#include "fdb/course/CourseData.h"
#include "fdb/history/History.h"
#include "fdb/workout/collection/WorkoutData.h"
#include "fdx/massstorage/VelmorDeviceFile.h"
#include "fdx/massstorage/VelmorMassStorage.h"
#include "fdx/testing/Descriptions.h"
#include "fdx_pc/WorkoutTransferDialog.h"
#include "fit/MessageParser.h"
#include "fit/testing/DeviceFiles.h"
#include "glo/Exception.h"
#include "glo/win/Path.h"
#include "glo/win/RegKey.h"
#include "glo/win/SafeFile.h"
#include "glo/win/VersionInfo.h"
#include "support/Sandbox.h"
#include "thr/CancelRequested.h"
#include "tui/ProgressDlgIntf.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <filesystem>
#include <thread>

namespace fdx {
namespace {

/// A unit whose history takes until the transfer is aborted.
class SlowDevice_t : public zdx::Device_t, public Device_t {
public:
    std::wstring GetDescription() const override { return L"Slow"; }
    const std::set<int>& GetCapabilities() const override { return capabilities_; }
    // Answers the query of Device_t with that of the zdx base, so that both bases agree on what
    // the unit can do.
    bool HasCapability(int capability) const override { return zdx::Device_t::HasCapability(capability); }
    void ReceiveFitnessData(fdb::History_t&, const thr::CancelRequested_t& cancel, Progress_t*) override
    {
        started = true;
        // Returns no data of its own accord: without a cancel request this loop would not end.
        while (!cancel.IsCancelRequested())
            std::this_thread::sleep_for(std::chrono::milliseconds{5});
        // Still busy for a moment after the abort: the dialog must wait for it.
        std::this_thread::sleep_for(std::chrono::milliseconds{50});
        finished = true;
        throw glo::Terminate_t{};
    }

    // Atomic because the receive call sets them on the worker's thread while the test reads them
    // on its own.
    std::atomic<bool> started = false;
    std::atomic<bool> finished = false;

private:
    std::set<int> capabilities_{zdx::CapReceiveHistory};
};

// Counts the calls, so that a test can prove that no history was stored.
struct Stores_t : HistoryDatabaseIntf_t {
    void StoreHistory(const fdb::History_t&, const thr::CancelRequested_t&) override { ++stored; }
    int stored = 0;
};

// An account without workouts, for tests where only the history matters.
struct NoWorkouts_t : WorkoutDatabaseIntf_t {
    TransferItems_t ListItems() override { return {}; }
    void StoreReceived(const fdb::WorkoutData_t&, tui::MessageBoxIntf_t&, const thr::CancelRequested_t&) override {}
    fdb::WorkoutData_t ReadAll() override { return {}; }
    void FillTree(QTreeWidget&, const TransferItems_t&, const std::set<std::wstring>&) override {}
};

struct NoCourses_t : CourseDatabaseIntf_t {
    TransferItems_t ListItems() override { return {}; }
    void StoreReceived(const fdb::CourseData_t&, const thr::CancelRequested_t&) override {}
    fdb::CourseData_t ReadAll() override { return {}; }
    void FillTree(QTreeWidget&, const TransferItems_t&, const std::set<std::wstring>&) override {}
};

TEST(FitnessXferDialog, AbortEndsWithCancelAfterTheWorkerHasStoppedAndStoresNothing)
{
    // The plain pointer is kept to read the flags; the device pointer below owns the unit and
    // keeps it alive until the test is over.
    auto* device = new SlowDevice_t;
    const zdx::DevicePtr_t held{device};
    Stores_t history;
    NoWorkouts_t workouts;
    NoCourses_t courses;
    FitnessXferDialog_t dialog{held, history, workouts, courses};
    afx::testing::ModalScript_t script;
    script.Then([&](QWidget& window) {
        // Aborts only once the worker is inside the receive call, since an earlier click would not
        // test the wait for it.
        afx::testing::WaitUntil([&] { return device->started.load(); });
        EXPECT_EQ(afx::testing::TextOf(window, "cancel"), L"&Abort");
        afx::testing::Click(window, "cancel");
    });
    EXPECT_EQ(dialog.DoModal(), afx::DialogResult_t::Cancel);
    // The unit sets this 50 milliseconds after it sees the abort, so it is true here only if
    // DoModal waited for the worker.
    EXPECT_TRUE(device->finished) << "the worker is not left running";
    EXPECT_EQ(history.stored, 0);
    EXPECT_TRUE(dialog.GetFinalMessage().empty());
}

/// A unit whose history receive fails with the given exception.
template <class Failure>
class FailingDevice_t : public zdx::Device_t, public Device_t {
public:
    explicit FailingDevice_t(Failure failure) : failure_(std::move(failure)) {}
    std::wstring GetDescription() const override { return L"Failing"; }
    const std::set<int>& GetCapabilities() const override { return capabilities_; }
    bool HasCapability(int capability) const override { return zdx::Device_t::HasCapability(capability); }
    // Throws with the exact type of the template argument, which is what the dialog's handlers are
    // chosen by. Taking a base class here would slice the exception and test another path.
    void ReceiveFitnessData(fdb::History_t&, const thr::CancelRequested_t&, Progress_t*) override { throw failure_; }

private:
    Failure failure_;
    std::set<int> capabilities_{zdx::CapReceiveHistory};
};

// The failure comes out of the receive call, but the message must speak of the registry because of
// the exception's type. The box is answered with Ok, and the dialog is still expected to end with
// Cancel.
TEST(FitnessXferDialog, ASettingThatCannotBeWrittenIsToldAsAProblemOfTheRegistry)
{
    const zdx::DevicePtr_t device{new FailingDevice_t<win::RegError_t>{win::RegError_t{L"CoursesToSend", EACCES}}};
    Stores_t history;
    NoWorkouts_t workouts;
    NoCourses_t courses;
    FitnessXferDialog_t dialog{device, history, workouts, courses};
    afx::testing::ModalScript_t script;
    script.Answer(QMessageBox::Ok);
    EXPECT_EQ(dialog.DoModal(), afx::DialogResult_t::Cancel);
    // The product name is asked for, not written out, so that the expected text follows the
    // version information of the program under test.
    const std::wstring product = win::VersionInfo_t::Get().GetProductName();
    ASSERT_EQ(script.GetMessages().size(), 1u);
    EXPECT_EQ(script.GetMessages()[0], L"There is a problem with the " + product + L" registry.\n\nPlease re-install " +
                                           product + L" and start it again.");
}

// ExitThread_t means that the user has been told already, so neither a message box nor a final
// message may follow.
TEST(FitnessXferDialog, AWorkerThatLeavesAfterTellingTheUserEndsTheDialogQuietly)
{
    const zdx::DevicePtr_t device{new FailingDevice_t<glo::ExitThread_t>{glo::ExitThread_t{}}};
    Stores_t history;
    NoWorkouts_t workouts;
    NoCourses_t courses;
    FitnessXferDialog_t dialog{device, history, workouts, courses};
    afx::testing::ModalScript_t script;
    EXPECT_EQ(dialog.DoModal(), afx::DialogResult_t::Cancel);
    EXPECT_TRUE(script.GetMessages().empty());
    EXPECT_TRUE(dialog.GetFinalMessage().empty());
}

/// What is neither ours nor the library's is still reported, and the dialog still ends, so the user is not left in
/// front of a transfer that does nothing.
TEST(FitnessXferDialog, AFailureOfAnUnknownKindEndsTheDialog)
{
    // An int shares no base class with the other exceptions, so only a handler for everything can
    // catch it.
    const zdx::DevicePtr_t device{new FailingDevice_t<int>{7}};
    Stores_t history;
    NoWorkouts_t workouts;
    NoCourses_t courses;
    FitnessXferDialog_t dialog{device, history, workouts, courses};
    afx::testing::ModalScript_t script;
    EXPECT_EQ(dialog.DoModal(), afx::DialogResult_t::Cancel);
    EXPECT_TRUE(dialog.GetFinalMessage().empty());
}

// Serves as both the workout and the history store, which lets the last test pass one object for
// the two. ReadAll returns whatever the test has put into workouts.
struct Library_t : WorkoutDatabaseIntf_t, HistoryDatabaseIntf_t {
    TransferItems_t ListItems() override { return {}; }
    void StoreReceived(const fdb::WorkoutData_t&, tui::MessageBoxIntf_t&, const thr::CancelRequested_t&) override {}
    fdb::WorkoutData_t ReadAll() override { return workouts; }
    void FillTree(QTreeWidget&, const TransferItems_t&, const std::set<std::wstring>&) override {}
    void StoreHistory(const fdb::History_t&, const thr::CancelRequested_t&) override {}
    fdb::WorkoutData_t workouts;
};

// Takes the rest from NoCourses_t and changes only what is read.
struct CourseLibrary_t : NoCourses_t {
    fdb::CourseData_t ReadAll() override { return courses; }
    fdb::CourseData_t courses;
};

/// Every KWX file of a workout or course takes a hundred bytes.
class SmallFiles : public ::testing::Test {
protected:
    SmallFiles()
    {
        // The writer is shared by the whole process, so the replacement also reaches the code
        // under test. The lambda needs no capture because Hundred is static.
        fdb::WorkoutFileWriter().Set(
            [](const std::wstring& path, const fdb::FitWorkoutData_t&) { win::WriteFileSafely(path, Hundred); });
        fdb::CourseFileWriter().Set(
            [](const std::wstring& path, const fdb::CourseEntry_t&) { win::WriteFileSafely(path, Hundred); });
    }
    ~SmallFiles() override
    {
        // An empty function takes the replacement out again; otherwise it would remain in force
        // for the tests that run later.
        fdb::WorkoutFileWriter().Set({});
        fdb::CourseFileWriter().Set({});
    }

    static inline const std::string Hundred = std::string(100, 'x');
};

// Two workouts meet a unit with room for one unscheduled workout, which brings up the choice.
// Cancelling that choice drops the workouts but lets the transfer go on with the course.
TEST_F(SmallFiles, WorkoutsBeyondTheUnitsLimitsAreChosenInADialogWhoseCancelSendsOnlyTheCourses)
{
    const std::filesystem::path folder = support::MakeFolder();
    // The unit is given its root with a trailing slash, while the checks at the end use the folder
    // path itself.
    const std::wstring root = win::WithTrailingSlash(win::FromSystemPath(folder.native()));
    const std::wstring description =
        devicexml::testing::WriteUnit(root, testing::KwxUnit(testing::WorkoutLimits(1, 1, 5)));
    const zdx::DevicePtr_t unit{new VelmorMassStorage_t{root, L"Unit", description, VelmorDeviceFileFactory_t{}}};
    Library_t library;
    for (const char* name : {"Hills", "Tempo"})
        library.workouts.Insert(
            fdb::FitWorkoutData_t{fit::MessageParser_t{fit::testing::MakeFitWorkout(name)}, L"Unit"});
    CourseLibrary_t courses;
    courses.courses.Insert(fdb::CourseEntry_t{fit::MessageParser_t{fit::testing::MakeFitCourse("Loop")}, L"Unit"});

    FitnessXferDialog_t dialog{unit, library, courses};
    afx::testing::ModalScript_t script;
    std::wstring message;
    // The steps run in the order of the windows: first the choice of workouts, then the transfer
    // window behind it.
    script
        .Then<WorkoutTransferDialog_t>([](WorkoutTransferDialog_t& choice) {
            EXPECT_EQ(afx::testing::TextOf(choice, "limits"),
                      L"Your device can store 1 unscheduled workouts. Select up to 1 workouts below to send to your "
                      L"device.");
            afx::testing::Click(choice, "cancel");
        })
        .Then([&](QWidget& window) {
            // The button named cancel reads "&Abort" during a transfer, as the abort test shows,
            // and "OK" once it is over. Waiting for the text keeps the click from aborting the
            // transfer.
            afx::testing::WaitUntil([&] { return afx::testing::TextOf(window, "cancel") == L"OK"; });
            // Read before the click, since the window closes with it.
            message = afx::testing::TextOf(window, tui::controls::Heading);
            afx::testing::Click(window, "cancel");
        });
    EXPECT_EQ(dialog.DoModal(), afx::DialogResult_t::Ok);
    EXPECT_EQ(message, L"Your courses were successfully sent to your device.");
    // Not even the folder may be there, which shows that no workout was written.
    EXPECT_FALSE(std::filesystem::exists(folder / "Velmor" / "Workouts"));
    // Counts the entries of the folder: the single course, and nothing left over beside it.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator{folder / "Velmor" / "Courses"}, {}), 1);
}

} // namespace
} // namespace fdx
