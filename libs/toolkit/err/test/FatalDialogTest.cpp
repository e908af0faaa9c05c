/*
 * Checks what FatalDialog_t hands to the dialog, without opening a window. The fixture registers
 * itself through GetDialog(), so constructing a FatalDialog_t calls its ShowReport or ShowText,
 * and each test then examines the stored text. The dialog pointer, the product source, the log and
 * its folder are shared state, so the fixture sets them up and puts them back.
 */
#include "err/FatalDialog.h"

#include "err/InstalledProducts.h"
#include "err_log/LogFile.h"
#include "glo/win/Error.h"
#include "glo/win/Path.h"
#include "support/Sandbox.h"

#include <gmock/gmock.h>

namespace err {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;

class FatalDialog : public ::testing::Test, public DialogIntf_t {
protected:
    FatalDialog()
    {
        LogFile_t{}.Clear();
        GetDialog() = this;
    }

    ~FatalDialog() override
    {
        // The pointer would outlive the fixture otherwise, and the product source and folder name
        // would carry over into later tests.
        GetDialog() = nullptr;
        ProductSource().Set({});
        LogFile_t::SetFolderName({});
    }

    // Which of the two strings is filled tells whether an entry was shown or only the plain facts.
    void ShowText(const Failure_t& failure) override { plainFacts = ToDisplayText(failure); }
    void ShowReport(const ClientError_t& entry, const std::string&) override { report = entry.ToDisplayText(); }

    std::wstring plainFacts;
    std::wstring report;
};

TEST_F(FatalDialog, LogsAndShowsTheErrorWithAFreshDump)
{
    const std::runtime_error noDisk{"no disk"};
    const FatalDialog_t told{noDisk};
    EXPECT_THAT(report, HasSubstr(L"\nFATALDIALOGTEST.CPP-"));
    // The message follows "None" directly because the product text ends without a line feed.
    EXPECT_THAT(report, HasSubstr(L"\nProducts Installed:\nNoneno disk\nAttached File: "));
    EXPECT_THAT(LogFile_t{}.GetText(), HasSubstr("no disk"));

    const glo::Exception_t caught{L"caught"};
    const FatalDialog_t toldAtTheCatch{std::source_location::current(), caught};
    EXPECT_THAT(report, Not(HasSubstr(L"Attached File")));
    EXPECT_EQ(plainFacts, L"");
}

TEST_F(FatalDialog, ShowsThePlainFactsWhenTheLogIsUnusable)
{
    // An ordinary file takes the folder's place, so the log cannot be created beneath it.
    LogFile_t::SetFolderName(L"Blocked");
    support::WriteFile(win::ToFilesystemPath(LogFile_t::GetPath()).parent_path(), "a file where the folder should be");
    const glo::Exception_t noDisk{L"no disk", "28"};
    const FatalDialog_t told{noDisk};
    EXPECT_EQ(report, L"");
    EXPECT_THAT(plainFacts, ::testing::EndsWith(L"\nExtra: no disk\nSub ID: 28"));
}

TEST_F(FatalDialog, ListsTheInstalledMaps)
{
    ProductSource().Set([] {
        // The first product is empty and is expected to leave no trace in the list.
        return std::vector<InstalledProduct_t>{
            {},
            {L"Alps", 7, 105, InstalledProduct_t::Kind_t::Card, {L"Others", L"© Velmor"}, false, true},
            {L"Coast", 8, 1200, InstalledProduct_t::Kind_t::Bundle, {}, true, false}};
    });
    // The version is its major and its minor number: 105 is 1.5 and 1200 is 12.0.
    EXPECT_EQ(DescribeInstalledProducts(),
              L"Map Name: Alps (Velmor Product)\nMap Id: 7\nMap Version: 1.5\nMap Type: Card\n"
              L"Custom Drawn Map: No\nDigital Elevation Model: Yes\n\n"
              L"Map Name: Coast\nMap Id: 8\nMap Version: 12.0\nMap Type: Bundle\n"
              L"Custom Drawn Map: Yes\nDigital Elevation Model: No\n\n");

    // A source that throws yields a fixed sentence, so that listing products cannot disturb the
    // report of the real error.
    ProductSource().Set([]() -> std::vector<InstalledProduct_t> { throw win::FileNotFound_t{L"products.xml"}; });
    EXPECT_EQ(DescribeInstalledProducts(), L"None specified by application");
}

} // namespace
} // namespace err
