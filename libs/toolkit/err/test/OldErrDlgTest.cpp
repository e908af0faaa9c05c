/*
 * Runs the real fallback dialog against a loopback server that plays both the connection probe and
 * the dispatch service. Each script step receives an open dialog and acts as the user while
 * ShowReport is still running, so steps and server answers have to be in place before that call.
 * What was sent and what is left in the log are checked afterwards.
 */
#include "err/OldErrDlg.h"

#include "afx/testing/ModalScript.h"
#include "afx/testing/User.h"
#include "err/ReportService.h"
#include "err_log/LogFile.h"
#include "glo/Encoding.h"
#include "glo/win/Path.h"
#include "net/ServerSettings.h"
#include "net/Url.h"
#include "net/testing/LoopbackServer.h"
#include "thr/Event.h"

#include <gmock/gmock.h>

#include <QApplication>
#include <QClipboard>
#include <QLabel>

#include <filesystem>

namespace err {
namespace {

using namespace afx::testing;
using ::testing::HasSubstr;
using ::testing::Not;
using ::testing::StartsWith;

// Repeats the constant of ReportService.cpp, which is local to that file; the two have to change
// together or the prepared answers are not met.
constexpr const char* DispatchPath = "/emailDispatch/servlet/EmailDispatch";

// One button serves for sending and for copying. Its caption and the hidden email field show that
// the dialog has reached the copying state before the click.
std::wstring CopiedText(QWidget& dialog)
{
    EXPECT_EQ(TextOf(dialog, "action"), L"Copy log file to the clipboard");
    EXPECT_FALSE(Find(dialog, "email").isVisible());
    Click(dialog, "action");
    return QApplication::clipboard()->text().toStdWString();
}

void FillInAndSend(QWidget& dialog)
{
    Type(dialog, "email", L"kim@velmor.example");
    Type(dialog, "description", L"While importing");
    SavePicture(dialog, "error-send");
    Click(dialog, "action");
}

class OldErrDlg : public ::testing::Test {
protected:
    OldErrDlg()
    {
        // The file outlasts a test, so it is emptied first and then holds exactly this entry. The
        // default answer to the probe makes the dialog offer to send.
        LogFile_t log;
        log.Clear();
        log.AppendError(entry);
        server.Answer(probePath, {{}});
    }

    void ServiceAnswers(const std::string& code)
    {
        server.Answer(DispatchPath,
                      {{.body = "<ErrorResponse><ResponseCode>" + code + "</ResponseCode></ErrorResponse>"}});
    }

    void ShowReport()
    {
        // The text is read before the dialog opens, which is why the dialog can still offer it
        // after the file has gone.
        const std::string logText = LogFile_t{}.GetText();
        GetFallbackDialog().ShowReport(entry, logText);
    }

