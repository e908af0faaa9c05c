#include "mdb/Coded.h"
#include "mdb/Extended.h"
#include "mdb/Labels.h"
#include "mdb/Layout.h"
#include "mdb/Places.h"

#include "TileParts.h"

#include "mdb/testing/Tile.h"
#include "mpl/MapsDatabase.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <tuple>
#include <vector>

namespace {

using Bytes_t = std::vector<std::uint8_t>;
using mdb::testing::WithRoom;

/// Codes A 0, B 10, C 110, D 111 (left-justified to three bits: 0, 4, 6, 7) with `symbols` as their values.
/// With `lookup`, one lookup bit: 0 is A directly, 1 narrows the search to entries 1 and 2.
Bytes_t Table(std::uint8_t symbolBits, const Bytes_t& symbols, bool lookup = false, bool packed = false,
              bool wideCount = false)
{
    Bytes_t body = {static_cast<std::uint8_t>((lookup ? 1 : 0) | (packed ? 0x10 : 0)), 3, 3, symbolBits};
    body.push_back(0x01); // the width number: one byte, so base indexes are one byte wide
    for (const Bytes_t& entry : {Bytes_t{0x00, 1, 0}, Bytes_t{0x04, 2, 1}, Bytes_t{0x06, 3, 2}})
        body.insert(body.end(), entry.begin(), entry.end());
    const std::uint8_t symbolBytes = static_cast<std::uint8_t>((symbolBits + 7) / 8);
    if (lookup) {
        body.push_back(0x03); // a direct hit of length 1
        body.insert(body.end(), symbols.begin(), symbols.begin() + symbolBytes);
        body.push_back(0x02); // search from entry 1 ...
        body.push_back(0x02); // ... to entry 2
        body.insert(body.end(), symbolBytes - 1, 0);
    }
    body.insert(body.end(), symbols.begin(), symbols.end());
    Bytes_t table;
    if (wideCount) {
        const std::uint32_t count = static_cast<std::uint32_t>(body.size()) << 3;
        table = {static_cast<std::uint8_t>(count), static_cast<std::uint8_t>(count >> 8),
                 static_cast<std::uint8_t>(count >> 16), static_cast<std::uint8_t>(count >> 24)};
    } else {
        table = {static_cast<std::uint8_t>(body.size() << 1 | 1)};
    }
    table.insert(table.end(), body.begin(), body.end());
    return table;
}

std::string Decode(const Bytes_t& table, const Bytes_t& input, std::int32_t length)
{
    MDB_code_table_type parsed;
    EXPECT_EQ(MDB_parse_code_table(table.data(), static_cast<std::uint32_t>(table.size()), &parsed), MDB_ok);
    std::string out(64, '\0');
    const auto n = MDB_decode_code_text(reinterpret_cast<std::uint8_t*>(out.data()), length, &parsed, input.data(),
                                        static_cast<std::uint32_t>(input.size()), nullptr, nullptr, nullptr);
    out.resize(n);
    return out;
}

const Bytes_t Letters = {'A', 'B', 'C', 'D'};
// C 110, A 0, B 10, D 111, then seven zero bits.
const Bytes_t Cabd = {0xCB, 0x80};

TEST(PrefixCodes, DecodeBySearchOrThroughTheLookupTable)
{
    for (const bool lookup : {false, true})
        for (const bool wideCount : {false, true}) {
            const auto table = Table(8, Letters, lookup, false, wideCount);
            EXPECT_EQ(Decode(table, Cabd, 4), "CABD");
            // Text mode without a zero symbol ends with the buffer, or with the input's real bits.
            EXPECT_EQ(Decode(table, Cabd, -6), "CABDAA");
            EXPECT_EQ(Decode(table, Cabd, -20), "CABDAAAAAAA");
        }
}

TEST(PrefixCodes, TextModeStopsAfterTheFirstZero)
{
    const auto table = Table(8, {'A', 0, 'C', 'D'});
    const auto text = Decode(table, Cabd, -20);
    EXPECT_EQ(text, std::string("CA\0", 3));
}

TEST(PrefixCodes, BitPackedSymbolsStraddleBytes)
{
    // Five-bit symbols 3, 17, 30, 9, least significant bit first: 17 spans the first two bytes.
    const std::uint64_t packed = 3 | 17u << 5 | 30u << 10 | 9u << 15;
    const Bytes_t symbols = {static_cast<std::uint8_t>(packed), static_cast<std::uint8_t>(packed >> 8),
                             static_cast<std::uint8_t>(packed >> 16)};
    const auto table = Table(5, symbols, false, true);
    MDB_code_table_type parsed;
    ASSERT_EQ(MDB_parse_code_table(table.data(), static_cast<std::uint32_t>(table.size()), &parsed), MDB_ok);
    const std::pair<std::uint32_t, std::uint32_t> cases[] = {
        {0x00000000, 3}, {0x80000000, 17}, {0xC0000000, 30}, {0xE0000000, 9}};
    for (const auto& [window, expected] : cases) {
        std::uint32_t symbol = 0;
        std::uint8_t length = 0;
        ASSERT_EQ(MDB_decode_code_symbol(&parsed, window, &symbol, &length), MDB_ok);
        EXPECT_EQ(symbol, expected);
    }
    // Eight five-bit symbols make five bytes.
    std::uint8_t out[8] = {};
    const Bytes_t input = {0x00};
    EXPECT_EQ(MDB_decode_code_text(out, 5, &parsed, input.data(), 1, nullptr, nullptr, nullptr), 5u);
}

TEST(PrefixCodes, InputInTwoBlocksGivesTheSameText)
{
    const auto table = Table(8, Letters, true);
    MDB_code_table_type parsed;
    ASSERT_EQ(MDB_parse_code_table(table.data(), static_cast<std::uint32_t>(table.size()), &parsed), MDB_ok);
    // D B C A D: 111 10 110 0 111 and padding.
    const Bytes_t joined = {0xF6, 0x70};
    std::uint8_t whole[5] = {};
    ASSERT_EQ(MDB_decode_code_text(whole, 5, &parsed, joined.data(), 2, nullptr, nullptr, nullptr), 5u);
    std::uint32_t window = 0, bits = 0, consumed = 0;
    std::uint8_t first[8] = {};
    const auto n = MDB_decode_code_text(first, 5, &parsed, joined.data(), 1, &window, &bits, &consumed);
    EXPECT_EQ(n, 3u); // D, B and C; A's bit waits with the next block
    EXPECT_EQ(consumed, 8u);
    EXPECT_EQ(bits, 0u);
    const auto m = MDB_decode_code_text(first + n, 2, &parsed, joined.data() + 1, 1, &window, &bits, nullptr);
    EXPECT_EQ(m, 2u);
    EXPECT_EQ(std::string(first, first + 5), std::string(whole, whole + 5));
    EXPECT_EQ(std::string(first, first + 5), "DBCAD");
}

TEST(PrefixCodes, ALookupTableThatHitsEveryCodeNeedsNoSearchEntries)
{
    // One lookup bit, codes of one bit, no search entries: 0 is A and 1 is B, both direct hits.
    const Bytes_t body = {0x01, 1, 0, 8, 0x01, 0x03, 'A', 0x03, 'B'};
    Bytes_t table = {static_cast<std::uint8_t>(body.size() << 1 | 1)};
    table.insert(table.end(), body.begin(), body.end());
    EXPECT_EQ(Decode(table, {0x5A}, 8), "ABABBABA");
    // Without the lookup table such a table has nothing to decode with.
    table[1] = 0x00;
    MDB_code_table_type parsed;
    EXPECT_EQ(MDB_parse_code_table(table.data(), static_cast<std::uint32_t>(table.size()), &parsed), MDB_error);
}

TEST(PrefixCodes, DamagedTablesAreRefused)
{
    auto table = Table(8, Letters);
    MDB_code_table_type parsed;
    EXPECT_EQ(MDB_parse_code_table(table.data(), 6, &parsed), MDB_error); // cut inside the search table
    table[2] = 0;                                                         // a longest code of 0 bits
    EXPECT_EQ(MDB_parse_code_table(table.data(), static_cast<std::uint32_t>(table.size()), &parsed), MDB_error);
    // A code that names a symbol beyond the table.
    auto shortSymbols = Table(8, {'A', 'B'});
    ASSERT_EQ(MDB_parse_code_table(shortSymbols.data(), static_cast<std::uint32_t>(shortSymbols.size()), &parsed),
              MDB_ok);
    std::uint32_t symbol = 0;
    std::uint8_t length = 0;
    EXPECT_EQ(MDB_decode_code_symbol(&parsed, 0xE0000000, &symbol, &length), MDB_error);
}

/// A tile whose RGN subfile ends in a table store of `records`; with `coded`, its labels are prefix-coded
/// (coding 11) and `coded` is appended to its label section as the label at `label`.
struct Store_t {
    explicit Store_t(const std::vector<Bytes_t>& records, const Bytes_t& coded = {}, std::uint8_t coding = 0,
                     const Bytes_t& stream = {})
    {
        mapfixture::Tile_t tile;
        auto written = mapfixture::WriteTile(tile);
        if (!coded.empty()) {
            auto& lbl = written.files["12345678.LBL"];
            const auto dataOffset = static_cast<std::uint8_t>(lbl[21]) | static_cast<std::uint8_t>(lbl[22]) << 8;
            auto dataLength = static_cast<std::uint32_t>(static_cast<std::uint8_t>(lbl[25]) |
                                                         static_cast<std::uint8_t>(lbl[26]) << 8);
            label = dataLength;
            lbl.insert(static_cast<std::size_t>(dataOffset) + dataLength, std::string(coded.begin(), coded.end()));
            dataLength += static_cast<std::uint32_t>(coded.size());
            lbl[25] = static_cast<char>(dataLength);
            lbl[26] = static_cast<char>(dataLength >> 8);
            lbl[30] = 11;
        }
        auto& rgn = written.files["12345678.RGN"];
        std::string store;
        for (const auto& record : records)
            store.append(record.begin(), record.end());
        mdb::testing::AppendTableStore(rgn, store);
        rgn[122] = static_cast<char>(coding);
        streamAt = static_cast<std::uint32_t>(rgn.size());
        rgn.append(stream.begin(), stream.end());
        for (const auto& [name, bytes] : written.files)
            database.Add(name, bytes);
        status = MDB_open_map(&w, "12345678", nullptr, &database);
    }
    mpl::MemoryMapsDatabase_t database{false, 16};
    MDB_work_area_tag_type w;
    MDB_status_type status = MDB_error;
    std::uint32_t label = 0;
    std::uint32_t streamAt = 0;
};

TEST(TableStore, FirstFourRecordsAreKeptAndLaterOnesReadEachTime)
{
    std::vector<Bytes_t> records;
    for (std::uint8_t i = 0; i < 6; ++i)
        records.push_back(i == 5 ? Table(8, Letters) : Bytes_t{static_cast<std::uint8_t>(2 << 1 | 1), i, i});
    Store_t store(records);
    ASSERT_EQ(store.status, MDB_ok);
    std::uint32_t start = 0, size = 0;
    ASSERT_EQ(MDB_locate_table_record(&store.w, 2, &start, &size), MDB_ok);
    EXPECT_EQ(size, 3u);
    EXPECT_EQ(MDB_locate_table_record(&store.w, 6, &start, &size), MDB_not_found);
    // Asked in any order, each record lies where the one before it ends.
    const std::uint32_t first = store.w.region.words[0];
    for (const std::uint32_t number : {4u, 0u, 3u, 1u}) {
        ASSERT_EQ(MDB_locate_table_record(&store.w, number, &start, &size), MDB_ok) << number;
        EXPECT_EQ(start, first + 3 * number) << number;
        EXPECT_EQ(size, 3u) << number;
    }
    // A store that starts one record later numbers its records from there.
    store.w.region.words[0] += 3;
    store.w.region.words[1] -= 3;
    ASSERT_EQ(MDB_locate_table_record(&store.w, 0, &start, &size), MDB_ok);
    EXPECT_EQ(start, first + 3);
    EXPECT_EQ(MDB_locate_table_record(&store.w, 5, &start, &size), MDB_not_found);
    store.w.region.words[0] -= 3;
    store.w.region.words[1] += 3;

    bool cached = false;
    const std::vector<std::uint8_t>* bytes = nullptr;
    std::vector<std::uint8_t> buffer;
    ASSERT_EQ(MDB_get_table_record(&store.w, 3, &cached, &bytes, &buffer), MDB_ok);
    EXPECT_TRUE(cached);
    EXPECT_EQ(*bytes, (Bytes_t{5, 3, 3}));
    const auto* kept = bytes;
    ASSERT_EQ(MDB_get_table_record(&store.w, 3, &cached, &bytes, &buffer), MDB_ok);
    EXPECT_EQ(bytes, kept);
    ASSERT_EQ(MDB_get_table_record(&store.w, 4, &cached, &bytes, &buffer), MDB_ok);
    EXPECT_FALSE(cached);
    EXPECT_EQ(bytes, &buffer);

    MDB_code_table_type table;
    ASSERT_EQ(MDB_load_code_table(&store.w, 5, &table), MDB_ok);
    EXPECT_FALSE(table.cached);
    std::uint32_t symbol = 0;
    std::uint8_t length = 0;
    ASSERT_EQ(MDB_decode_code_symbol(&table, 0xC0000000, &symbol, &length), MDB_ok);
    EXPECT_EQ(symbol, std::uint32_t{'C'});
    EXPECT_EQ(length, 3);

    // Closing the map frees the records it kept, so that none outlives its file.
    MDB_close_map(&store.w);
    for (int i = 0; i < 4; ++i) {
        EXPECT_TRUE(store.w.region.tables[i].empty()) << i;
        EXPECT_FALSE(store.w.region.tableLoading[i]) << i;
    }
}

TEST(CodedLabels, ALabelOfTheLongestCodesIsReadWhole)
{
    // Codes of 32 bits: A is 32 zero bits, B 31 zeros and a one, and a leading one the zero symbol. A label of
    // 151 A's, the longest a label holds, takes 604 bytes.
    Bytes_t body = {0, 32, 3, 8, 0x01};
    for (const auto& [code, length, base] :
         {std::tuple{0x00000000u, 32, 0}, std::tuple{0x00000001u, 32, 1}, std::tuple{0x80000000u, 1, 2}}) {
        for (int i = 0; i < 4; ++i)
            body.push_back(static_cast<std::uint8_t>(code >> (8 * i)));
        body.push_back(static_cast<std::uint8_t>(length));
        body.push_back(static_cast<std::uint8_t>(base));
    }
    body.insert(body.end(), {'A', 'B', 0});
    Bytes_t table = {static_cast<std::uint8_t>(body.size() << 1 | 1)};
    table.insert(table.end(), body.begin(), body.end());
    Bytes_t coded(151 * 4, 0);
    coded.push_back(0x80);
    Store_t store({table}, coded);
    ASSERT_EQ(store.status, MDB_ok);
    char text[200] = {};
    ASSERT_EQ(MDB_read_label(&store.w, store.label, text, sizeof text, MDB_label_narrow, nullptr), MDB_ok);
    EXPECT_EQ(std::string(text), std::string(151, 'A'));
}

TEST(CodedLabels, DecodeWithTheFirstCodeTable)
{
    // C 110, A 0, then B 10, the zero symbol of this table.
    Store_t store({Table(8, {'A', 0, 'C', 'D'})}, {0xC8});
    ASSERT_EQ(store.status, MDB_ok);
    char text[16] = {};
    std::uint32_t end = 0;
    ASSERT_EQ(MDB_read_label(&store.w, store.label, text, sizeof text, 0, &end), MDB_ok);
    EXPECT_STREQ(text, "CA");
    // A dictionary whose only entry is that of byte 0 names no word of the text. It is read once and kept with
    // the open map: moved out of the file afterwards, it still gives the same text, until the map is closed.
    auto& dictionary = store.w.label.later[mdb::layout::DictionarySection];
    dictionary.offset = 0;
    dictionary.length = 1;
    dictionary.recordSize = 1;
    ASSERT_EQ(MDB_read_label(&store.w, store.label, text, sizeof text, 0, nullptr), MDB_ok);
    EXPECT_STREQ(text, "CA");
    dictionary.offset = 0x7FFFFF00;
    ASSERT_EQ(MDB_read_label(&store.w, store.label, text, sizeof text, 0, nullptr), MDB_ok);
    EXPECT_STREQ(text, "CA");
    MDB_close_map(&store.w);
    EXPECT_TRUE(store.w.label.dictionary.empty());
    EXPECT_FALSE(store.w.label.dictionaryRead);
    // Without a table store there is no code table to decode with.
    Store_t bare({}, {0xC8});
    ASSERT_EQ(bare.status, MDB_ok);
    EXPECT_NE(MDB_read_label(&bare.w, bare.label, text, sizeof text, 0, nullptr), MDB_ok);
}

TEST(CodedLabels, ABufferThatFillsEndsTheDecodingAndTheLabelThere)
{
    // CCCCCC and the zero symbol: 110 six times, then 10, in 20 bits.
    Store_t store({Table(8, {'A', 0, 'C', 'D'})}, {0xDB, 0x6D, 0xA0});
    ASSERT_EQ(store.status, MDB_ok);
    char text[16] = {};
    std::uint32_t whole = 0;
    ASSERT_EQ(MDB_read_label(&store.w, store.label, text, sizeof text, MDB_label_narrow, &whole), MDB_ok);
    EXPECT_STREQ(text, "CCCCCC");
    // As with the other codings, a buffer that holds fewer characters stops the decoding: three symbols of three
    // bits are decoded, two of them kept, and the end lies after the second byte rather than after the third.
    for (const auto& [size, expected, bytes] : {std::tuple{3u, "CC", 2u}, std::tuple{7u, "CCCCCC", 3u},
                                                std::tuple{1u, "", 1u}, std::tuple{6u, "CCCCC", 3u}}) {
        std::uint32_t end = 0;
        ASSERT_EQ(MDB_read_label(&store.w, store.label, text, size, MDB_label_narrow, &end), MDB_ok) << size;
        EXPECT_STREQ(text, expected) << size;
        EXPECT_EQ(end, whole - 3 + bytes) << size;
    }
}

/// Codes 0, 10, 110, 111 for the values 0 to 3, in a map whose geometry is coded, and the stream after the store.
Store_t GeometryStore(const Bytes_t& stream)
{
    return Store_t({Table(8, {0, 1, 2, 3})}, {}, 1 << 1, stream);
}

/// A line read into at most eight points, of which the first `count` stand at (0x100000, 0x200000) before.
struct CodedLine_t {
    explicit CodedLine_t(std::uint32_t count = 1) : points(8)
    {
        std::fill_n(points.begin(), count, scposn_type{0x100000, 0x200000});
        line.points = points.data();
        line.capacity = 8;
        line.count = count;
    }
    CodedLine_t(const CodedLine_t&) = delete;
    CodedLine_t& operator=(const CodedLine_t&) = delete;

