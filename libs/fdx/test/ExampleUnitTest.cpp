/*
 * Opens a copy of the example device folder as a VelmorMassStorage_t and checks its model, its FIT
 * capabilities and the activities it yields, so the path from files on disk to fdb::History_t runs
 * without a real unit.
 */
#include "fdx/massstorage/VelmorMassStorage.h"

#include "fdb/history/History.h"
#include "fdx/massstorage/VelmorDeviceFile.h"
#include "support/Sandbox.h"
#include "thr/CancelRequested.h"
#include "win/Path.h"
#include "zdx/search/Drives.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace fdx {
namespace {

/// The watch of the examples folder, copied so that the test leaves the source tree alone.
TEST(ExampleUnit, IsAFitUnitThatGivesItsThreeActivities)
{
    const std::filesystem::path folder = support::MakeFolder() / "device";
    // Without the recursive option, the contents of subfolders would not be copied.
    std::filesystem::copy(support::SourceFolder() / "examples" / "device", folder,
                          std::filesystem::copy_options::recursive);
    const std::wstring root = win::WithTrailingSlash(win::FromSystemPath(folder.native()));
    const VelmorDeviceFileFactory_t factory;
    VelmorMassStorage_t device{root, L"Examples", zdx::Drives_t::GetDescriptionPath(root), factory};
    EXPECT_EQ(device.GetModelDescription(), L"Stride 230");
    EXPECT_TRUE(device.HasCapability(zdx::CapFitHistory));
    EXPECT_TRUE(device.HasCapability(zdx::CapFitWorkouts));
    EXPECT_TRUE(device.HasCapability(zdx::CapFitCourses));

    fdb::History_t history;
    device.ReceiveFitnessData(history, thr::CancelRequestedFunctor_t{}, nullptr);
    EXPECT_EQ(history.CountActivities(), 3U);
    // at() throws if the history has no runs of that sport, which fails the test just as a wrong
    // count does.
    EXPECT_EQ(history.RunsBySport().at(ftx::Sport_t::Running).size(), 2U);
    EXPECT_EQ(history.RunsBySport().at(ftx::Sport_t::Biking).size(), 1U);
}

} // namespace
} // namespace fdx
