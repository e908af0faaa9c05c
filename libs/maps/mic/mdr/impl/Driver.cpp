#include "mic/mdr/impl/Work.h"

#include "glo/Encoding.h"
#include "glo/bin/fstream.h"
#include "mdb/Mdr.h"
#include "mic/utl/ScratchFile.h"
#include "mpl/MdbFile.h"

#include <cmath>
#include <fmt/format.h>

namespace mdr::impl {

namespace {

std::uint32_t Ceil8(std::uint64_t bits)
{
    return static_cast<std::uint32_t>((bits + 7) / 8);
}

} // namespace

std::uint32_t Work_t::EstimateSize(const std::vector<std::uint32_t>& mapIds)
{
    // Every id of the caller's list counts: a map named twice is found once in the map list, and the count check
    // refuses the list.
    requested_ = {mapIds.begin(), mapIds.end()};
    requestedCount_ = static_cast<std::uint32_t>(mapIds.size());
    ReadInputHeader();
    if (!(in_.Flags(1) & 1))
        throw Assert_t{fmt::format("The flags {:#x} of section 1 give the maps no reference lists", in_.Flags(1))};
    TrimMapList(0, true);
    SumPerMapCounts();
    const bool v2 = version2_;
    const std::uint64_t k = blocks_.size();
    const std::uint32_t n = inputMaps_;
    const std::uint32_t count11 = in_.Count(11);

    std::uint32_t g = 0;
    if (v2 && in_.Count(9) > 0) {
        std::uint8_t type = 0;
        std::uint32_t first = 0;
        if (MDB_read_mdr_section9(&d_, &type, &first, 1) != MDB_ok)
            ThrowUnreadable(9, 1);
        if (type == 1) {
            if (in_.Count(9) == 1) {
                g = count11;
            } else {
                std::uint8_t secondType = 0;
                std::uint32_t second = 0;
                if (MDB_read_mdr_section9(&d_, &secondType, &second, 2) != MDB_ok)
                    ThrowUnreadable(9, 2);
                g = second - first;
            }
        }
    }
    const bool pointsV2 = v2 && s11_ != 0 && !switch11_;
    // The maps' points are scaled by the index's own; an index that counts none has nothing to scale by, and no
    // division by 0 is made.
    const std::uint64_t scaled = pointsV2 && count11 ? std::uint64_t{g} * s11_ / count11 : 0;

    std::uint64_t a = 708 + 4 * k;
    a += in_.Length(2) + in_.Length(3) + in_.Length(4) + in_.Length(32) + in_.Length(42);
    {
        std::uint64_t r5 = outW_ + (in_.Flags(5) & 3) + w20_ + 4;
        if (v2)
            r5 += ByteWidth(switch21_ ? in_.Count(29) : in_.Count(28));
        a += r5 * s5_;
    }
    a += std::uint64_t{outW_ + (in_.Flags(6) & 3) + 1} * s6_;
    const std::uint32_t f7 = in_.Flags(7);
    if (!v2) {
        // A record too short for the map number and text offset that it holds comes from a damaged header: its
        // part counts nothing rather than a width below 0. The same holds for the street lists below.
        const std::int64_t r7 = std::int64_t{outW_} + in_.RecordSize(7) - strW_ - inW_ + ((f7 & 0x1C0) == 0 ? 4 : 0);
        a += static_cast<std::uint64_t>(std::max<std::int64_t>(r7, 0)) * s7_;
        const std::uint32_t l8 = in_.Flags(8) & 0xFF;
        if (l8 && s7_)
            a += std::uint64_t{BytesFor(s7_) + ((in_.Flags(8) >> 8) & 0xFF)} * (s7_ / (l8 * 1024) + 1);
    }
    const std::uint32_t f11 = in_.Flags(11);
    const std::uint64_t r11 = outW_ + ((f11 & 1) ? (((f11 >> 2) & 3) | 8) : 6);
    // Without a point count of the index to scale by, the kept maps' own count of points stands, as in the first
    // layout: the estimate is not cut to 0 for a header that lacks it.
    a += pointsV2 && count11 ? scaled * r11 : r11 * s11_;
    const std::uint32_t l12 = in_.Flags(12) & 0xFF;
    if (l12 && !(v2 && !switch11_))
        a += std::uint64_t{BytesFor(s11_) + ((in_.Flags(12) >> 8) & 0xFF)} * (s11_ / (l12 * 1024) + 1);
    if (pointsV2)
        a += scaled * (BytesFor(static_cast<std::uint32_t>(2 * scaled)) + 1);
    else
        a += std::uint64_t{s11_} * (BytesFor(2 * s11_) + 1);
    if (pointsV2)
        a += g > 0 ? BytesFor(static_cast<std::uint32_t>(scaled)) + 1 : 0;
    else if (in_.RecordSize(9))
        a += std::uint64_t{in_.Length(9) / in_.RecordSize(9)} * (BytesFor(s11_) + 1);

    const std::uint32_t f20 = in_.Flags(20);
    const std::uint32_t tail7 = ((f7 >> 6) & 7) ? (f7 >> 6) & 7 : 4;
    std::int64_t r20 = 0;
    if (f20 & 0x800)
        r20 = outW_ + 3 + tail7 + ((f7 & 0x20) ? 1 : 0);
    else if (f20 & 0x20000)
        r20 = in_.Length(21) ? w21_ : w22_;
    else
        r20 = std::int64_t{outW_} + in_.RecordSize(20) + ((f20 & 0x38) == 0 ? 4 : 0) - strW_ - inW_;
    a += static_cast<std::uint64_t>(std::max<std::int64_t>(r20, 0)) * s20_;
    auto placeStreets = [&](int section) -> std::int64_t {
        const std::uint32_t f = in_.Flags(section);
        if (f & 0x1000)
            return outW_ + ((f7 >> 5) & 1) + 3 + tail7;
        return std::int64_t{outW_} + in_.RecordSize(section) + ((f & 0x38) == 0 ? 4 : 0) - strW_ - inW_;
    };
    if (!switch21_)
        a += static_cast<std::uint64_t>(std::max<std::int64_t>(placeStreets(21), 0)) * s21_;
    if (!switch22_)
        a += static_cast<std::uint64_t>(std::max<std::int64_t>(placeStreets(22), 0)) * s22_;

    const double b = ratio_;
    auto part = [&](std::uint32_t length) { return static_cast<std::uint64_t>(b * length); };
    if (!switch21_)
        a += part(in_.Length(27)) + part(in_.Length(23)) + in_.Length(28);
    if (!switch22_)
        a += part(in_.Length(43)) + part(in_.Length(25)) + part(in_.Length(24)) + in_.Length(29);
    if (!switch21_ && !switch22_)
        a += part(in_.Length(26));

    if (v2) {
        a = static_cast<std::uint64_t>(static_cast<double>(a) * 1.05) + 0x400000;
        if (!switch21_)
            a += 0x10000;
        if (!switch22_)
            a += 0x10000;
    } else {
        a = static_cast<std::uint64_t>(static_cast<double>(a) * 1.15);
    }

    if (!(v2 && !switch11_)) {
        // The type counts are taken whole, not cut to 16 bits: a list of more types is not counted short.
        const std::uint32_t types = d_.sections[2].count + d_.sections[3].count + d_.sections[4].count;
        a += std::uint64_t{types} * (BytesFor(2 * s11_) + 1);
        a += std::uint64_t{BytesFor(2 * s11_)} * s11_;
    }
    a += in_.Length(30) + in_.U32(Header_t::Place(30) + 18) + in_.Length(31) + in_.U32(Header_t::Place(31) + 18);
    {
        const std::uint32_t m = static_cast<std::uint32_t>(b * d_.sections[36].count);
        const std::uint32_t eM = BitsOf(n);
        const std::uint32_t gM = BitsOf(static_cast<std::uint32_t>(k));
        if (eM < gM)
            throw Exception_t{
                fmt::format("The {} kept maps need {} bits, more than the {} of the index's {} maps", k, gM, eM, n)};
        a += Ceil8(std::uint64_t{s35_} * (BitsOf(m) + 1)) + Ceil8(std::uint64_t{m} * (gM + in_.RecordSize(36) - eM));
        const std::uint32_t lists = Ceil8(std::uint64_t{s35_} * BitsOf(s35_));
        if (!switch21_)
            a += lists;
        if (!switch22_)
            a += lists;
    }
    {
        MDB_mdr_section41_type heads;
        if (MDB_read_mdr_section41(&d_, &heads) == MDB_ok) {
            std::uint64_t streams = 0;
            for (std::uint32_t i = 0; i < heads.count; ++i)
                streams += heads.entries[i].size;
            a += in_.Length(41) + (n ? static_cast<std::uint64_t>(static_cast<double>(k) / n * streams) : 0);
        }
    }
    a += in_.Length(40) +
         (n ? static_cast<std::uint64_t>(static_cast<float>(static_cast<double>(k) / n) * in_.Length(39)) : 0);
    // An index too large for 32 bits is told as the largest size, not as what is left after a wrap: the callers
    // compare it with the room of the medium, which a wrapped, small size would pass.
    return static_cast<std::uint32_t>(std::min<std::uint64_t>(a, 0xFFFFFFFFu));
}

void Work_t::Run(const std::wstring& path, const std::vector<std::uint32_t>& mapIds, ProgressCallback_t callback,
                 void* context)
{
    const std::uint32_t estimate = EstimateSize(mapIds);
    {
        bin::ofstream created{path};
        if (!created.IsOpen() || !created.Close())
            throw Assert_t{};
    }
    callback_ = callback;
    context_ = context;
    // The estimate counts at least the header's bytes; were it ever 0, the progress would still have a total to
    // divide by.
    total_ = estimate == 0 ? 1 : estimate;
    ReportProgress(0);
    // The trimmed index is put together in memory and written whole at the end, its header last filled in: a run
    // that fails or is stopped leaves the file as created, empty, rather than an index cut off at some section that
    // a later step could take for a whole one.
    output_.clear();
    // The estimate comes from the input's header; the trimmed index is seldom larger than the input itself.
    const std::int32_t inputSize = mpl::MdbFileSeek(d_.file, 0, 2);
    output_.reserve(std::min<std::uint32_t>(estimate, inputSize > 0 ? static_cast<std::uint32_t>(inputSize) : 0));

    PrepareOutputHeader();
    WriteOutput(0, out_.bytes.data(), HeaderSize);
    std::uint32_t o = HeaderSize;
    auto place = [&](int k, std::uint32_t length) {
        out_.SetOffset(k, o);
        out_.SetLength(k, length);
        o += length;
        ReportProgress(o);
    };
    place(1, TrimMapList(o, false));
    place(6, TrimSection6(o));
    ReadMapReferenceList(kept7_, 2);
    place(7, TrimStreets(o, 2));
    place(8, TrimStreetPrefixIndex(o));
    if (version2_) {
        RunVersion2(o);
    } else {
        RunVersion1(o);
    }
    {
        std::uint32_t mdr18 = 0;
        std::uint32_t mdr19 = 0;
        WritePointKeyIndex(o, &mdr18, &mdr19);
        place(19, mdr19);
        place(18, mdr18);
    }
    place(2, CopyKeptTypeRecords(o, 0));
    place(3, CopyKeptTypeRecords(o, 4));
    place(4, CopyKeptTypeRecords(o, 2));
    place(32, CopyKeptTypeRecords(o, 3));
    place(33, CopyKeptTypeRecords(o, 5));
    o += TrimMapKeyedBitTable(o);
    ReportProgress(o);
    for (const int k : {30, 31}) {
        const std::uint32_t length = in_.Length(k);
        const std::uint32_t second = in_.U32(Header_t::Place(k) + 18);
        const std::uint32_t copied = k == 30 ? CopySection30(o) : CopySection31(o);
        Assert(copied == std::uint64_t{length} + second);
        out_.SetOffset(k, o);
        out_.SetLength(k, length);
        out_.SetRecordSize(k, in_.RecordSize(k));
        out_.SetFlags(k, in_.Flags(k));
        out_.Put32(Header_t::Place(k) + 14, o + length);
        out_.Put32(Header_t::Place(k) + 18, second);
        o += copied;
        ReportProgress(o);
    }
    place(17, WritePrefixIndex(o));
    o += TrimLinkedStreams(o);

    WriteOutput(0, out_.bytes.data(), HeaderSize);
    if (!UTL::WriteScratchFile(path, glo::ByteView_t{output_.data(), output_.size()}))
        throw Exception_t{"Cannot write the trimmed search index to " + glo::ToNarrow(path, glo::DefaultCodePage)};
    ReportProgress(0xFFFFFFFF);
}

void Work_t::RunVersion1(std::uint32_t& o)
{
    auto place = [&](int k, std::uint32_t length) {
        out_.SetOffset(k, o);
        out_.SetLength(k, length);
        o += length;
        ReportProgress(o);
    };
    ReadMapReferenceList(kept20_, 5);
    streetStarts_.clear();
    place(5, TrimCities(o));
    place(20, TrimStreets(o, 5));
    // A status other than 0 is the map engine's answer that a name record could not be read: a failed read, which
    // the trimmer tells as `Exception_t` as it does every read that fails, not as a broken rule (`Assert_t`).
    if (const std::uint32_t status = switch21_ ? 0 : CollectKeptStates(); status != 0)
        throw Exception_t{fmt::format("The states of the search index cannot be read (status {})", status)};
    place(21, TrimStreets(o, 6));
    {
        std::uint32_t names = 0;
        std::uint32_t index = 0;
        WriteStateSections(o, &names, &index);
        place(23, names);
        place(28, index);
    }
    place(27, WriteCitiesByState(o));
    if (const std::uint32_t status = switch22_ ? 0 : CollectKeptCountries(); status != 0)
        throw Exception_t{fmt::format("The countries of the search index cannot be read (status {})", status)};
    place(22, TrimStreets(o, 7));
    {
        std::uint32_t names = 0;
        std::uint32_t index = 0;
        WriteCountrySections(o, &names, &index);
        place(24, names);
        place(29, index);
    }
    place(25, WriteCitiesByCountry(o));
    place(26, WriteStateIndexByCountry(o));
    {
        const std::uint32_t points = TrimPoints(o);
        out_.SetOffset(11, o);
        out_.SetLength(11, points);
        o += points + out_.Length(34);
        ReportProgress(o);
    }
    place(12, TrimPointPrefixIndex(o));
    {
        std::uint32_t mdr10 = 0;
        std::uint32_t mdr9 = 0;
        TrimPointTypeIndex(o, &mdr10, &mdr9);
        place(9, mdr9);
        place(10, mdr10);
    }
}

} // namespace mdr::impl
