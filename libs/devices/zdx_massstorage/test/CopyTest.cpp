/*
 * Copies a small file into a sandbox folder piece by piece and checks its bytes and progress, then
 * checks that a cancelled copy keeps the old target and that a missing source is reported as
 * MSTORTroubleCommunicating_t.
 */
#include "zdx_massstorage/VelmorMassStorage.h"

#include "glo/Exception.h"
#include "glo/win/Path.h"
#include "support/Sandbox.h"
#include "thr/CancelRequested.h"
#include "thr/Progress.h"
#include "zdx/testing/CancelAfterFirst.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace zdx {
namespace {

using testing::CancelAfterFirst_t;

TEST(CopyFile, CopiesInPiecesAndLeavesNothingHalfWrittenWhenCancelled)
{
    const std::filesystem::path folder = support::MakeFolder();
    const std::string content(10, 'x');
    const std::wstring source = win::FromSystemPath(support::WriteFile(folder / "a.fit", content).native());
    const std::wstring target = win::FromSystemPath((folder / "b.fit").native());
    support::WriteFile(folder / "c.fit", "old");
    const std::wstring kept = win::FromSystemPath((folder / "c.fit").native());

    thr::CancelRequestedFunctor_t cancel;
    thr::Progress_t progress{10};
    // Ten bytes at 4 a piece go as 4 + 4 + 2, so the last piece is a short one.
    CopyFile(source, target, progress, cancel, 4);
    EXPECT_EQ(support::ReadFile(folder / "b.fit"), content);
    EXPECT_EQ(progress.GetCurrent(), 10u);

    CancelAfterFirst_t cancelling{cancel};
    EXPECT_THROW(CopyFile(source, kept, cancelling, cancel, 4), glo::Terminate_t);
    EXPECT_EQ(support::ReadFile(folder / "c.fit"), "old");
    // The three entries are a.fit, b.fit and c.fit; a partial file left by the cancelled copy
    // would be a fourth.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator{folder}, {}), 3);
    EXPECT_THROW(CopyFile(source + L"x", target, progress, cancel, 4), MSTORTroubleCommunicating_t);
}

} // namespace
} // namespace zdx
