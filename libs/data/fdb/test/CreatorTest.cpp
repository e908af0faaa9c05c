/*
 * Checks how a creator, the program or device a file names as its maker, goes out to FIT messages
 * and comes back, when two creators count as equal, and how part numbers are built and parsed.
 * FitOf carries a round trip: it writes a creator to messages, builds file bytes from their fields
 * and hands back a parser, from which a test makes a second creator. The tests share helpers but
 * no state.
 */
#include "fdb/creator/Creator.h"
#include "fdb/creator/ApplicationSource.h"
#include "fdb/creator/DeviceSource.h"
#include "fdb/creator/PartNumber.h"

#include "fit/MessageParser.h"
#include "fit/profile/Fields.h"
#include "fit/testing/FileBuilder.h"
#include "glo/Encoding.h"
#include "ko2/Sources.h"

#include <gtest/gtest.h>

namespace fdb {
namespace {

using fit::MessageNumber_t;
using fit::testing::FileBuilder_t;

Creator_t ApplicationCreator(const std::wstring& partNumber)
{
    return Creator_t{ApplicationSource_t{L"Planner", partNumber, {2, 4, 7, 3}, L"en"}};
}

// Reads both version fields without asking whether they are set, so it suits only creators for
// which ToFit fills them in. The product may be missing; then no file id message is added at all.
fit::MessageParser_t FitOf(const Creator_t& creator)
{
    fit::Message_t fileId{MessageNumber_t::FileId};
    fit::Message_t fileCreator{MessageNumber_t::FileCreator};
    creator.ToFit(fileId, fileCreator);
    FileBuilder_t file;
    if (const auto product = fileId.Get(fit::file_id::Product))
        file.Add(fit::testing::Message_t::FileId, {{fit::testing::file_id::Product, *product}});
    file.Add(fit::testing::Message_t::FileCreator,
             {{fit::testing::file_creator::SoftwareVersion, *fileCreator.Get(fit::file_creator::SoftwareVersion)},
              {fit::testing::file_creator::HardwareVersion, *fileCreator.Get(fit::file_creator::HardwareVersion)}});
    return fit::MessageParser_t{file.Build()};
}

TEST(CreatorFit, PacksTheVersionOfAProgramAndReadsItBack)
{
    const Creator_t creator = ApplicationCreator(MakeApplicationPartNumber(42));
    fit::Message_t fileId{MessageNumber_t::FileId};
    fit::Message_t fileCreator{MessageNumber_t::FileCreator};
    creator.ToFit(fileId, fileCreator);
    // The product is 20'000 plus the value of the part number. The software version packs the
    // first three parts in decimal, 2 * 1000 + 4 * 100 + 7 = 2407, and the fourth part travels as
    // the hardware version, 3.
    EXPECT_EQ(fileId.Get(fit::file_id::Product), std::uint16_t{20042});
    EXPECT_EQ(fileCreator.Get(fit::file_creator::SoftwareVersion), std::uint16_t{2407});
    EXPECT_EQ(fileCreator.Get(fit::file_creator::HardwareVersion), std::uint8_t{3});

    const Creator_t read{FitOf(creator), L"Unit"};
    ASSERT_TRUE(read.HasSource());
    const auto& application = dynamic_cast<const ApplicationSource_t&>(read.GetSource());
    EXPECT_EQ(application.GetPartNumber(), MakeApplicationPartNumber(42));
    EXPECT_EQ(application.GetVersion(), (Version_t{2, 4, 7, 3}));
}

TEST(CreatorFit, LeavesTheProductOutForAPartNumberWithoutDigits)
{
    fit::Message_t fileId{MessageNumber_t::FileId};
    fit::Message_t fileCreator{MessageNumber_t::FileCreator};
    ApplicationCreator(L"VEL-MORCV-NE").ToFit(fileId, fileCreator);
    EXPECT_FALSE(fileId.Get(fit::file_id::Product));
    // The round trip loses the program: without a product there is nothing to make a source from,
    // although the file creator message still holds the version.
    EXPECT_FALSE(Creator_t(FitOf(ApplicationCreator(L"VEL-MORCV-NE")), L"Unit").HasSource());
}

TEST(CreatorFit, NamesAProgramWhosePartNumberKwxCannotHoldInNoElement)
{
    FileBuilder_t file;
    // With the offset of 20'000 this is the value 10'000. The file still yields a program, but
    // ToKwx gives nothing for it, while the value 42 below can be written.
    file.Add(fit::testing::Message_t::FileId, {{fit::testing::file_id::Product, 30'000}});
    const Creator_t creator{fit::MessageParser_t{file.Build()}, L"Unit"};
    ASSERT_TRUE(creator.HasSource());
    EXPECT_FALSE(creator.GetSource().IsDevice());
    EXPECT_FALSE(creator.ToKwx());
    EXPECT_TRUE(ApplicationCreator(MakeApplicationPartNumber(42)).ToKwx());
}

TEST(CreatorFit, TakesNoVersionFromAFileCreatorWithoutOne)
{
    FileBuilder_t file;
    file.Add(fit::testing::Message_t::FileId, {{fit::testing::file_id::Product, 20'001}});
    file.Add(fit::testing::Message_t::FileCreator, {{fit::testing::file_creator::HardwareVersion, 1}});
    const Creator_t creator{fit::MessageParser_t{file.Build()}, L"Unit"};
    // A hardware version alone does not become the fourth part: the result is the default version,
    // not one ending in 1.
    EXPECT_EQ(creator.GetSource().GetVersion(), Version_t{});
}

TEST(CreatorFit, TakesTheVersionOfTheFirstFileCreatorOnly)
{
    // The first file creator has no software version; a later one does not stand in for it.
    for (const std::uint16_t product : {20'042, 717}) {
        FileBuilder_t file;
        file.Add(fit::testing::Message_t::FileId, {{fit::testing::file_id::Product, product}});
        file.Add(fit::testing::Message_t::FileCreator, {{fit::testing::file_creator::HardwareVersion, 5}});
        // If this message were read, the version would come from 365 and 1. The two products cover
        // both kinds of source, a program with 20'042 and a device with 717.
        file.Add(fit::testing::Message_t::FileCreator, {{fit::testing::file_creator::SoftwareVersion, 365},
                                                        {fit::testing::file_creator::HardwareVersion, 1}});
        const Creator_t creator{fit::MessageParser_t{file.Build()}, L"Unit"};
        EXPECT_EQ(creator.GetSource().GetVersion(), Version_t{}) << product;
    }
}

TEST(Creator, TakesItsOwnSourceAgain)
{
    Creator_t creator = ApplicationCreator(MakeApplicationPartNumber(7));
    // The argument refers to the source that the creator itself holds, so it must be taken over
    // before the old one is let go; otherwise a destroyed object would be read.
    creator.SetSource(creator.GetSource());
    const Creator_t& same = creator;
    creator = same;
    EXPECT_EQ(creator, ApplicationCreator(MakeApplicationPartNumber(7)));
}

TEST(Creator, IsEqualByUnitIdForDevicesByEveryFieldForProgramsAndNeverAcrossKinds)
{
    const Creator_t unit{DeviceSource_t{L"Runner 405", 3'888'000'111, 717, {2, 50, 0, 0}}};
    const Creator_t program = ApplicationCreator(MakeApplicationPartNumber(7));
    // Devices are compared by unit id alone: 3'888'000'111 with a new name, product and version is
    // the same unit, while 3'888'000'112 with all else alike is another. For programs one
    // difference is enough, such as 3 against 4 at the end of the version.
    const struct {
        const char* what;
        Creator_t a;
        Creator_t b;
        bool equal;
    } cases[] = {
        {"the same unit renamed and updated", unit,
         Creator_t{DeviceSource_t{L"My watch", 3'888'000'111, 718, {3, 0, 0, 0}}}, true},
        {"another unit of the same name", unit,
         Creator_t{DeviceSource_t{L"Runner 405", 3'888'000'112, 717, {2, 50, 0, 0}}}, false},
        {"a program and a unit of one name",
         Creator_t{ApplicationSource_t{L"Runner 405", L"006-A0001-00", {2, 50, 0, 0}, L"en"}}, unit, false},
        {"a program of another version", program,
         Creator_t{ApplicationSource_t{L"Planner", MakeApplicationPartNumber(7), {2, 4, 7, 4}, L"en"}}, false},
        {"a program in another language", program,
         Creator_t{ApplicationSource_t{L"Planner", MakeApplicationPartNumber(7), {2, 4, 7, 3}, L"de"}}, false},
        {"the same program", program, ApplicationCreator(MakeApplicationPartNumber(7)), true},
        {"unknown and unknown", Creator_t{}, Creator_t::Unknown(), true},
        {"unknown and a unit", Creator_t{}, unit, false},
    };
    for (const auto& [what, a, b, equal] : cases) {
        EXPECT_EQ(a == b, equal) << what;
        EXPECT_EQ(b == a, equal) << what;
    }
}

TEST(Creator, ANameOfAnyLengthFromAFileIsCutToWhatAListShows)
{
    const std::wstring huge(3'000'000, L'x');
    const DeviceSource_t device{ko2::Device_t{ko2::Token_t{huge}, 3'300'000'001u, 1'018, {2, 40}}};
    EXPECT_EQ(device.GetName(), std::wstring(1024, L'x'));
    ko2::Application_t program;
    program.name = ko2::Token_t{huge};
    program.partNumber = ko2::PartNumber_t{L"006-A0000-00"};
    EXPECT_EQ(ApplicationSource_t{program}.GetName(), std::wstring(1024, L'x'));
}

TEST(PartNumber, HasPrefixesThatNameApplicationsAndDevicesApart)
{
    EXPECT_EQ(ApplicationPartNumberPrefix.size(), 5U);
    EXPECT_EQ(ApplicationPartNumberPrefix.substr(3), L"-A");
    EXPECT_EQ(DevicePartNumberPrefix.substr(3), L"-B");
    // The value is found by its letter, so an A or B among the first three characters would be met
    // before the one after the dash.
    for (std::wstring_view prefix : {ApplicationPartNumberPrefix, DevicePartNumberPrefix})
        EXPECT_EQ(prefix.substr(0, 3).find_first_of(L"AB"), std::wstring_view::npos);
    EXPECT_EQ(ParsePartNumberValue(MakeApplicationPartNumber(42), true), std::uint16_t{42});
    EXPECT_EQ(ParsePartNumberValue(MakeDevicePartNumber(1234), false), std::uint16_t{1234});
}

TEST(PartNumber, TheValueIsTheNumberAfterItsLetterUpToTheNextDash)
{
    // Digits are read up to the first other character, so L"006-A12x4-00" gives 12. When the
    // wanted letter is missing, reading starts at the front: L"006-B0123-00" taken as an
    // application gives 6. No digits after the letter, or a number above 65'535, gives no value
    // instead of a wrapped one.
    const struct {
        const wchar_t* partNumber;
        bool isApplication;
        glo::Optional_t<std::uint16_t> value;
    } cases[] = {
        {L"006-A0123-00", true, 123},    {L"006-B0123-00", false, 123}, {L"006-B0123-00", true, 6},
        {L"006-A65535-00", true, 65535}, {L"006-A12x4-00", true, 12},   {L"006-A-00", true, {}},
        {L"006-A65536-00", true, {}},
    };
    for (const auto& each : cases)
        EXPECT_EQ(ParsePartNumberValue(each.partNumber, each.isApplication), each.value)
            << glo::ToUtf8(each.partNumber) << " " << each.isApplication;
}

} // namespace
} // namespace fdb
