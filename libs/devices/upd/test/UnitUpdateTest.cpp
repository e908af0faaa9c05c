/*
 * Follows a unit's software update from the service's response to the files on disk. The first
 * tests build responses in memory and check what digesting changes, such as shortened descriptions
 * and decoded change texts, and what it leaves alone. The UnitCheck tests run the real checker on
 * its own thread against a test server. There Offer sets the answer, Check starts a query and
 * pumps until a report arrives, and Reports_t records that report in the manager's place.
 */
#include "upd/UnitUpdate.h"

#include "glo/Encoding.h"
#include "glo/PercentEncoding.h"
#include "glo/win/Md5.h"
#include "glo/win/Path.h"
#include "support/Sandbox.h"
#include "thr/Object.h"
#include "upd/Exceptions.h"
#include "upd/Paths.h"
#include "upd/ServerSession.h"
#include "upd/impl/Threads.h"
#include "upd/testing/UpdateService.h"

#include <gmock/gmock.h>

#include <algorithm>
#include <cwctype>
#include <filesystem>

namespace upd {
namespace {

using ::testing::ElementsAre;

// The defaults are chosen to be altered by digesting: an annotation in the description, a Beta
// build type and an encoded change text. Each update has size 2.
updunit3::Update_t MakeUnitUpdate(std::int8_t region, std::uint16_t major, std::uint16_t minor,
                                  std::wstring location = L"https://velmor.example/units/main.rgn",
                                  glo::Optional_t<std::wstring> md5 = {})
{
    return {updunit3::NonEmptyString_t{L"Main software (Fennick) for the unit"},
            region,
            {},
            {major, minor, updunit3::BuildType_t{L"Beta"}},
            updunit3::NonEmptyString_t{L"Faster%20fixes+and a%2Bb"},
            {},
            {std::move(location), 2, std::move(md5)}};
}

updunit3::Response_t MakeUnitResponse(std::wstring partNumber, std::vector<updunit3::Update_t> updates)
{
    return {updunit3::PartNumber_t{std::move(partNumber)},
            L"https://velmor.example/units/licence.txt",
            {},
            std::move(updates)};
}

// Responses are matched to a product by the part number, the last of the three fields.
const std::vector<UnitProduct_t> Products{{L"Stride 230", L"USB", L"006-B1234-00"}};

TEST(UnitUpdate, DigestsAResponseAndSavesItWithoutDecodingItAgain)
{
    const UnitFirmwareUpdate_t update{
        MakeUnitResponse(L"006-B1234-00",
                         {MakeUnitUpdate(12, 1, 2), MakeUnitUpdate(14, 3, 5, L"https://velmor.example/units/main.rgn",
                                                                   L"9E107D9D372BB6826BD81D3542A419D6")}),
        Products};
    // The text comes from the second entry, 3 and 5, not from the first, 1 and 2. The minor number
    // is filled up to two digits, so 5 becomes 05, while 140 further down stays as it is.
    EXPECT_EQ(update.GetVersionText(), L"3.05");
    EXPECT_EQ(update.GetTotalSize(), 4u);
    EXPECT_EQ(update.GetProductDescription(), L"Stride 230");
    const UnitUpdateEntry_t& entry = update.GetEntries().at(1);
    // The cut starts at the parenthesis, so the blank before it remains.
    EXPECT_EQ(entry.description, L"Main software ");
    // The element said Beta; the entry says Release, and so does the saved document.
    EXPECT_EQ(entry.buildType, L"Release");
    // Both %20 and a bare + become blanks, whereas %2B becomes a real plus sign.
    EXPECT_EQ(entry.changeDescription, L"Faster fixes and a+b");

    const auto saved = update.ToDocument();
    EXPECT_THAT(ToText(saved), ::testing::HasSubstr("<BuildType>Release</BuildType>"));
    // The digest is kept and saved as the service wrote it; the download compares it without regard to case.
    EXPECT_EQ(entry.md5Sum.GetOr(std::wstring{}), L"9E107D9D372BB6826BD81D3542A419D6");
    EXPECT_THAT(ToText(saved), ::testing::HasSubstr("<MD5Sum>9E107D9D372BB6826BD81D3542A419D6</MD5Sum>"));
    // The last argument tells the constructor that the texts are already decoded. A second
    // decoding would turn the plus in "a+b" into a blank.
    const UnitFirmwareUpdate_t again{saved.responses.at(0), Products, true};
    EXPECT_EQ(again.GetEntries().at(1).changeDescription, L"Faster fixes and a+b");

    // A known part number with no updates is valid and gives 0.0. An unknown part number throws,
    // even with an empty list.
    EXPECT_EQ(UnitFirmwareUpdate_t(MakeUnitResponse(L"006-B1234-00", {}), Products).GetVersionText(), L"0.0");
    EXPECT_THAT([&] { UnitFirmwareUpdate_t(MakeUnitResponse(L"006-B9999-00", {}), Products); },
                ::testing::ThrowsMessage<InvalidResponse_t>(::testing::HasSubstr("\"006-B9999-00\", which no unit")));
    EXPECT_EQ((UnitUpdateEntry_t{MakeUnitUpdate(14, 2, 140)}.GetVersionText()), L"2.140");
    // An entry made on its own carries its change text too; one that cannot be decoded stays as it came.
    EXPECT_EQ(UnitUpdateEntry_t{MakeUnitUpdate(14, 2, 140)}.changeDescription, L"Faster fixes and a+b");
    // Decoding is all or nothing: one bad or cut-off escape leaves the whole text alone, so the +
    // in "a%zz+b" does not become a blank either. The notes follow the same rule.
    for (const std::wstring text : {L"a%zz+b", L"100%+more", L"%4"}) {
        updunit3::Update_t element = MakeUnitUpdate(14, 2, 140);
        element.changeDescription = updunit3::NonEmptyString_t{text};
        element.notes = updunit3::NonEmptyString_t{text};
        const UnitUpdateEntry_t entry{element};
        EXPECT_EQ(entry.changeDescription, text);
        EXPECT_EQ(entry.notes, text);
    }
}

TEST(UnitUpdate, CutsEveryAnnotationAndRefusesToSaveADescriptionLeftEmpty)
{
    const auto described = [](std::wstring description) {
        updunit3::Update_t element = MakeUnitUpdate(14, 1, 0);
        element.description = updunit3::NonEmptyString_t{std::move(description)};
        return element;
    };
    // Everything from the first annotation to the end goes, including ordinary words after it, as
    // the third pair shows.
    for (const auto& [given, kept] :
         std::vector<std::pair<std::wstring, std::wstring>>{{L"Maps (region file only) for the unit", L"Maps "},
                                                            {L"Maps (for Fennick)", L"Maps "},
                                                            {L"Maps (ruv only) and (Fennick) more", L"Maps "},
                                                            {L"Maps without notes", L"Maps without notes"}})
        EXPECT_EQ(UnitUpdateEntry_t{described(given)}.description, kept) << glo::ToUtf8(given);

    // Of two products with the part number, the first is taken.
    const std::vector<UnitProduct_t> twice{{L"First", L"USB", L"006-B1234-00"}, {L"Second", L"USB", L"006-B1234-00"}};
    const UnitFirmwareUpdate_t update{MakeUnitResponse(L"006-B1234-00", {described(L"(ruv only)")}), twice};
    EXPECT_EQ(update.GetProductDescription(), L"First");
    EXPECT_EQ(update.GetEntries().at(0).description, L"");
    // The entry itself may hold an empty description, but the document's element must not be
    // empty, so the failure appears only when the update is saved.
    EXPECT_THROW(update.ToDocument(), glo::OutOfRange_t);
}

TEST(UnitUpdate, KeepsTheExtensionOfAUrlOnlyWhenItIsPlain)
{
    // The query is left out and the case of the letters is kept. An escape in the extension, a
    // lone dot or text that is no URL gives an empty string, not an exception.
    for (const auto& [url, extension] :
         std::vector<std::pair<std::wstring, std::wstring>>{{L"https://velmor.example/a/b.rgn", L".rgn"},
                                                            {L"https://velmor.example/a/b.RGN2?x=1", L".RGN2"},
                                                            {L"https://velmor.example/a/b", L""},
                                                            {L"https://velmor.example/a/b.r%2Fn", L""},
                                                            {L"https://velmor.example/a/b.", L""},
                                                            {L"no url", L""}})
        EXPECT_EQ(GetUrlExtension(url), extension) << glo::ToUtf8(url);
}

/// Stands for the manager, and notes what the checker reports.
class Reports_t final : public thr::ObjectOf_t<impl::SoftwareUpdateManagerIntf_t> {
public:
    // The fixture waits for this pointer before it starts a check, and its destructor releases it.
    void AttachChecker(const glo::SmartPtr_t<impl::SoftwareUpdateCheckerIntf_t>& attached) override
    {
        checker = attached;
    }
    void OnApplicationUpdateDownloaded(const std::wstring&, const std::wstring&) override { heard.push_back("App"); }
    void OnUnitUpdateDownloaded(const std::wstring& unitFile, const std::wstring& updateFile,
                                const std::wstring& licence) override
    {
        heard.push_back("Unit");
        files = {unitFile, updateFile, licence};
    }
    void OnUpdateAvailable(const std::wstring&, bool) override { heard.push_back("Available"); }
    void OnNoUpdateAvailable() override { heard.push_back("NoUpdate"); }
    void OnCheckFailed(const ErrorResponse_t& error) override
    {
        // The kind is noted as its number, so tests compare with texts such as "Failed 6". The
        // detail is kept apart for those that need the wording.
        heard.push_back("Failed " + std::to_string(static_cast<int>(error.kind)));
        detail = error.detail;
    }

