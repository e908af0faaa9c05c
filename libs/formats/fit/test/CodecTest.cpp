/*
 * Tests the decoder, the CRC and the encoder against each other and against bytes written out by
 * hand. Most decoder tests build a file with FileBuilder_t, decode it and compare the messages
 * with expected ones; the helpers differ in whether they demand an intact file, ask only for the
 * error flag, or feed the bytes in pieces. The first decoder test pins the builder's own output to
 * literal bytes, which the tests that build their input this way rely on. The encoder tests do the
 * same for written files and then send the whole profile through both directions.
 */
#include "fit/codec/Decoder.h"
#include "fit/codec/Encoder.h"
#include "fit/codec/Format.h"
#include "fit/profile/Fields.h"
#include "fit/testing/FileBuilder.h"

#include <gmock/gmock.h>

#include <algorithm>
#include <array>
#include <numeric>
#include <random>
#include <span>

namespace fit {
namespace {

using testing::Bytes_t;
using ::testing::ElementsAre;
using testing::FileBuilder_t;
using enum testing::BaseType_t;

// A message number that the decoder has no layout for. It has to skip such messages, yet still
// read past their data and follow their timestamps.
constexpr testing::Message_t Unknown{99};
constexpr auto BigEndian = FileBuilder_t::ByteOrder_t::BigEndian;

// The expectation on the error flag is not fatal, so the messages come back even after a failure
// and the caller's own comparison is reported too.
std::vector<Message_t> DecodeIntact(const Bytes_t& bytes)
{
    bool hasErrors = false;
    auto messages = DecodeFile(bytes, hasErrors);
    EXPECT_FALSE(hasErrors);
    return messages;
}

bool HasErrors(const Bytes_t& bytes)
{
    bool hasErrors = false;
    DecodeFile(bytes, hasErrors);
    return hasErrors;
}

// The other fields keep what a new Message_t holds, so expected values need to name only these
// two.
Message_t Record(std::uint32_t timestamp, std::uint8_t heartRate)
{
    return Message_t{MessageNumber_t::Record}.Set(record::Timestamp, timestamp).Set(record::HeartRate, heartRate);
}

// The definition gets local type 0 and five data bytes per record, the timestamp and then the
// heart rate. Tests append to the returned builder and reuse that type with AddData(0, ...).
FileBuilder_t OneRecord()
{
    return FileBuilder_t{}.Add(testing::Message_t::Record,
                               {{testing::record::Timestamp, 1000}, {testing::record::HeartRate, 120}});
}

/// The messages that a decoder gives when the bytes arrive in pieces of `pieceSize`, and the status that ends them.
struct Outcome_t {
    std::vector<Message_t> messages;
    // Lets the loop in DecodeInPieces start, and is the result for empty input, where the loop
    // body does not run.
    DecodeStatus_t status = DecodeStatus_t::NeedMoreData;

