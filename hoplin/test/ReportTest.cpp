/*
 * Follows a failed assertion through the error report: into the shared log, then to the Faultcall
 * program, or to a dialog when that way is closed. The fixture installs the report, and
 * constructing a FatalDialog_t sets it off. Each test first arranges what the report will meet,
 * such as a recorder in Faultcall's place, a wrong path or an unwritable log, and queues the steps
 * for a modal dialog that it expects.
 */
#include "hoplin/Report.h"

#include "afx/testing/ModalScript.h"
#include "afx/testing/User.h"
#include "err_log/LogFile.h"
#include "glo/Assert.h"
#include "glo/win/MessageBox.h"
#include "glo/win/Path.h"
#include "hoplin/Version.h"
#include "hoplin/test/Fixture.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QDialog>

#include <filesystem>

namespace app {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

class Report : public ::testing::Test {
protected:
    Report()
    {
        InstallVersion();
        InstallErrorReport();
        previousBoxes_ = win::SetMessageBoxHandler([this](const win::MessageBox_t& box) {
            messages.push_back(box.text);
            return win::Answer_t::Ok;
        });
    }
    // Both hooks are global and would outlive the fixture: the handler points to it, and the error
    // dialog would still be used by later tests.
    ~Report() override
    {
        win::SetMessageBoxHandler(previousBoxes_);
        err::GetDialog() = nullptr;
    }

    // The default argument is evaluated where the function is called, so each calling line counts
    // as its own place of failure.
    static void FailAnAssertion(std::source_location where = std::source_location::current())
    {
        try {
            glo::FailAssertion(where);
        } catch (const glo::Exception_t& error) {
            // The temporary does its work in the constructor and is gone at the end of the
            // statement.
            err::FatalDialog_t{error};
        }
    }

