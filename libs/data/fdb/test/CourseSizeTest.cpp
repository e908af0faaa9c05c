/*
 * Checks how courses are measured in bytes against the free room of a unit, for FIT files and for
 * KWX files. The FIT tests use the real size of a sample course and a folder that stands for the
 * device. The KWX tests replace the shared file writer by one with predictable sizes, so that the
 * expected numbers can be worked out from the names.
 */
#include "fdb/course/CourseData.h"
#include "fdb/files/FitDataSizeFunctor.h"
#include "fdb/files/KwxDataSizeFunctor.h"
#include "fdb/testing/SampleCourses.h"
#include "fit/File.h"
#include "glo/Encoding.h"
#include "glo/win/Path.h"
#include "glo/win/SafeFile.h"
#include "glo/win/testing/TestFolder.h"
#include "thr/CancelRequested.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>

namespace fdb {
namespace {

using ::testing::ElementsAre;
using testing::MakeSampleCourses;

const thr::CancelRequestedFunctor_t NoCancel;

TEST(CourseData, CountsAFitFileThatIsReplacedAsRoom)
{
    const CourseData_t courses = MakeSampleCourses({L"a"});
    const CourseEntry_t& entry = *courses.begin();
    const win::testing::TestFolder_t device;
    const auto fits = [&](std::uint64_t room) {
        FitDataSizeFunctor_t measure{room, device.Path("*.FIT")};
        return courses.FitsSize(measure, {L"a", L"missing"}, NoCancel, nullptr);
    };
    // Room equal to the file's size is not enough; at least one byte has to stay free. The unknown
    // name in the list is passed over.
    EXPECT_FALSE(fits(entry.GetFitSize()));
    EXPECT_TRUE(fits(entry.GetFitSize() + 1));

    // This file has the name that the course's file will get, so its 100 bytes become free when it
    // is replaced.
    device.Write(glo::ToUtf8(entry.GetFitFiles()[0].GetDisplayName()) + ".FIT", std::string(100, 'x'));
    // The room is now the given number plus 100: size - 100 gives exactly the size and is refused,
    // size - 99 gives one byte more.
    EXPECT_FALSE(fits(entry.GetFitSize() - 100));
    EXPECT_TRUE(fits(entry.GetFitSize() - 99));
    EXPECT_EQ(courses.GetRemainingSize(FitDataSizeFunctor_t{entry.GetFitSize(), device.Path("*.FIT")}, {L"a"}), 100U);
}

/// A course's file takes 100 bytes for each character of its name.
class CourseFiles : public ::testing::Test {
protected:
    CourseFiles()
    {
        CourseFileWriter().Set([](const std::wstring& path, const CourseEntry_t& entry) {
            win::WriteFileSafely(path, std::string(100 * entry.GetCourse().GetName().size(), 'x'));
        });
    }
    // The writer is shared and outlives the fixture, so it is reset, or later tests would get
    // these dummy files.
    ~CourseFiles() override { CourseFileWriter().Set({}); }
};

TEST_F(CourseFiles, AreOneForEachCourseAndGoWithIt)
{
    CourseData_t courses = MakeSampleCourses({L"a/b", L"ab", L".."});
    // A slash cannot stand in a file name. The sizes 300 and 200 show that `a/b` does not end up
    // in the same file as `ab`.
    const std::wstring path = courses.Find(L"a/b")->GetKwxFilePath();
    EXPECT_EQ(courses.Find(L"ab")->GetKwxSize(), 200U);
    EXPECT_EQ(courses.Find(L"..")->GetKwxSize(), 200U);
    EXPECT_EQ(std::filesystem::file_size(win::ToFilesystemPath(path)), 300U);
    // The path was copied beforehand, because the entry that knows it goes now and takes its file
    // along.
    courses.Clear();
    EXPECT_FALSE(std::filesystem::exists(win::ToFilesystemPath(path)));
}

TEST_F(CourseFiles, AreChosenPastOneThatIsTooLarge)
{
    const CourseData_t courses = MakeSampleCourses({L"a", L"bbbb", L"cc"});
    KwxDataSizeFunctor_t measure{400};
    EXPECT_EQ(courses.GetSizePercent(measure, {L"a", L"missing"}), 25);
    // The three files need 100 + 400 + 200 bytes of the 400, and the result stops at 0 instead of
    // wrapping below it.
    EXPECT_EQ(courses.GetRemainingSize(measure, courses.GetNames()), 0U);
    // After `a` 300 bytes remain. `bbbb` needs 400 and is passed over, and `cc` with 200 still
    // fits. The limits on counts work differently and end at the first course that does not fit.
    EXPECT_THAT(courses.CopyWithinSize(measure, NoCancel, nullptr).GetNames(), ElementsAre(L"a", L"cc"));
    EXPECT_EQ(courses.GetRemainingSize(measure, {L"a"}), 300U);
}

} // namespace
} // namespace fdb