    glo::SmartPtr_t<impl::SoftwareUpdateCheckerIntf_t> checker;
    std::vector<std::string> heard;
    std::vector<std::wstring> files;
    std::wstring detail;
};

class UnitCheck : public ::testing::Test {
protected:
    UnitCheck()
    {
        // The thread reports to reports_, which is declared before thread_ and so outlives it.
        // Until AttachChecker has delivered the checker, Check would have nothing to call.
        thread_ = impl::StartCheckerThread(reports_);
        testing::PumpUntil([&] { return reports_.checker != nullptr; });
        service_.GetServer().Answer("/units/main.rgn", {{.body = "firmware"}});
        service_.GetServer().Answer("/units/licence.txt", {{.body = "Use it well.\n"}});
    }
    ~UnitCheck() override
    {
        // The reference is given up first, since the wait below is for the thread to end without
        // it. Waiting in steps of zero keeps this thread pumping; a blocking wait would not.
        reports_.checker.Reset();
        testing::PumpUntil([&] { return thread_->GetEndedEvent().Wait(std::chrono::milliseconds{0}); });
    }

    void Offer(const std::vector<updunit3::Response_t>& responses)
    {
        service_.GetServer().Answer("/support/FKSoftwareUpdate.jsp", {{.body = testing::ToUnitText(responses)}});
    }