    std::vector<std::wstring> messages;

private:
    win::MessageBoxHandler_t previousBoxes_;
};

TEST_F(Report, AppendsToTheSharedLogAndHandsItToFaultcall)
{
    // The blank in the folder's name checks that the path is passed on whole. The setting names
    // the folder, and the program is found in it by the name faultcall.
    const testing::Recorder_t faultcall{"faultcall", "Fault call"};
    testing::WriteMachineSettings(
        "[Software\\Velmor\\Faultcall]\nInstallDir=text:" + faultcall.GetPath().parent_path().string() + "\n");
    const std::filesystem::path log = win::ToFilesystemPath(err::LogFile_t::GetPath());
    EXPECT_EQ(log.parent_path().filename(), "Velmor Error Reporting");
    // It lies in the user's own temporary folder, which no one else may enter.
    EXPECT_EQ(std::filesystem::status(log.parent_path().parent_path()).permissions() & std::filesystem::perms::all,
              std::filesystem::perms::owner_all);
    FailAnAssertion();
    EXPECT_THAT(faultcall.WaitForStarts(1), ElementsAre(ElementsAre("/Mode", "0", "/AppName", "Hoplin")));
    // Read only after the first start was seen, when the first entry is in the log; the second
    // must make the file grow.
    const auto size = std::filesystem::file_size(log);
    FailAnAssertion(); // at another line, so another entry
    EXPECT_THAT(faultcall.WaitForStarts(2), ::testing::SizeIs(2));
    EXPECT_GT(std::filesystem::file_size(log), size);
    EXPECT_THAT(messages, IsEmpty());
}

/// Fails an assertion so many calls deep; each call stays a frame of its own, also when optimised.
[[gnu::noinline, clang::optnone]] glo::Assert_t AssertionAtDepth(int depth)
{
    // Each level calls the next and hands its result back, so depth 80 puts 81 frames of this
    // function on the stack.
    if (depth > 0) {
        glo::Assert_t assertion = AssertionAtDepth(depth - 1);
        // Leaves something to do after the call, so the call cannot become a jump that gives up
        // its frame.
        asm volatile("" ::: "memory");
        return assertion;
    }
    try {
        glo::FailAssertion();
    } catch (const glo::Assert_t& assertion) {
        return assertion;
    }
    return glo::Assert_t{};
}

TEST_F(Report, CarriesTheReturnAddressesOfAnAssertionUpToFifty)
{
    const glo::Assert_t shallow = AssertionAtDepth(0);
    EXPECT_GT(shallow.GetReturnAddresses().size(), 2U);
    // Below the limit, so the shallow list was not cut off.
    EXPECT_LT(shallow.GetReturnAddresses().size(), glo::MaxReturnAddresses);
    const glo::Assert_t deep = AssertionAtDepth(80);
    ASSERT_EQ(deep.GetReturnAddresses().size(), glo::MaxReturnAddresses);
    // Innermost first: the frames of the recursion, all in one function, come before the test's.
    EXPECT_EQ(deep.GetReturnAddresses()[10], deep.GetReturnAddresses()[20]);

    // Without settings for Faultcall the error is shown in a dialog, which the step below closes.
    testing::WriteMachineSettings("");
    afx::testing::ModalScript_t script;
    script.Then([](QWidget& dialog) { dynamic_cast<QDialog&>(dialog).reject(); });
    const err::FatalDialog_t told{shallow};
    EXPECT_THAT(support::ReadFile(win::ToFilesystemPath(err::LogFile_t::GetPath())),
                ::testing::HasSubstr("StackTrace"));
}

/// A step of a script that closes the dialog of the error and notes that it was shown.
auto CloseNoting(bool& shown)
{
    return [&shown](QWidget& dialog) {
        shown = true;
        dynamic_cast<QDialog&>(dialog).reject();
    };
}

TEST_F(Report, ShowsTheErrorItselfWhenFaultcallCannotBeStarted)
{
    testing::WriteMachineSettings("[Software\\Velmor\\Faultcall]\nInstallDir=text:/nowhere\n");
    afx::testing::ModalScript_t script;
    bool shown = false;
    std::wstring copied;
    // Two things open one after the other: the message that Faultcall could not be started,
    // answered with OK, and then the dialog with the error.
    script.Answer(QMessageBox::Ok).Then([&](QWidget& dialog) {
        // The error itself, not the log that was meant for Faultcall: Faultcall is the one that sends it.
        afx::testing::SavePicture(dialog, "hoplin-error-faultcall-failed");
        // The button puts the error's text on the clipboard, which is read before the dialog is
        // closed.
        afx::testing::Click(dialog, "action");
        copied = QApplication::clipboard()->text().toStdWString();
        CloseNoting(shown)(dialog);
    });
    FailAnAssertion();
    EXPECT_THAT(script.GetMessages(),
                ElementsAre(L"Hoplin could not start the error report program. The error is shown instead."));
    EXPECT_TRUE(shown);
    EXPECT_THAT(copied, ::testing::HasSubstr(L"App: Hoplin\n"));
    EXPECT_FALSE(copied.starts_with(L"<?xml")) << "the log, which is Faultcall's to send";
}

// Unlike a Faultcall that fails to start, one that is not in the settings is no reason for a
// message: the error is shown straight away.
TEST_F(Report, ShowsTheErrorItselfWithoutFaultcall)
{
    testing::WriteMachineSettings("");
    afx::testing::ModalScript_t script;
    bool shown = false;
    script.Then(CloseNoting(shown));
    FailAnAssertion();
    EXPECT_TRUE(shown);
    EXPECT_THAT(messages, IsEmpty());
}

TEST_F(Report, ShowsTheErrorItselfWithoutTheLogWhenTheLogCannotBeWritten)
{
    const testing::Recorder_t faultcall{"faultcall", "Fault call"};
    testing::WriteMachineSettings(
        "[Software\\Velmor\\Faultcall]\nInstallDir=text:" + faultcall.GetPath().parent_path().string() + "\n");
    // A file where the log's folder should be.
    const std::filesystem::path folder = win::ToFilesystemPath(err::LogFile_t::GetPath()).parent_path();
    // Clears away the folder that earlier reports may have left, since a file cannot be written
    // under the name of an existing folder.
    std::filesystem::remove_all(folder);
    support::WriteFile(folder, "in the way");
    afx::testing::ModalScript_t script;
    bool shown = false;
    script.Then(CloseNoting(shown));
    FailAnAssertion();
    // Taken away before the checks, so that later reports can make their folder again even if a
    // check fails.
    std::filesystem::remove(folder);
    EXPECT_TRUE(shown);
    EXPECT_THAT(faultcall.GetStarts(), IsEmpty()) << "there is no log to hand over";
    EXPECT_THAT(messages, IsEmpty());
}

} // namespace
} // namespace app