    // Compares the messages and the final status, so two runs also differ when they stop for
    // different reasons.
    bool operator==(const Outcome_t&) const = default;
};

// Stops at the first status other than NeedMoreData, so pieces after the end of the file or after
// an error are not handed over.
Outcome_t DecodeInPieces(const Bytes_t& bytes, std::size_t pieceSize,
                         DecoderState_t::Framing_t framing = DecoderState_t::Framing_t::File)
{
    DecoderState_t decoder{framing};
    Outcome_t outcome;
    for (std::size_t start = 0; start < bytes.size() && outcome.status == DecodeStatus_t::NeedMoreData;
         start += pieceSize) {
        // The last piece may be shorter: 32 bytes in pieces of 3 end with one of 2.
        const glo::ByteView_t piece = std::span{bytes}.subspan(start, std::min(pieceSize, bytes.size() - start));
        // A call gives at most one message, so the same piece is passed again until the decoder
        // asks for more or ends. The message is collected before the next call moves the decoder
        // on.
        while ((outcome.status = decoder.DecodeBytes(piece)) == DecodeStatus_t::MessageReady)
            outcome.messages.emplace_back(decoder.GetDecodedMessageNumber(), decoder.GetDecodedMessageData());
    }
    return outcome;
}

/// A record that a piece holds whole is read in one step, any other a byte at a time: pieces of a byte leave the
/// step to records of one byte, and pieces of a few bytes mix the two ways.
void ExpectTheSameInAnyPieces(const Bytes_t& bytes, DecoderState_t::Framing_t framing = DecoderState_t::Framing_t::File)
{
    // The result for all bytes at once is the reference. The lower limit of one keeps the step
    // above zero for empty input.
    const Outcome_t whole = DecodeInPieces(bytes, std::max<std::size_t>(bytes.size(), 1), framing);
    // A failed ASSERT leaves only this function, and the calling test goes on. That is why callers
    // in loops add a SCOPED_TRACE that names the case.
    for (const std::size_t pieceSize : {1, 3, 40})
        ASSERT_EQ(DecodeInPieces(bytes, pieceSize, framing), whole) << "in pieces of " << pieceSize;
}

/// Has a long header, both byte orders, an unknown message, a record of 300 bytes and compressed timestamps.
Bytes_t MakeAwkwardFile()
{
    // Fields 90 and 91 take 255 + 40 = 295 bytes of filler. The big-endian timestamp 0x03E8, which
    // is 1000, and the heart rate 120 bring the record to 300.
    Bytes_t longRecord(295, 0x55);
    longRecord.insert(longRecord.end(), {0, 0, 0x03, 0xE8, 120});
    // A compressed header has only two bits for the local type, hence type 2 for those records.
    // Its five-bit offset replaces the low bits of the last time: 1000 is 992 + 8, so offset 10
    // gives 1002. Offset 3 is then below 10, which means that the count has wrapped, and gives
    // 1024 + 3 = 1027.
    return FileBuilder_t{}
        .SetHeaderSize(14)
        .Define(5, testing::Message_t::Record, {{90, 255, Byte}, {91, 40, Byte}, {253, 4, Uint32}, {3, 1, Uint8}},
                BigEndian)
        .Define(6, Unknown, {{0, 2, Uint16}})
        .Define(2, testing::Message_t::Record, {{3, 1, Uint8}})
        .AddData(5, longRecord)
        .AddData(6, {1, 2})
        .AddCompressed(2, 10, {121})
        .AddCompressed(2, 3, {122})
        .Build();
}

TEST(Decoder, ReadsARecordLaidOutByTheProtocol)
{
    // The header, a definition of the record message (global number 20) with its timestamp and heart rate, their
    // data, and the CRC, each byte as the protocol gives it.
    const Bytes_t bytes{0x0C, 0x10, 0x64, 0x00, 0x12, 0x00, 0x00, 0x00, 0x2E, 0x46, 0x49, 0x54, 0x40, 0x00, 0x00, 0x14,
                        0x00, 0x02, 0xFD, 0x04, 0x86, 0x03, 0x01, 0x02, 0x00, 0xE8, 0x03, 0x00, 0x00, 0x78, 0xDE, 0x42};
    // The header takes 12 bytes and counts 0x12 = 18 bytes of records: 12 for the definition and 6
    // for the data. With the CRC that makes 32.
    EXPECT_EQ(OneRecord().Build(), bytes) << "the fixture";
    EXPECT_THAT(DecodeIntact(bytes), ElementsAre(Record(1000, 120)));
}

TEST(Decoder, ReadsAnAwkwardFile)
{
    EXPECT_THAT(DecodeIntact(MakeAwkwardFile()), ElementsAre(Record(1000, 120), Record(1002, 121), Record(1027, 122)));
}

TEST(Decoder, NoticesEveryFlippedBitAndEveryCut)
{
    const Bytes_t intact = MakeAwkwardFile();
    // Bit 13, for example, is in byte 13 / 8 = 1 and has the mask 1 << 5. The flips reach the
    // header and the CRC as well as the records.
    for (std::size_t bit = 0; bit < 8 * intact.size(); ++bit) {
        Bytes_t flipped = intact;
        flipped[bit / 8] ^= 1 << bit % 8;
        EXPECT_TRUE(HasErrors(flipped)) << "bit " << bit;
    }
    for (std::size_t size = 1; size < intact.size(); ++size)
        EXPECT_TRUE(HasErrors({intact.begin(), intact.begin() + size})) << "size " << size;
    // No bytes at all count as no error, which is why the cuts above start at size 1.
    EXPECT_FALSE(HasErrors({}));
}

TEST(Decoder, KeepsTheMessagesBeforeAFault)
{
    // Local type 1 has no definition here, so the decoder can't know how long the record is.
    const Bytes_t undefinedType = OneRecord().AddData(1, {}).Build();
    // The definition asks for five data bytes and the records end after two.
    const Bytes_t endsInsideRecord = OneRecord().AddData(0, {1, 2}).Build();
    for (const Bytes_t& bytes : {undefinedType, endsInsideRecord}) {
        bool hasErrors = false;
        EXPECT_THAT(DecodeFile(bytes, hasErrors), ElementsAre(Record(1000, 120)));
        EXPECT_TRUE(hasErrors);
    }
}

TEST(Decoder, DefinitionsDoNotOutliveTheirFile)
{
    DecodeIntact(OneRecord().Build());
    // The five bytes would fit the definition of the file before. If that outlived its file, this
    // would decode as a record and no error would show.
    EXPECT_TRUE(HasErrors(FileBuilder_t{}.AddData(0, {1, 2, 3, 4, 5}).Build()));
}

TEST(Decoder, ChecksTheHeadersSizeAndVersion)
{
    EXPECT_TRUE(HasErrors(OneRecord().SetHeaderSize(7).Build()));
    // The plus turns the byte into an int; otherwise the stream would print it as a character.
    for (const std::uint8_t size : {8, 11})
        EXPECT_THAT(DecodeIntact(OneRecord().SetHeaderSize(size).Build()), ElementsAre(Record(1000, 120))) << +size;
    // The high four bits are the major version: 0x20 is version 2 and is refused, while 0x1F is
    // still version 1 with the highest minor number.
    EXPECT_TRUE(HasErrors(OneRecord().SetProtocolVersion(0x20).Build()));
    EXPECT_FALSE(HasErrors(OneRecord().SetProtocolVersion(0x1F).SetHeaderSize(255).Build()));
}

TEST(Decoder, IgnoresBytesAfterTheCrc)
{
    Bytes_t bytes = OneRecord().Build();
    bytes.resize(bytes.size() + 100, 0xFF);
    EXPECT_THAT(DecodeIntact(bytes), ElementsAre(Record(1000, 120)));
}

TEST(Decoder, TakesAFileInPieces)
{
    DecoderState_t decoder;
    int messages = 0;
    DecodeStatus_t status{};
    for (const std::uint8_t byte : MakeAwkwardFile()) {
        // The byte is offered again after each message, since completing a message does not mean
        // that the decoder is done with its input.
        while ((status = decoder.DecodeBytes({&byte, 1})) == DecodeStatus_t::MessageReady)
            ++messages;
    }
    EXPECT_EQ(messages, 3);
    // The status left by the last byte of the CRC; without that byte the decoder would still want
    // more data.
    EXPECT_EQ(status, DecodeStatus_t::Finished);
}

TEST(Decoder, GivesTheSameInPiecesOfAnySize)
{
    const Bytes_t awkward = MakeAwkwardFile();
    ExpectTheSameInAnyPieces(awkward);
    // These records have neither header nor CRC, so the framing has to say so.
    ExpectTheSameInAnyPieces(OneRecord().AddCompressed(0, 10, {0xE8, 0x03, 0, 0, 121}).GetRecords(),
                             DecoderState_t::Framing_t::RecordsOnly);
    // Whether a damaged file is refused is checked elsewhere. Here it matters that the damage
    // gives the same messages and the same final status in any pieces.
    for (std::size_t bit = 0; bit < 8 * awkward.size(); ++bit) {
        Bytes_t flipped = awkward;
        flipped[bit / 8] ^= 1 << bit % 8;
        SCOPED_TRACE(::testing::Message() << "bit " << bit);
        ExpectTheSameInAnyPieces(flipped);
    }
    for (std::size_t size = 1; size < awkward.size(); ++size) {
        SCOPED_TRACE(::testing::Message() << "size " << size);
        ExpectTheSameInAnyPieces({awkward.begin(), awkward.begin() + size});
    }

    // Fields laid out as the messages keep them, which a whole record copies together unless they need turning.
    std::vector<Message_t> everyMessage;
    // Runs on from one message to the next and wraps from 255 to 0, so neighbouring bytes differ
    // and a misplaced one shows.
    std::uint8_t next = 0;
    for (const MessageDefinition_t& definition : Profile) {
        for (std::uint8_t& byte : everyMessage.emplace_back(definition.number).data)
            byte = next++;
    }
    ExpectTheSameInAnyPieces(EncodeFile(everyMessage));
    Bytes_t record(30);
    std::iota(record.begin(), record.end(), std::uint8_t{1});
    Bytes_t timeless = record;
    std::fill_n(timeless.begin(), 4, 0xFF);
    ExpectTheSameInAnyPieces(FileBuilder_t{}
                                 .Define(0, testing::Message_t::Record,
                                         {{253, 4, Uint32},
                                          {0, 4, Sint32},
                                          {1, 4, Sint32},
                                          {5, 4, Uint32},
                                          {11, 4, Sint32},
                                          {8, 3, Byte},
                                          {3, 1, Uint8},
                                          {2, 2, Uint16}},
                                         BigEndian)
                                 .AddData(0, record)
                                 .AddData(0, timeless)
                                 .AddCompressed(0, 10, record)
                                 .Build());

    // A file whose header counts fewer bytes than its records take: the last record runs into what is then the CRC.
    for (std::uint8_t shortBy = 1; shortBy < 8; ++shortBy) {
        // The records take 18 + 6 = 24 bytes, so lowering the first byte of the count by up to 7
        // needs no borrow. A cut of 1 to 5 ends inside the last record, 6 drops it whole, and 7
        // takes the last byte of the record before it.
        Bytes_t cut = OneRecord().AddData(0, {0xE9, 0x03, 0, 0, 121}).Build();
        cut[file_header::DataSizeOffset] -= shortBy;
        SCOPED_TRACE(::testing::Message() << "short by " << int{shortBy});
        ExpectTheSameInAnyPieces(cut);
    }
}

TEST(Decoder, TakesEachDefinitionOfALocalTypeAsItIsGiven)
{
    // A writer that defines its one local type before every message: the same bytes again, another order of fields,
    // another byte order of the same bytes, another message, and the first again; and one too long to be kept, twice.
    const std::vector<FileBuilder_t::Column_t> timeFirst{{253, 4, Uint32}, {3, 1, Uint8}};
    const std::vector<FileBuilder_t::Column_t> heartRateFirst{{3, 1, Uint8}, {253, 4, Uint32}};
    const std::vector<FileBuilder_t::Column_t> product{{2, 2, Uint16}};
    // Seventy fields that the record layout lacks, then the heart rate: 71 fields of one byte
    // each, of which only the last is kept.
    std::vector<FileBuilder_t::Column_t> wide(70, {200, 1, Uint8});
    wide.push_back({3, 1, Uint8});
    Bytes_t wideData(71, 0);
    wideData.back() = 126;
    const Bytes_t bytes = FileBuilder_t{}
                              .Define(0, testing::Message_t::Record, timeFirst)
                              .AddData(0, {0xE8, 0x03, 0, 0, 120})
                              .Define(0, testing::Message_t::Record, timeFirst)
                              .AddData(0, {0xE9, 0x03, 0, 0, 121})
                              .Define(0, testing::Message_t::Record, heartRateFirst)
                              .AddData(0, {122, 0xEA, 0x03, 0, 0})
                              .Define(0, testing::Message_t::FileId, product)
                              .AddData(0, {0x34, 0x12})
                              .Define(0, testing::Message_t::FileId, product, BigEndian)
                              .AddData(0, {0x34, 0x12})
                              .Define(0, Unknown, timeFirst)
                              .AddData(0, {0xEC, 0x03, 0, 0, 124})
                              .Define(0, testing::Message_t::Record, timeFirst)
                              .AddData(0, {0xED, 0x03, 0, 0, 125})
                              .Define(0, testing::Message_t::Record, wide)
                              .AddData(0, wideData)
                              .Define(0, testing::Message_t::Record, wide)
                              .AddCompressed(0, 0x10, wideData)
                              .Build();
    // The wide one has no time of its own; the compressed record counts on from the time of the skipped message.
    const std::uint32_t noTime = 0xFFFFFFFF;
    // The same two bytes, 0x34 and 0x12, give 0x1234 in little-endian order and 0x3412 in
    // big-endian order. A definition that differs only in its byte order must therefore not pass
    // for the one before it.
    const auto withProduct = [](std::uint16_t value) {
        return Message_t{MessageNumber_t::FileId}.Set(file_id::Product, value);
    };
    // The message with time 1004 is skipped and the next record sets 1005, which is 992 + 13.
    // Offset 0x10 is 16, not below 13, so the last record gets 992 + 16 = 1008.
    EXPECT_THAT(DecodeIntact(bytes),
                ElementsAre(Record(1000, 120), Record(1001, 121), Record(1002, 122), withProduct(0x1234),
                            withProduct(0x3412), Record(1005, 125), Record(noTime, 126), Record(1008, 126)));
    ExpectTheSameInAnyPieces(bytes);
}

TEST(Decoder, RecordsWithoutHeaderNeverFinish)
{
    const Bytes_t records = OneRecord().AddCompressed(0, 10, {0xE8, 0x03, 0, 0, 121}).GetRecords();
    DecoderState_t decoder{DecoderState_t::Framing_t::RecordsOnly};
    std::vector<Message_t> messages;
    DecodeStatus_t status{};
    while ((status = decoder.DecodeBytes(records)) == DecodeStatus_t::MessageReady)
        messages.emplace_back(decoder.GetDecodedMessageNumber(), decoder.GetDecodedMessageData());
    // Without a header there is no size to count down, so the decoder can only ask for more.
    EXPECT_EQ(status, DecodeStatus_t::NeedMoreData);
    // The compressed record has a timestamp field of its own. Its value, 1000, wins over the 1002
    // that the offset in the header would give.
    EXPECT_THAT(messages, ElementsAre(Record(1000, 120), Record(1000, 121)));
}

TEST(Decoder, FollowsTheTimeOfMessagesThatItSkips)
{
    // The first skipped message sets the time to 1000. The second holds the invalid timestamp,
    // which must not replace it, so offset 10 still leads to 1002.
    const Bytes_t bytes = FileBuilder_t{}
                              .Define(1, Unknown, {{0, 1, Uint8}, {253, 4, Uint32}}, BigEndian)
                              .Define(2, testing::Message_t::Record, {{3, 1, Uint8}})
                              .AddData(1, {7, 0, 0, 0x03, 0xE8})
                              .AddData(1, {7, 0xFF, 0xFF, 0xFF, 0xFF})
                              .AddCompressed(2, 10, {121})
                              .Build();
    EXPECT_THAT(DecodeIntact(bytes), ElementsAre(Record(1002, 121)));
}

TEST(Decoder, FitsFieldsOfAnySizeIntoTheLayout)
{
    // Field 1 has no bytes and stays unset. Field 3 has two bytes where the layout has four, and
    // is widened to 0x1234. Field 2 brings two elements where the layout has one: the first,
    // 0x0201, is kept and the bytes 3 and 4 are passed over. The last byte, 5, is the file type.
    const Bytes_t bytes =
        FileBuilder_t{}
            .Define(0, testing::Message_t::FileId, {{1, 0, Uint16}, {3, 2, Uint16z}, {2, 4, Uint16}, {0, 1, Enum}})
            .AddData(0, {0x34, 0x12, 1, 2, 3, 4, 5})
            .Build();
    EXPECT_THAT(DecodeIntact(bytes), ElementsAre(Message_t{MessageNumber_t::FileId}
                                                     .Set(file_id::SerialNumber, 0x1234)
                                                     .Set(file_id::Product, 0x0201)
                                                     .Set(file_id::Type, FileType_t::Workout)));
}

TEST(Decoder, ReversesEachElementOfABigEndianArray)
{
    const Bytes_t bytes = FileBuilder_t{}
                              .Define(0, testing::Message_t::DeviceSettings, {{2, 8, Uint32}}, BigEndian)
                              .AddData(0, {1, 2, 3, 4, 5, 6, 7, 8})
                              .Build();
    const MessageBytes_t data = DecodeIntact(bytes).at(0).data;
    // Field 2 follows the four bytes of field 1, so it starts at offset 4 and its two elements end
    // before 12. Each is turned by itself; turning all eight bytes at once would also swap the
    // elements.
    EXPECT_EQ(Bytes_t(data.begin() + 4, data.begin() + 12), (Bytes_t{4, 3, 2, 1, 8, 7, 6, 5}));
}

TEST(Decoder, SurvivesRandomDefinitions)
{
    // The fixed seed makes the engine give the same numbers in every run, so a failure can be
    // repeated.
    std::mt19937 random{1};
    const auto below = [&](unsigned limit) { return static_cast<std::uint8_t>(random() % limit); };
    for (int round = 0; round < 300; ++round) {
        // At most 255 columns, because a definition counts its fields in one byte.
        std::vector<FileBuilder_t::Column_t> columns(below(256));
        std::size_t recordSize = 0;
        for (auto& column : columns) {
            // About one column in eight is a timestamp. Sizes go from 0 to 19 and need not be
            // multiples of the element size, and the base type may be any byte, known or not.
            column = {below(8) == 0 ? testing::TimestampNumber : below(30), below(20), testing::BaseType_t{below(256)}};
            recordSize += column.size;
        }
        const Bytes_t data(recordSize, below(256));
        FileBuilder_t file = OneRecord();
        file.Define(1, testing::Message_t{below(40)}, columns, FileBuilder_t::ByteOrder_t{below(2)});
        const Bytes_t bytes = file.AddData(1, data).AddCompressed(1, 9, data).Build();
        // However odd the definition, the records have the lengths it states, so no error may be
        // reported and a decoded message still has the size that the profile gives it.
        for (const Message_t& message : DecodeIntact(bytes))
            EXPECT_EQ(message.data.size(), GetMessageSize(message.number));
        ExpectTheSameInAnyPieces(bytes);
    }
}

TEST(Crc, ARunOfBytesGivesWhatTheyGiveOneAtATime)
{
    const std::array<std::uint8_t, 9> digits{'1', '2', '3', '4', '5', '6', '7', '8', '9'};
    // The well-known check value of this CRC for the digits 1 to 9, starting from zero.
    EXPECT_EQ(Crc16(digits), 0xBB3D);

    std::mt19937 random{7};
    Bytes_t bytes(40);
    for (std::uint8_t& byte : bytes)
        byte = static_cast<std::uint8_t>(random());
    for (std::size_t size = 0; size <= bytes.size(); ++size) {
        const auto run = std::span{bytes}.first(size);
        // Starts from a value other than zero, as when a run continues a CRC already begun. For
        // size 0 the loop leaves it unchanged, and so must the run.
        std::uint16_t oneByOne = 0x1D0F;
        for (const std::uint8_t byte : run)
            oneByOne = Crc16(oneByOne, byte);
        EXPECT_EQ(Crc16(0x1D0F, run), oneByOne) << size << " bytes";
    }
}

TEST(Encoder, FileWithoutMessagesIsAHeaderAndItsCrc)
{
    const Bytes_t bytes = EncodeFile({});
    EXPECT_EQ(bytes, (Bytes_t{0x0C, 0x10, 0x66, 0, 0, 0, 0, 0, 0x2E, 0x46, 0x49, 0x54, 0x79, 0xE3}));
    // A file with a header but no records is an error to the decoder, unlike input without any
    // bytes.
    EXPECT_TRUE(HasErrors(bytes));
}

TEST(Encoder, DefinesARunOfEqualMessagesOnce)
{
    // A header byte and the 11 bytes of the definition: number 49, then two fields with number,
    // size and base type each.
    EXPECT_EQ(MakeDefinitionRecord(MessageNumber_t::FileCreator), (Bytes_t{0x40, 0, 0, 49, 0, 2, 0, 2, 0x84, 1, 1, 2}));
    // The file header takes 12 bytes, the one definition 1 + 32 = 33, each record 1 + 37 = 38 and
    // the CRC 2. A definition before each message would add 66 more.
    EXPECT_EQ(EncodeFile(std::vector(3, Message_t{MessageNumber_t::WorkoutStep})).size(), 12U + 33 + 3 * 38 + 2);
}

TEST(Encoder, EveryMessageOfTheProfileComesBack)
{
    std::vector<Message_t> messages;
    std::uint8_t next = 0;
    for (const MessageDefinition_t& definition : Profile) {
        for (std::uint8_t& byte : messages.emplace_back(definition.number).data)
            byte = next++;
    }
    // The counted bytes are not sensible values, and some fields hold their invalid value by
    // chance; all of them have to come back unchanged and in the same order.
    EXPECT_EQ(DecodeIntact(EncodeFile(messages)), messages);
}

} // namespace
} // namespace fit