    void Check(const std::wstring& partNumber, Version_t version)
    {
        // Without this, the wait below would end at once on the report of an earlier check. The
        // result arrives later through reports_, not from the call itself.
        reports_.heard.clear();
        reports_.checker->CheckForUnitUpdate(partNumber, L"USB", version, L"Release", 0xFF0E, true);
        testing::PumpUntil([&] { return !reports_.heard.empty(); });
    }

    testing::UpdateService_t service_;
    Reports_t reports_;
    std::unique_ptr<win::WorkerThread_t> thread_;
};

TEST_F(UnitCheck, DownloadsTheFileWhoseDigestMatchesAndItsLicence)
{
    // Taken from a file with the same content that the server sends for main.rgn, so the digest
    // fits the download.
    const std::wstring good =
        win::CreateMD5Sum(win::FromFilesystemPath(support::WriteFile(support::MakeFolder() / "f", "firmware")));
    std::wstring upper = good;
    std::transform(upper.begin(), upper.end(), upper.begin(), ::towupper);
    Offer({MakeUnitResponse(L"006-B1234-00",
                            {MakeUnitUpdate(14, 3, 5, L"https://velmor.example/units/main.rgn", upper)})});
    // Major and minor numbers decide: 3.4 is below 3.5, whatever the last two numbers are.
    Check(L"006-B1234-00", {3, 4, 9, 9});
    ASSERT_THAT(reports_.heard, ElementsAre("Unit"));
    EXPECT_EQ(support::ReadFile(win::ToFilesystemPath(reports_.files.at(0))), "firmware");
    EXPECT_TRUE(reports_.files.at(0).ends_with(L"/Korrimo/006-B1234-00.rgn"));
    // The saved answer is found although the part number is spelt with a small b, and the name
    // returned keeps the caller's spelling. The extension comes from the URL.
    EXPECT_EQ(GetUnitFileLocalName(L"006-b1234-00", reports_.files.at(1)), L"006-b1234-00.rgn");
    EXPECT_EQ(GetUnitLicenceLocalName(L"006-B1234-00", reports_.files.at(1)), L"006-B1234-00.txt");
    // The licence is stored with Windows line ends and a closing zero: 12 characters, two for the
    // line end and one zero make 15. Without the explicit length the expected string would stop
    // before the zero.
    EXPECT_EQ(support::ReadFile(win::ToFilesystemPath(reports_.files.at(2))), std::string("Use it well.\r\n\0", 15));

    // The saved answer stands in for the service from now on.
    const auto queries = [&] {
        const auto paths = service_.GetServer().GetRequestedPaths();
        return std::count(paths.begin(), paths.end(), "/support/FKSoftwareUpdate.jsp");
    };
    EXPECT_EQ(queries(), 1);
    // From here the service has nothing to offer, so a second "Unit" can come only from the saved
    // answer. The query count, still 1, confirms it.
    Offer({MakeUnitResponse(L"006-B1234-00", {})});
    Check(L"006-B1234-00", {3, 4, 0, 0});
    EXPECT_THAT(reports_.heard, ElementsAre("Unit"));
    EXPECT_EQ(queries(), 1);
    // Taken from the saved file, the change text was not decoded a second time before it was saved again.
    const auto saved = LoadSavedUnitResponse(L"006-B1234-00", reports_.files.at(1));
    ASSERT_TRUE(saved && !saved->updates.empty() && saved->updates[0].changeDescription);
    EXPECT_EQ(saved->updates[0].changeDescription->Get(), L"Faster fixes and a+b");
}

TEST_F(UnitCheck, ASavedAnswerIsReadThroughALinkToIt)
{
    const std::wstring digest =
        win::CreateMD5Sum(win::FromFilesystemPath(support::WriteFile(support::MakeFolder() / "f", "firmware")));
    Offer({MakeUnitResponse(L"006-B1234-00",
                            {MakeUnitUpdate(14, 3, 5, L"https://velmor.example/units/main.rgn", digest)})});
    Check(L"006-B1234-00", {3, 4, 9, 9});
    ASSERT_THAT(reports_.heard, ElementsAre("Unit"));
    const std::filesystem::path saved = win::ToFilesystemPath(reports_.files.at(1));
    const std::filesystem::path elsewhere = support::MakeFolder() / "Saved.udr";
    std::filesystem::rename(saved, elsewhere);
    // The answer now lies elsewhere and a link stands in its place. If the link were not followed,
    // the service would be asked and would offer no update.
    std::filesystem::create_symlink(elsewhere, saved);

    Offer({MakeUnitResponse(L"006-B1234-00", {})});
    Check(L"006-B1234-00", {3, 4, 0, 0});
    EXPECT_THAT(reports_.heard, ElementsAre("Unit")) << "the saved answer stands in for the service";
}

TEST_F(UnitCheck, AFileWithTheWrongDigestFailsTheDownload)
{
    Offer({MakeUnitResponse(L"006-B7777-00", {MakeUnitUpdate(14, 3, 5, L"https://velmor.example/units/main.rgn",
                                                             L"00000000000000000000000000000000")})});
    Check(L"006-B7777-00", {3, 4, 0, 0});
    EXPECT_THAT(reports_.heard, ElementsAre("Failed 6"));
    EXPECT_EQ(reports_.detail, L"The unit's update did not come whole from https://velmor.example/units/main.rgn");
    // A refused download must leave nothing under the name a good one would have.
    EXPECT_FALSE(std::filesystem::exists(win::ToFilesystemPath(GetUnitDownloadPath(L"006-B7777-00.rgn"))));
}

TEST_F(UnitCheck, AnAnswerThatIsNoResponsesCarriesNeitherTheQueryNorTheAnswer)
{
    Offer({MakeUnitResponse(L"006-B3333-00", {})});
    Check(L"006-B3333-00", {3, 4, 0, 0});
    std::string query;
    for (const auto& request : service_.GetServer().GetRequests())
        if (request.path == "/support/FKSoftwareUpdate.jsp")
            query = glo::PercentDecode(request.body.substr(request.body.find('=') + 1));
    ASSERT_THAT(query, ::testing::HasSubstr("006-B3333-00"));
    // The service sends the query back: a document of the protocol, but no responses.
    service_.GetServer().Answer("/support/FKSoftwareUpdate.jsp", {{.body = query}});
    Check(L"006-B4444-00", {3, 4, 0, 0});
    EXPECT_THAT(reports_.heard, ElementsAre("Failed 6"));
    // The full text is compared, not a part of it, and this is what shows that nothing of either
    // document has slipped into the message.
    EXPECT_EQ(reports_.detail, L"The update service did not answer the unit query with its responses");
}

TEST_F(UnitCheck, ASoftwareOfTheSameMajorAndMinorNumbersIsNoUpdate)
{
    Offer({MakeUnitResponse(L"006-B5555-00", {MakeUnitUpdate(14, 3, 5)})});
    // The unit already has 3.5 and is offered 3.5, and an equal version does not count as newer.
    Check(L"006-B5555-00", {3, 5, 0, 0});
    EXPECT_THAT(reports_.heard, ElementsAre("NoUpdate"));
}

} // namespace
} // namespace upd
