/*
 * Runs the command that sends to a device through its two modal choices, workouts first and then
 * courses, and checks that cancelling the first still lets the second go ahead. The fixture builds
 * the unit on disk, names it as a drive and fills an account. The script's steps are queued before
 * SendToDevice is called and answer each dialog in turn while that call is running. The result is
 * checked both in the dialog's final sentence and in the files in the unit's folders.
 */
#include "transfers/DeviceCommands.h"

#include "accounts/Database.h"
#include "accounts/testing/FitFiles.h"
#include "afx/testing/ModalScript.h"
#include "afx/testing/User.h"
#include "devicexml/testing/Samples.h"
#include "fdb/course/CourseData.h"
#include "fdi/testing/DatabaseTest.h"
#include "fds/Database.h"
#include "fds/users/NewUser.h"
#include "fdx/testing/Descriptions.h"
#include "fdx_pc/CourseTransferDialog.h"
#include "fdx_pc/WorkoutTransferDialog.h"
#include "fit/MessageParser.h"
#include "glo/win/Path.h"
#include "glo/win/RegKey.h"
#include "support/Sandbox.h"
#include "tui/ProgressDlgIntf.h"
#include "zdx/Drives.h"

#include <QListWidget>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <filesystem>

namespace ko {
namespace {

using afx::testing::Click;
using afx::testing::Find;

/// A KWX unit that holds one workout and one course, on a folder that the settings name as a drive, and an account
/// "Ann" open with the example workouts of a new account and the courses "Hill" and "Loop".
class SendChoice : public fdi::DatabaseTest_t {
protected:
    SendChoice()
    {
        const std::wstring root = win::WithTrailingSlash(win::FromSystemPath(unit_.native()));
        devicexml::testing::WriteUnit(
            root, fdx::testing::KwxUnit(fdx::testing::WorkoutLimits(1, 1, 5), fdx::testing::CourseLimits(1)));
        win::RegKey_t{win::SharedSettingsKey(), L"Drives", win::RegKey_t::Access_t::Create}.WriteString(L"unit", root);
        // The courses go into the open account, so the user is created and the database
        // initialized before AddCourses.
        fds::Database_t::Instance().CreateUser({.name = L"Ann", .profile = {}});
        Database_t::Instance().Initialize();
        fdb::CourseData_t courses;
        for (const char* name : {"Hill", "Loop"})
            courses.Insert(fdb::CourseEntry_t{fit::MessageParser_t{ko::testing::MakeFitCourse(name)}, L"Unit"});
        Database_t::Instance().AddCourses(courses);
    }

    // The drive setting and the database and drive singletons outlive the fixture, so a later test
    // would otherwise still find this unit's folder.
    ~SendChoice() override
    {
        Database_t::Instance().CloseUser();
        win::SharedSettingsKey().DeleteSubKey(L"Drives");
        zdx::Drives_t::Instance().Clear();
    }

    std::ptrdiff_t CountFiles(const char* folder) const
    {
        const std::filesystem::path path = unit_ / "Velmor" / folder;
        // A missing folder counts as 0, because a directory_iterator on it would throw. Subfolders
        // count as entries, but their contents do not.
        return std::filesystem::exists(path) ? std::distance(std::filesystem::directory_iterator{path}, {}) : 0;
    }

    /// Closes the transfer dialog once it has finished, keeping its final sentence.
    void ThenFinish(afx::testing::ModalScript_t& script)
    {
        script.Then([this](QWidget& dialog) {
            // The same button cancels while the transfer runs and closes once it reads OK, so a
            // click before that would abort the transfer.
            afx::testing::WaitUntil([&] { return afx::testing::TextOf(dialog, "cancel") == L"OK"; });
            // Read before the click, while the dialog is still open.
            message_ = afx::testing::TextOf(dialog, tui::controls::Heading);
            Click(dialog, "cancel");
        });
    }

    std::filesystem::path unit_ = support::MakeFolder() / "unit";
    std::wstring message_;
};

TEST_F(SendChoice, CancelInTheChoiceOfWorkoutsSendsOnlyTheChosenCourses)
{
    afx::testing::ModalScript_t script;
    script
        .Then<fdx::WorkoutTransferDialog_t>([](fdx::WorkoutTransferDialog_t& dialog) {
            auto& tree = Find<QTreeWidget>(dialog, "tree");
            EXPECT_GT(tree.topLevelItemCount(), 0) << "the account's workout folders";
            afx::testing::SavePicture(dialog, "workout-transfer");
            Click(dialog, "cancel");
        })
        .Then<fdx::CourseTransferDialog_t>([](fdx::CourseTransferDialog_t& dialog) {
            auto& tree = Find<QTreeWidget>(dialog, "tree");
            // Without the recursive flag only top-level items would be searched, and a course
            // below a folder would be missed.
            const auto hill = tree.findItems("Hill", Qt::MatchExactly | Qt::MatchRecursive);
            // A failed ASSERT leaves only this lambda, but that is enough to keep front() off an
            // empty list.
            ASSERT_EQ(hill.size(), 1);
            tree.setCurrentItem(hill.front());
            Click(dialog, "add");
            EXPECT_EQ(Find<QListWidget>(dialog, "sendList").count(), 1);
            afx::testing::SavePicture(dialog, "course-transfer");
            Click(dialog, "ok");
        });
    ThenFinish(script);
    ASSERT_TRUE(SendToDevice(nullptr));
    EXPECT_EQ(message_, L"Your courses were successfully sent to your device.");
    EXPECT_EQ(CountFiles("Workouts"), 0);
    // The account holds two courses and only "Hill" was added to the send list, so one file is
    // expected rather than two.
    EXPECT_EQ(CountFiles("Courses"), 1);
}

} // namespace
} // namespace ko
