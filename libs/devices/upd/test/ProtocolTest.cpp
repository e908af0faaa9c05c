/*
 * Takes the update protocol from its XML text up to the choice of an update. Helper-made responses
 * are written to text, read back through a schema registry and handed to the classes that choose,
 * save and reload an update. The tests of saved answers put real files in sandbox folders, so that
 * each case controls what the requestor finds on disk. The last test leaves the protocol and
 * checks how a broadcaster treats changes to its observers while it is calling them.
 */
#include "glo/Encoding.h"
#include "glo/Exception.h"
#include "glo/win/Path.h"
#include "support/Sandbox.h"
#include "upd/ErrorResponse.h"
#include "upd/Exceptions.h"
#include "upd/ServerSession.h"
#include "upd/SoftwareUpdateObserver.h"
#include "upd/Update.h"
#include "upd/UpdateRequestor.h"
#include "upd/testing/UpdateService.h"
#include "xml/Exception.h"
#include "xml/IStream.h"

#include <gmock/gmock.h>

#include <filesystem>

namespace upd {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using testing::MakeProgram;
using testing::MakeResponse;
using testing::MakeUpdate;
using ::testing::Not;

// Returns the untyped root, from which the caller takes the document type it expects with Get.
// Text that breaks the schema throws out of Read, and the EXPECT_THROW cases below depend on that.
xml::WildcardPtr_t Parse(const std::string& text)
{
    xml::WildcardPtr_t root;
    root.Read(xml::IStringStream_t{text, updpc2::CreateRegistry()});
    return root;
}

TEST(Protocol, RequestsAreWrittenPlainAndSavedAnswersWithTheirSchema)
{
    updpc2::Requests_t requests;
    requests.requests.push_back(
        {updpc2::PartNumber_t{L"100-A0001-00"}, {3, 6, 5, 0, updpc2::BuildType_t{L"Release"}}, 1033});
    const std::string text = upd::ToText(requests);
    EXPECT_THAT(text, HasSubstr("<Requests xmlns=\"" GLO_SCHEMA_ROOT "PcSoftwareUpdate/v2\">"));
    EXPECT_THAT(text, Not(HasSubstr("xsi:")));
    // The version was given as 3, 6, 5, 0, so buildMajor is the third number.
    EXPECT_EQ(Parse(text).Get<updpc2::Requests_t>().requests.at(0).version.buildMajor, 5);

    const Update_t update{MakeResponse(L"100-A0001-00", {MakeUpdate({3, 7, 0, 0})}), L"100-A0001-00", MakeProgram()};
    const std::string saved = upd::ToText(update.ToDocument());
    EXPECT_THAT(saved, HasSubstr("xsi:schemaLocation=\"" GLO_SCHEMA_ROOT "PcSoftwareUpdate/v2 " GLO_SCHEMA_ROOT
                                 "PcSoftwareUpdatev2.xsd\""));
    const auto root = Parse(saved);
    const auto& response = root.Get<updpc2::Responses_t>().responses.at(0);
    EXPECT_FALSE(response.additionalInfo);
    EXPECT_EQ(response.updates.at(0).updateFile.location, testing::InstallerUrl);

    // The reader takes what validation allows, and validation refuses the rest.
    EXPECT_TRUE(Parse(testing::ToText({MakeResponse(L"100-A0001-00")}))
                    .Get<updpc2::Responses_t>()
                    .responses.at(0)
                    .updates.empty());
    // A response without updates is valid, as above, but a document without a single response is
    // not.
    EXPECT_THROW(Parse(testing::ToText({})), xml::Exception_t);
    std::string big = testing::ToText({MakeResponse(L"100-A0001-00", {MakeUpdate({3, 7, 0, 0})})});
    // The 14 is the length of the text replaced, and 4294967296 is 2^32, one more than 32 unsigned
    // bits hold. If the helper wrote another size, find would give npos and replace would throw,
    // so the case cannot pass unnoticed.
    big.replace(big.find("<Size>1</Size>"), 14, "<Size>4294967296</Size>");
    EXPECT_THROW(Parse(big), xml::Exception_t);
}

TEST(Protocol, PartNumbersAndBuildTypesAreCheckedWhenBuilt)
{
    // Letters and digits outside ASCII are accepted as well. What is refused below is a lower-case
    // letter, a first group of four, the wrong separator and a leading blank.
    for (const wchar_t* good : {L"100-A0001-00", L"ÄBC-12345-ÖÜ", L"١٢٣-ABCDE-99"})
        EXPECT_NO_THROW(updpc2::PartNumber_t{good}) << glo::ToUtf8(good);
    for (const wchar_t* bad : {L"100-a0001-00", L"1000-A0001-00", L"100_A0001_00", L" 100-A0001-00"})
        EXPECT_THROW(updpc2::PartNumber_t{bad}, glo::OutOfRange_t) << glo::ToUtf8(bad);
    EXPECT_NO_THROW(updpc2::BuildType_t{L"Beta"});
    EXPECT_THROW(updpc2::BuildType_t{L"release"}, glo::OutOfRange_t);
    EXPECT_THROW(updunit3::TransferType_t{L"usb"}, glo::OutOfRange_t);
    EXPECT_THROW(updunit3::NonEmptyString_t{L""}, glo::OutOfRange_t);
    // Blanks satisfy the constructor, yet a description of blanks is refused when a document is
    // read, as the unit test below shows. The two checks are not interchangeable.
    EXPECT_NO_THROW(updunit3::NonEmptyString_t{L"  "});
}

TEST(Protocol, UnitAnswersKeepTheirRegionsSignedAndTheirOptionalPartsInPlace)
{
    // Same steps as Parse, but with the registry of the unit protocol, which has its own schema.
    const auto parse = [](const std::string& text) {
        xml::WildcardPtr_t root;
        root.Read(xml::IStringStream_t{text, updunit3::CreateRegistry()});
        return root;
    };
    updunit3::Responses_t document;
    document.responses.push_back(
        {updunit3::PartNumber_t{L"006-B1234-00"}, L"https://velmor.example/licence.txt", {}, {}});
    // Both ends of the signed byte and the values around zero. A std::int8_t is usually a
    // character type, so a careless writer would put out a character where the text needs the
    // number.
    for (const std::int8_t region : {std::int8_t{-128}, std::int8_t{-1}, std::int8_t{0}, std::int8_t{127}})
        document.responses[0].updates.push_back({updunit3::NonEmptyString_t{L"Main"},
                                                 region,
                                                 {},
                                                 {2, 30, updunit3::BuildType_t{L"Release"}},
                                                 {},
                                                 updunit3::NonEmptyString_t{L"Read me"},
                                                 {L"https://velmor.example/main.rgn", 2, {}}});
    const std::string text = upd::ToText(document);
    EXPECT_THAT(text, HasSubstr("<RequestedRegionId>-1</RequestedRegionId>"));
    // With no change description, Notes follows Version directly. The pattern also fixes the order
    // of the elements, which a plain substring would not.
    EXPECT_THAT(text, ::testing::ContainsRegex("</Version>\\s*<Notes>Read me</Notes>\\s*<UpdateFile>"));
    EXPECT_THAT(text, Not(HasSubstr("MD5Sum")));
    EXPECT_THAT(text, Not(HasSubstr("ChangeDescription")));

    const auto root = parse(text);
    const auto& updates = root.Get<updunit3::Responses_t>().responses.at(0).updates;
    ASSERT_EQ(updates.size(), 4u);
    EXPECT_EQ(updates[0].requestedRegionId, -128);
    EXPECT_EQ(updates[1].requestedRegionId, -1);
    EXPECT_EQ(updates[3].requestedRegionId, 127);
    EXPECT_FALSE(updates[1].changeDescription);
    EXPECT_FALSE(updates[1].updateFile.md5Sum);

    std::string wide = text;
    // 127 occurs in the last of the four updates alone, so one region is raised to 128, just
    // beyond a signed byte.
    wide.replace(wide.find("<RequestedRegionId>127<"), 23, "<RequestedRegionId>128<");
    EXPECT_THROW(parse(wide), xml::Exception_t);
    std::string blank = text;
    blank.replace(blank.find("<Description>Main<"), 18, "<Description>   <");
    EXPECT_THROW(parse(blank), xml::Exception_t);
}

TEST(Protocol, TheProgramIsKnownUnderFiveNumbers)
{
    // The more particular numbers come first and the number itself last. ChooseUpdate is given
    // this list, so its order decides which response wins. With 0x0501 the first two drop out and
    // the rest keep their order.
    EXPECT_THAT(GetPartNumberVariants(L"100-A0001-00"),
                ElementsAre(L"100-A0001-W7", L"100-A0001-VS", L"100-A0001-XP", L"100-A0001-2K", L"100-A0001-00"));
    EXPECT_THAT(GetPartNumberVariants(L"100-A0001-00", 0x0501),
                ElementsAre(L"100-A0001-XP", L"100-A0001-2K", L"100-A0001-00"));
}

TEST(Protocol, ChoosesTheNewestSuitableEntryOfTheMostParticularAnswer)
{
    const auto variants = GetPartNumberVariants(L"100-A0001-00");
    const updpc2::Responses_t mixed = [] {
        updpc2::Responses_t document;
        document.responses = {MakeResponse(L"100-A0001-00", {MakeUpdate({5, 0, 0, 0})}), MakeResponse(L"100-A0001-XP"),
                              MakeResponse(L"100-A0001-W7", {MakeUpdate({3, 8, 0, 0}), MakeUpdate({3, 9, 0, 0}),
                                                             MakeUpdate({3, 6, 5, 0})})};
        return document;
    }();
    // W7 stands first among the variants, so its response is used although the plain number offers
    // 5.0. Of its entries 3.8, 3.9 and 3.6.5, the newest is kept, and the total size is therefore
    // 1, not 3.
    const auto chosen = ChooseUpdate(mixed, variants, MakeProgram());
    ASSERT_TRUE(chosen);
    EXPECT_EQ(chosen->GetPartNumber(), L"100-A0001-W7");
    ASSERT_EQ(chosen->GetEntries().size(), 1u);
    EXPECT_EQ(chosen->GetEntries()[0].version, (Version_t{3, 9, 0, 0}));
    EXPECT_EQ(chosen->GetTotalSize(), 1u);

    updpc2::Responses_t others;
    others.responses = {MakeResponse(L"100-A0001-00", {MakeUpdate({5, 0, 0, 0})})};
    // The checked constructor would throw on the lower-case letters, so Unchecked is needed to
    // build this response. It differs from a variant only in case and still does not match.
    others.responses[0].requestedPartNumber = updpc2::PartNumber_t::Unchecked(L"100-a0001-w7");
    EXPECT_FALSE(ChooseUpdate(others, variants, MakeProgram()));

    // A release is offered releases only; other builds betas too, but never what is older or the same.
    const auto response =
        MakeResponse(L"100-A0001-00", {MakeUpdate({3, 6, 5, 0}), MakeUpdate({3, 6, 4, 9}),
                                       MakeUpdate({4, 0, 0, 0}, L"Beta"), MakeUpdate({4, 1, 0, 0}, L"Alpha")});
    EXPECT_TRUE(Update_t(response, L"100-A0001-00", MakeProgram()).GetEntries().empty());
    const Update_t beta{response, L"100-A0001-00", MakeProgram({3, 6, 5, 0}, L"Internal")};
    ASSERT_EQ(beta.GetEntries().size(), 1u);
    EXPECT_EQ(beta.GetEntries()[0].buildType, L"Beta");
    // ChooseUpdate passes over a response for another number, whereas the constructor throws when
    // the response and the number given to it disagree.
    EXPECT_THAT([&] { Update_t(response, L"100-A0001-W7", MakeProgram()); },
                ::testing::ThrowsMessage<InvalidResponse_t>(
                    ::testing::HasSubstr("part number \"100-A0001-00\", not for \"100-A0001-W7\"")));
}

TEST(Protocol, ASavedAnswerCountsOnlyForThisProgramAndANewerVersion)
{
    const std::wstring file = win::FromFilesystemPath(support::MakeFolder() / "Korrimo.udr");
    const std::wstring installer = win::FromFilesystemPath(support::MakeFolder() / "Korrimo.exe");
    // Writes the answer and the installer together, so each case starts from a complete pair and
    // the last one can take the installer away.
    const auto save = [&](const std::vector<updpc2::Response_t>& responses) {
        support::WriteFile(win::ToFilesystemPath(file), testing::ToText(responses));
        support::WriteFile(win::ToFilesystemPath(installer), testing::InstallerBody);
    };
    UpdateRequestor_t requestor{MakeProgram()};

    // The response names a variant, not the plain number, and still counts as this program's.
    save({MakeResponse(L"100-A0001-XP", {MakeUpdate({3, 10, 0, 0})})});
    requestor.VerifyDownloadedUpdate(file, installer);
    EXPECT_EQ(requestor.ReadyInstallerPath(), installer);

    // The first response belongs to another program. Nothing is taken, even though the second one
    // carries the right number and a high version.
    save({MakeResponse(L"200-B0002-00", {MakeUpdate({9, 0, 0, 0})}),
          MakeResponse(L"100-A0001-00", {MakeUpdate({9, 0, 0, 0})})});
    requestor.LoadSavedUpdate(file);
    EXPECT_FALSE(requestor.GetFoundUpdate());

    UpdateRequestor_t beta{MakeProgram({3, 6, 5, 0}, L"Beta")};
    save({MakeResponse(L"100-A0001-00", {MakeUpdate({3, 6, 6, 0}, L"Beta")})});
    beta.LoadSavedUpdate(file);
    EXPECT_TRUE(beta.GetFoundUpdate());
    // The same file that served the beta program is now read by a requestor whose program does not
    // take betas.
    requestor.LoadSavedUpdate(file);
    EXPECT_FALSE(requestor.GetFoundUpdate());

    support::WriteFile(win::ToFilesystemPath(file), "<not xml");
    // A file that is not XML counts as no saved update; the call must not throw.
    requestor.LoadSavedUpdate(file);
    EXPECT_FALSE(requestor.GetFoundUpdate());

    // An update without its installer is forgotten, with its file.
    save({MakeResponse(L"100-A0001-00", {MakeUpdate({3, 10, 0, 0})})});
    std::filesystem::remove(win::ToFilesystemPath(installer));
    requestor.VerifyDownloadedUpdate(file, installer);
    EXPECT_FALSE(requestor.GetFoundUpdate() || requestor.ReadyInstallerPath());
    EXPECT_FALSE(std::filesystem::exists(win::ToFilesystemPath(file)));
}

TEST(Protocol, ASavedAnswerIsReadThroughALinkToIt)
{
    const std::filesystem::path folder = support::MakeFolder();
    support::WriteFile(folder / "Saved.udr",
                       testing::ToText({MakeResponse(L"100-A0001-00", {MakeUpdate({3, 10, 0, 0})})}));
    // The link itself is not a regular file, so a test of the link instead of its target would
    // lose the update.
    std::filesystem::create_symlink(folder / "Saved.udr", folder / "Korrimo.udr");
    UpdateRequestor_t requestor{MakeProgram()};
    requestor.LoadSavedUpdate(win::FromFilesystemPath(folder / "Korrimo.udr"));
    EXPECT_TRUE(requestor.GetFoundUpdate());
}

TEST(Protocol, EachKindOfFailureHasItsMessage)
{
    EXPECT_THAT(ErrorResponse_t{}.GetMessage(), HasSubstr(L"Unknown error"));
    EXPECT_THAT(ErrorResponse_t{ErrorKind_t::NoDiskSpace}.GetMessage(), HasSubstr(L"Insufficient disk space"));
    const ErrorResponse_t error{ErrorKind_t::NoConnection, L"é"};
    EXPECT_EQ(ErrorResponse_t{error}, error);
    // The path recorded is that of the file where the error was made, not of the one that defines
    // ErrorResponse_t.
    EXPECT_THAT(error.sourcePath, HasSubstr("ProtocolTest.cpp"));
}

// Counts its calls and then runs an optional callback, so a call whose callback throws is counted
// too.
class Observer_t : public SoftwareUpdateObserver_t {
public:
    explicit Observer_t(std::function<void()> onReady = {}) : onReady_{std::move(onReady)} {}
    void UpdateReady() override
    {
        ++calls;
        if (onReady_)
            onReady_();
    }
    int calls = 0;

private:
    std::function<void()> onReady_;
};

TEST(Broadcaster, ChangesMadeDuringARoundHoldFromTheNext)
{
    SoftwareUpdateBroadcaster_t broadcaster;
    Observer_t late;
    Observer_t last;
    // Runs in the middle of a round. Adding and removing late cancel each other out, while last
    // has still to be called in this round and is gone from the next. In the second round the
    // removals meet observers that are no longer there.
    Observer_t first{[&] {
        broadcaster.AddObserver(&late);
        broadcaster.RemoveObserver(&late);
        broadcaster.RemoveObserver(&last);
    }};
    broadcaster.AddObserver(&first);
    broadcaster.AddObserver(&last);
    // Added a second time, but called once a round, as the count of 1 below shows.
    broadcaster.AddObserver(&first);
    broadcaster.UpdateReady();
    EXPECT_EQ(first.calls, 1);
    EXPECT_EQ(last.calls, 1);
    EXPECT_EQ(late.calls, 0);
    broadcaster.UpdateReady();
    EXPECT_EQ(first.calls, 2);
    EXPECT_EQ(last.calls, 1);
    EXPECT_EQ(late.calls, 0);

    Observer_t throwing{[] { throw glo::Exception_t{L"no"}; }};
    broadcaster.AddObserver(&throwing);
    EXPECT_THROW(broadcaster.UpdateReady(), glo::Exception_t);
    // The exception must also end the round. If the broadcaster still thought itself inside one,
    // this removal would be held back and the next UpdateReady would throw again.
    broadcaster.RemoveObserver(&throwing);
    broadcaster.UpdateReady();
}

} // namespace
} // namespace upd
