/*
 * Drives the receive dialog against a fake unit that works until it is aborted, to show that Abort
 * waits for the worker and stores nothing. The script clicks Abort from inside DoModal once the
 * worker has set started. The unit sets finished on its way out, and the test reads that and the
 * store's count after DoModal returns.
 */
#include "fdx/pc/FitnessXferDialog.h"

#include "afx/testing/ModalScript.h"
#include "afx/testing/User.h"
#include "fdb/course/CourseData.h"
#include "fdb/history/History.h"
#include "fdb/workout/collection/WorkoutData.h"
#include "glo/Exception.h"
#include "thr/CancelRequested.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace fdx {
namespace {

/// A unit whose history takes until the transfer is aborted.
class SlowDevice_t : public zdx::Device_t, public Device_t {
public:
    std::wstring GetDescription() const override { return L"Slow"; }
    const std::set<int>& GetCapabilities() override { return capabilities_; }
    // The zdx::Device_t version is named outright; a plain call would come back to this one
    // without end.
    bool HasCapability(int capability) override { return zdx::Device_t::HasCapability(capability); }
    void ReceiveFitnessData(fdb::History_t&, const thr::CancelRequested_t& cancel, Progress_t*) override
    {
        started = true;
        while (!cancel.IsCancelRequested())
            std::this_thread::sleep_for(std::chrono::milliseconds{5});
        // Still busy for a moment after the abort: the dialog must wait for it.
        std::this_thread::sleep_for(std::chrono::milliseconds{50});
        // Set after the pause, so a dialog that returned too early would leave it false for the
        // test to see.
        finished = true;
        throw glo::Terminate_t{};
    }

    // Written by the worker and read by the test's thread, hence atomic.
    std::atomic<bool> started = false;
    std::atomic<bool> finished = false;

private:
    std::set<int> capabilities_{zdx::CapReceiveHistory};
};

struct Stores_t : HistoryDatabaseIntf_t {
    void StoreHistory(const fdb::History_t&, const thr::CancelRequested_t&) override { ++stored; }
    int stored = 0;
};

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
    auto* device = new SlowDevice_t;
    // Keeps the unit alive past the dialog, so that finished can be read through the raw pointer
    // after DoModal.
    const zdx::DevicePtr_t held{device};
    Stores_t history;
    NoWorkouts_t workouts;
    NoCourses_t courses;
    FitnessXferDialog_t dialog{held, history, workouts, courses};
    afx::testing::ModalScript_t script;
    script.Then([&](QWidget& window) {
        // Without this wait the click could come before the transfer has begun, and there would be
        // no busy worker to wait for.
        afx::testing::WaitUntil([&] { return device->started.load(); });
        EXPECT_EQ(afx::testing::TextOf(window, "cancel"), L"&Abort");
        afx::testing::Click(window, "cancel");
    });
    EXPECT_EQ(dialog.DoModal(), afx::DialogResult_t::Cancel);
    EXPECT_TRUE(device->finished) << "the worker is not left running";
    EXPECT_EQ(history.stored, 0);
    // Work sets the message only when no cancel was requested.
    EXPECT_TRUE(dialog.GetFinalMessage().empty());
}

} // namespace
} // namespace fdx