    // The letters outside ASCII show whether the text survives the log file and the clipboard.
    const ClientError_t entry{Failure_t{L"Łódź is too far"}, {}};
    const std::string probePath = glo::ToUtf8(net::CrackUrl(net::GetServerSettings().testUrl)->GetResource());
    net::LoopbackServer_t server;
    ModalScript_t script;
};

TEST_F(OldErrDlg, SendsNothingUnlessTheUserSaysSo)
{
    script.Then([](QWidget& dialog) {
        EXPECT_THAT(TextOf(dialog, "information"), StartsWith(L"Error Information:\n\nApp: Korrimo\n"));
        QStringList labels;
        for (const auto* label : dialog.findChildren<QLabel*>())
            labels.push_back(label->text());
        EXPECT_TRUE(labels.contains("Email:")) << labels.join('|').toStdString();
        EXPECT_TRUE(labels.contains("Problem Description:")) << labels.join('|').toStdString();
        EXPECT_EQ(TextOf(dialog, "ok"), L"No, thanks");
        // Return has to act as the refusal, so that a hasty key press sends nothing.
        PressKey(dialog, Qt::Key_Return);
    });
    ShowReport();
    // The probe is the only request; a post would add a second path and fail the match.
    EXPECT_THAT(server.GetRequestedPaths(), ::testing::ElementsAre(probePath));
    EXPECT_FALSE(LogFile_t{}.IsEmpty());
}

TEST_F(OldErrDlg, AnAcceptedReportClosesTheDialogAndDeletesTheLog)
{
    ServiceAnswers("0");
    script.Then(FillInAndSend);
    ShowReport();
    const auto request = server.GetRequests().back();
    EXPECT_TRUE(request.secure);
    EXPECT_THAT(request.body, StartsWith("subject=Korrimo "));
    // The body is encoded as a form, so the XML inside can be searched only after decoding.
    EXPECT_THAT(net::DecodeText(glo::FromUtf8(request.body)), HasSubstr(L"<UserEmail>kim@velmor.example<"));
    EXPECT_FALSE(std::filesystem::exists(win::ToFilesystemPath(LogFile_t::GetPath())));
}

TEST_F(OldErrDlg, ARefusedReportOffersTheLogForCopyingAndKeepsOnlyTheDescription)
{
    ServiceAnswers("1");
    script.Then([](QWidget& dialog) {
        FillInAndSend(dialog);
        // The same dialog stays open after the failure and switches to copying, so the rest
        // belongs in this one step.
        EXPECT_THAT(TextOf(dialog, "message"), StartsWith(L"Unable to send the error report to Velmor."));
        EXPECT_THAT(CopiedText(dialog), HasSubstr(L"Łódź is too far</Extra>"));
        SavePicture(dialog, "error-copy");
        Click(dialog, "ok");
    });
    ShowReport();
    // SendErrorReport stores the description before it posts, so a refusal does not lose it.
    EXPECT_THAT(LogFile_t{}.GetText(), HasSubstr("While importing"));
    EXPECT_THAT(LogFile_t{}.GetText(), Not(HasSubstr("kim@")));
}

TEST_F(OldErrDlg, OnlyAPlainAcceptanceCountsAsSent)
{
    const std::string accepted = "<ErrorResponse><ResponseCode>0</ResponseCode></ErrorResponse>";
    // Each answer fails in its own way: code 0 inside a namespace, a code other than 0, a body
    // that is not XML, an error status with a good body, and a good body cut short.
    for (const net::LoopbackServer_t::Response_t& answer :
         {net::LoopbackServer_t::Response_t{.body = "<ErrorResponse "
                                                    "xmlns='http://velmor.example/xmlschemas/ApplicationErrors/v1'>"
                                                    "<ResponseCode>0</ResponseCode></ErrorResponse>"},
          {.body = "<ErrorResponse><ResponseCode>1</ResponseCode></ErrorResponse>"},
          {.body = "accepted"},
          {.status = 500, .body = accepted},
          {.body = accepted, .fault = net::LoopbackServer_t::Response_t::Fault_t::CutShort}}) {
        server.Answer(DispatchPath, {answer});
        EXPECT_FALSE(SendErrorReport(L"", L"")) << answer.body;
        EXPECT_FALSE(LogFile_t{}.IsEmpty());
    }

    // Nothing that the user left empty reaches the report.
    ServiceAnswers("0");
    // The five refusals above left the log in place, so the same entry can now be accepted.
    EXPECT_TRUE(SendErrorReport(L"", L""));
    // "User" covers both UserEmail and UserDescription, and its letters are the same in the
    // encoded body.
    EXPECT_THAT(server.GetRequests().back().body, Not(HasSubstr("User")));
    EXPECT_TRUE(LogFile_t{}.IsEmpty());
}

TEST_F(OldErrDlg, ALogThatHasVanishedLeadsToCopyingToo)
{
    script.Then([](QWidget& dialog) {
        // The log disappears while the dialog is open. SendErrorReport then finds it empty and
        // returns false without posting, and the text read earlier is what gets copied.
        LogFile_t{}.Clear();
        Click(dialog, "action");
        EXPECT_THAT(CopiedText(dialog), HasSubstr(L"<ErrorReport"));
        Click(dialog, "ok");
    });
    ShowReport();
}

TEST_F(OldErrDlg, AppearsAlthoughTheNetworkNeverAnswers)
{
    // With manual reset, a single Set releases every probe attempt that is waiting, also one that
    // starts to wait later.
    const win::Event_t shown{win::Event_t::Reset_t::Manual};
    server.Handle(probePath, [shown](const auto&) {
        // The server answers only once the dialog is up, so the dialog depends on the probe giving
        // up by its own deadline. Patience ends the wait if the dialog never comes.
        shown.Wait(Patience);
        return net::LoopbackServer_t::Response_t{};
    });
    script.Then([&](QWidget& dialog) {
        shown.Set();
        EXPECT_THAT(CopiedText(dialog), HasSubstr(L"<ErrorReport"));
        Click(dialog, "ok");
    });
    ShowReport();
}

TEST_F(OldErrDlg, OffersOnlyCopyingWhenOfflineOrWithoutALog)
{
    const auto expectCopyOf = [](const wchar_t* text, const char* picture) {
        // The step runs after expectCopyOf has returned, so it holds the pointers by value.
        return [text, picture](QWidget& dialog) {
            SavePicture(dialog, picture);
            EXPECT_THAT(CopiedText(dialog), HasSubstr(text));
            Click(dialog, "ok");
        };
    };
    // The steps are used in order: the first for ShowText, the second for ShowReport.
    script.Then(expectCopyOf(L"\nExtra: unlogged", "error-text")).Then(expectCopyOf(L"<ErrorReport", "error-offline"));
    GetFallbackDialog().ShowText(Failure_t{L"unlogged"});
    // A server that can be reached but answers with an error status counts as offline.
    server.Answer(probePath, {{.status = 503}});
    ShowReport();
}

} // namespace
} // namespace err