    std::vector<scposn_type> points;
    MDB_feature_type line;
};

TEST(CodedGeometry, DeltasWithCommonSignsFromTheFirstPoint)
{
    // Codes 0, 10, 110, 111 for the values 0 to 3. Sign head 1011: longitudes common and positive, latitudes common
    // and negative; no values; then (1, 2), (3, 0) and (0, 0), which ends a line of three points.
    const Bytes_t stream = {0xB5, 0xB8};
    Store_t store = GeometryStore(stream);
    ASSERT_EQ(store.status, MDB_ok);
    CodedLine_t coded;
    const auto& points = coded.points;
    auto& line = coded.line;
    ASSERT_EQ(MDB_read_coded_line(&store.w, store.streamAt, 24, 0, 2, &line, MDB_all_points, false, nullptr), MDB_ok);
    ASSERT_EQ(line.count, 3u);
    EXPECT_EQ(points[1].lat, 0x100000 - (2 << 8));
    EXPECT_EQ(points[1].lon, 0x200000 + (1 << 8));
    EXPECT_EQ(points[2].lat, 0x100000 - (2 << 8));
    EXPECT_EQ(points[2].lon, 0x200000 + (4 << 8));
    EXPECT_EQ(line.bounds.south, points[1].lat);
    EXPECT_EQ(line.bounds.east, points[2].lon);
    // Cut inside the first latitude delta: the line keeps its first point.
    line.count = 1;
    EXPECT_EQ(MDB_read_coded_line(&store.w, store.streamAt, 24, 0, 1, &line, MDB_all_points, false, nullptr),
              MDB_error);
    EXPECT_EQ(line.count, 1u);
    // No level bits and no extra bits leave no bit of a coordinate to step in: only a damaged header gives them.
    line.count = 1;
    EXPECT_EQ(MDB_read_coded_line(&store.w, store.streamAt, 0, 0, 2, &line, MDB_all_points, false, nullptr), MDB_error);
    EXPECT_EQ(line.count, 1u);
    // Without a table field the map has no coded geometry.
    Store_t plain({Table(8, {0, 1, 2, 3})}, {}, 0, stream);
    line.count = 1;
    EXPECT_EQ(MDB_read_coded_line(&plain.w, plain.streamAt, 24, 0, 2, &line, MDB_all_points, false, nullptr),
              MDB_error);
}

TEST(CodedGeometry, SignHeadsRefinementsValuesAndContinuations)
{
    // Codes 0, 10, 110, 111 for the values 0 to 3; every line starts at (0x100000, 0x200000).
    struct Case_t {
        const char* what;
        Bytes_t stream;
        std::uint8_t extraBits;
        std::uint32_t wanted;
        MDB_status_type status;
        std::vector<std::pair<std::int32_t, std::int32_t>> points; ///< latitude, longitude offsets from the start
    };
    const std::vector<Case_t> cases = {
        // Head 0, 1, 1: longitudes carry their signs, latitudes share a negative one; the head's last bit says
        // that there are no values. Then (-2, -1) and the zero pair that ends the line.
        {"per-delta signs", {0x6D, 0x80}, 0, MDB_all_points, MDB_ok, {{0, 0}, {-1 << 8, -2 << 8}}},
        // Head 1, 0, 0 and no values; with four extra bits the first point gains 3 and 1 in them, and nothing
        // further is read when one point is wanted.
        {"first point refined", {0x8F, 0x00}, 4, 1, MDB_ok, {{1 << 4, 3 << 4}}},
        // Common positive signs; values of two bits, kept: 3 on the first point and 1 on the next, (1, 0).
        {"kept values", {0xAA, 0x3C, 0x40}, 0, MDB_all_points | MDB_keep_extra_bit, MDB_ok, {{3, 0}, {1, 1 << 8}}},
        // Values of five bits while four extra bits leave only four free: the value is kept, then refused.
        {"value too wide", {0xAA, 0x87, 0xC0}, 4, MDB_all_points | MDB_keep_extra_bit, MDB_error, {{31, 0}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Store_t store = GeometryStore(c.stream);
        ASSERT_EQ(store.status, MDB_ok);
        CodedLine_t coded;
        const auto& points = coded.points;
        auto& line = coded.line;
        EXPECT_EQ(MDB_read_coded_line(&store.w, store.streamAt, 24, c.extraBits,
                                      static_cast<std::uint32_t>(c.stream.size()), &line, c.wanted, false, nullptr),
                  c.status);
        std::vector<std::pair<std::int32_t, std::int32_t>> read;
        for (std::uint32_t i = 0; i < line.count; ++i)
            read.emplace_back(points[i].lat - 0x100000, points[i].lon - 0x200000);
        EXPECT_EQ(read, c.points);
    }

    // A continuation keeps the head of the call before and appends a zero pair to a line of two points; the
    // second zero pair then ends it.
    Store_t store = GeometryStore({0x00});
    ASSERT_EQ(store.status, MDB_ok);
    CodedLine_t coded{2};
    auto& line = coded.line;
    MDB_coded_line_state_type head;
    head.lonSign = head.latSign = 1;
    ASSERT_EQ(MDB_read_coded_line(&store.w, store.streamAt, 24, 0, 1, &line, MDB_all_points, true, &head), MDB_ok);
    EXPECT_EQ(line.count, 3u);
}

TEST(CodedGeometry, AStreamOfMoreThan64KiBIsReadToItsLastWantedPoint)
{
    // Signs with every delta, and 8-bit values behind a presence bit: 17 bits a point, so that the most points a
    // reader can want take some 68 KiB of stream.
    std::vector<bool> bits;
    const auto put = [&](std::uint32_t value, std::uint32_t n) {
        for (std::uint32_t i = n; i-- > 0;)
            bits.push_back((value >> i) & 1);
    };
    put(0, 2); // longitude and latitude signs with each delta
    put(1, 1); // values
    put(1, 1); // behind a presence bit
    put(1, 1); // of a width given here:
    put(0, 1); // not coded, but
    put(7, 3); // 8 bits
    put(1, 1);
    put(0xA5, 8);
    constexpr std::uint32_t Wanted = MDB_all_points;
    for (std::uint32_t i = 1; i < Wanted; ++i) {
        put(7, 3); // D: 3
        put(0, 1); // positive
        put(7, 3);
        put(1, 1); // negative
        put(1, 1);
        put(i & 0xFF, 8);
    }
    Bytes_t stream((bits.size() + 7) / 8);
    for (std::size_t i = 0; i < bits.size(); ++i)
        if (bits[i])
            stream[i / 8] |= static_cast<std::uint8_t>(0x80 >> (i % 8));
    ASSERT_GT(stream.size(), 0x10000u);
    Store_t store = GeometryStore(stream);
    ASSERT_EQ(store.status, MDB_ok);
    std::vector<scposn_type> points(Wanted, scposn_type{0x100000, 0x200000});
    MDB_feature_type line;
    line.points = points.data();
    line.capacity = Wanted;
    line.count = 1;
    ASSERT_EQ(MDB_read_coded_line(&store.w, store.streamAt, 24, 0, static_cast<std::uint32_t>(stream.size()), &line,
                                  Wanted, false, nullptr),
              MDB_ok);
    ASSERT_EQ(line.count, Wanted);
    EXPECT_EQ(points[Wanted - 1].lon, 0x200000 + static_cast<std::int32_t>((Wanted - 1) * 3) * 256);
    EXPECT_EQ(points[Wanted - 1].lat, 0x100000 - static_cast<std::int32_t>((Wanted - 1) * 3) * 256);
}

TEST(CodedGeometry, AnExtendedLineOfAMapWithExtraBitsHasItsFirstPointRefinedByItsStream)
{
    mapfixture::Tile_t tile;
    tile.levels = {{24, 1, 1}, {18, 1, 1}};
    tile.extraBits = 2;
    mapfixture::Feature_t pier;
    pier.kind = mapfixture::Kind_t::ExtendedLine;
    pier.type = 0x77;
    pier.subtype = 29;
    pier.points = {{0.01, 0.01}, {0.02, 0.05}};
    tile.features.push_back(pier);
    auto written = mapfixture::WriteTile(tile);
    auto& rgn = written.files["12345678.RGN"];
    // The line's stream becomes a coded one of the same length: common positive signs, no values, the extra bits
    // 3 and 2 of the first point, then the delta (1, 1) and zeros, which end the line.
    const auto record = rgn.find(std::string("\x37\x1D", 2));
    ASSERT_NE(record, std::string::npos);
    const auto length = static_cast<std::uint8_t>(rgn[record + 6]) >> 1;
    ASSERT_GE(length, 3);
    const Bytes_t stream = {0xA7, 0xD4};
    for (int i = 0; i < length; ++i)
        rgn[record + 7 + i] = static_cast<char>(i < 2 ? stream[i] : 0);
    const auto table = Table(8, {0, 1, 2, 3});
    for (int i = 0; i < 4; ++i) {
        rgn[113 + i] = static_cast<char>(rgn.size() >> (8 * i));
        rgn[117 + i] = static_cast<char>(table.size() >> (8 * i));
    }
    rgn.append(table.begin(), table.end());
    rgn[122] = 1 << 1;
    mpl::MemoryMapsDatabase_t database(false, 16);
    for (const auto& [name, bytes] : written.files)
        database.Add(name, bytes);
    MDB_work_area_tag_type w;
    ASSERT_EQ(MDB_open_map(&w, "12345678", nullptr, &database), MDB_ok);
    w.options = MDB_include_extended_lines;
    std::vector<scposn_type> storage(8);
    auto line = WithRoom(storage);
    const auto& placed = written.placed[0].points.front();
    const scposn_type refined{placed.latitude | 2 << 6, placed.longitude | 3 << 6};
    ASSERT_EQ(MDB_first_line(&w, &line, MDB_all_points, nullptr), MDB_ok);
    ASSERT_EQ(line.count, 2u);
    EXPECT_EQ(storage[0].lat, refined.lat);
    EXPECT_EQ(storage[0].lon, refined.lon);
    EXPECT_EQ(storage[1].lat, refined.lat + (1 << 6));
    EXPECT_EQ(storage[1].lon, refined.lon + (1 << 6));
    ASSERT_EQ(MDB_get_line(&w, &line, 1, nullptr), MDB_ok);
    ASSERT_EQ(line.count, 1u);
    EXPECT_EQ(storage[0].lat, refined.lat);
    EXPECT_EQ(storage[0].lon, refined.lon);
    EXPECT_EQ(line.bounds.north, refined.lat);
    EXPECT_EQ(line.bounds.west, refined.lon);
}

/// Bits most significant first, as postcode records store them.
struct MsbWriter_t {
    std::string bytes;
    std::uint32_t bit = 0;
    void Put(std::uint32_t value, std::uint32_t n)
    {
        for (std::uint32_t i = n; i-- > 0; ++bit) {
            if (bit % 8 == 0)
                bytes += '\0';
            if ((value >> i) & 1)
                bytes.back() = static_cast<char>(bytes.back() | (0x80 >> (bit % 8)));
        }
    }
    void Align() { bit = static_cast<std::uint32_t>(bytes.size()) * 8; }
};

TEST(Postcodes, ALabelOfTheTableAndTheEntrysCharactersWithAPosition)
{
    // Counts - 1 by code: 0 gives 1, 10 gives 3, 110 gives 256, 111 gives 255.
    const auto table = Table(16, {1, 0, 3, 0, 0, 1, 0xFF, 0});
    constexpr std::uint32_t PerEntry = 7;
    const auto letter = [](std::uint32_t e, std::uint32_t c) { return 1 + (e + c) % 26; };
    struct Case_t {
        std::uint32_t postalCodes, countCode, countBits, count, codeBits, entry;
        MDB_status_type status;
        std::uint32_t padding = 0;
    };
    const std::vector<Case_t> cases = {
        {5, 0, 1, 2, 3, 1, MDB_ok},       {2, 0, 1, 2, 1, 0, MDB_ok},    {3, 0, 1, 2, 2, 1, MDB_ok},
        {4, 2, 2, 4, 2, 3, MDB_ok},       {5, 0, 1, 2, 3, 2, MDB_error}, {5, 6, 3, 257, 3, 0, MDB_error},
        {5, 7, 3, 256, 3, 255, MDB_ok},   // 256 entries of seven characters: more than a kilobyte
        {5, 0, 1, 2, 3, 1, MDB_error, 1}, // a padding bit that is not 0
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.postalCodes << " codes, entry " << c.entry << " of " << c.count);
        mapfixture::Tile_t tile;
        tile.levels = {{24, 1, 1}};
        mapfixture::Feature_t labelled;
        labelled.type = 0x2A;
        labelled.label = "SW1";
        labelled.points = {{0.01, 0.01}};
        tile.features.push_back(labelled);
        auto written = mapfixture::WriteTile(tile);
        auto& rgn = written.files["12345678.RGN"];
        for (int i = 0; i < 4; ++i) {
            rgn[113 + i] = static_cast<char>(rgn.size() >> (8 * i));
            rgn[117 + i] = static_cast<char>(table.size() >> (8 * i));
        }
        rgn.append(table.begin(), table.end());
        MsbWriter_t record;
        record.Put(1, 1);
        record.Put(c.countCode, c.countBits);
        record.Put(c.postalCodes - 1, c.codeBits);
        for (std::uint32_t e = 0; e < std::min<std::uint32_t>(c.count, 256); ++e)
            for (std::uint32_t k = 0; k < PerEntry; ++k)
                record.Put(letter(e, k), 6);
        if (c.padding)
            record.Put(c.padding, 1);
        record.Align();
        record.Put(0x123456, 24);
        record.Put(0x0ABCDE, 24);
        auto& lbl = written.files["12345678.LBL"];
        const auto recordAt = static_cast<std::uint32_t>(lbl.size());
        lbl += record.bytes;
        const auto zipsAt = static_cast<std::uint32_t>(lbl.size());
        lbl += std::string(3 * c.postalCodes, '\0');
        std::uint32_t label = 0;
        {
            mpl::MemoryMapsDatabase_t first(false, 16);
            for (const auto& [name, bytes] : written.files)
                first.Add(name, bytes);
            MDB_work_area_tag_type w;
            ASSERT_EQ(MDB_open_map(&w, "12345678", nullptr, &first), MDB_ok);
            for (std::uint32_t candidate = 0; candidate < 0x100 && !label; ++candidate) {
                char text[16] = {};
                if (MDB_read_label(&w, candidate, text, sizeof text, MDB_label_narrow, nullptr) == MDB_ok &&
                    std::string(text) == "SW1")
                    label = candidate;
            }
        }
        ASSERT_NE(label, 0u);
        // Every postal code names that label.
        for (std::uint32_t i = 0; i < c.postalCodes; ++i)
            for (int k = 0; k < 3; ++k)
                lbl[zipsAt + 3 * i + k] = static_cast<char>(label >> (8 * k));
        mpl::MemoryMapsDatabase_t database(false, 16);
        for (const auto& [name, bytes] : written.files)
            database.Add(name, bytes);
        MDB_work_area_tag_type w;
        ASSERT_EQ(MDB_open_map(&w, "12345678", nullptr, &database), MDB_ok);
        w.label.zips = {zipsAt - w.label.base, 3 * c.postalCodes, 3, c.postalCodes, 0};
        auto& section = w.label.later[mdb::layout::PostcodeSection];
        section = {recordAt - w.label.base, static_cast<std::uint32_t>(record.bytes.size()), 0, 0, PerEntry << 3};
        scposn_type position{};
        std::uint32_t postalCode = 0;
        std::uint8_t flag = 0;
        char text[32] = {};
        ASSERT_EQ(MDB_decode_postcode_record(&w, 0, c.entry, &position, &postalCode, &flag, text, sizeof text,
                                             MDB_label_narrow, nullptr),
                  c.status);
        if (c.status != MDB_ok) {
            EXPECT_STREQ(text, "");
            continue;
        }
        std::string expected = "SW1";
        for (std::uint32_t k = 0; k < PerEntry; ++k)
            expected += static_cast<char>('A' + letter(c.entry, k) - 1);
        EXPECT_EQ(std::string(text), expected);
        // Cut to the buffer: a buffer of one byte holds the empty text.
        char one[2] = {'x', 'x'};
        ASSERT_EQ(
            MDB_decode_postcode_record(&w, 0, c.entry, nullptr, &postalCode, &flag, one, 1, MDB_label_narrow, nullptr),
            MDB_ok);
        EXPECT_EQ(one[0], '\0');
        EXPECT_EQ(postalCode, c.postalCodes);
        EXPECT_EQ(flag, 1);
        EXPECT_EQ(position.lon, 0x123456 << 8);
        EXPECT_EQ(position.lat, 0x0ABCDE << 8);
    }
}

TEST(CharacterClasses, FollowTheCodePage)
{
    EXPECT_EQ(MDB_char_is_alnum('a', 1252), 1u);
    EXPECT_EQ(MDB_char_is_alnum(0xE9, 1252), 1u); // e acute
    EXPECT_EQ(MDB_char_is_alnum('-', 1252), 0u);
    EXPECT_EQ(MDB_char_is_digit('7', 1252), 1u);
    EXPECT_EQ(MDB_char_is_digit('x', 1252), 0u);
    EXPECT_EQ(MDB_char_upper('q', 1252), std::uint32_t{'Q'});
    EXPECT_EQ(MDB_char_upper(0xE9, 1252), 0xC9u);
    EXPECT_EQ(MDB_char_upper('4', 1252), std::uint32_t{'4'});
    EXPECT_EQ(MDB_char_is_ascii(127), 1u);
    EXPECT_EQ(MDB_char_is_ascii(128), 0u);
}

} // namespace
