// The points of interest: their table with its overflow records, the sparse name indexes into the street and
// point tables, and the indexes of the points by type and by type key.

#include "mic/mdr/impl/Work.h"

#include "mdb/Mdr.h"

#include <algorithm>
#include <fmt/format.h>
#include <map>

namespace mdr::impl {

namespace {

std::uint32_t Field(const std::uint8_t* p, std::uint32_t width)
{
    std::uint32_t value = 0;
    for (std::uint32_t b = 0; b < width && b < 4; ++b)
        value |= std::uint32_t{p[b]} << (8 * b);
    return value;
}

void PutField(std::uint8_t* p, std::uint32_t value, std::uint32_t width)
{
    for (std::uint32_t b = 0; b < width; ++b)
        p[b] = b < 4 ? static_cast<std::uint8_t>(value >> (8 * b)) : 0;
}

/// The width of an index-by-type record that names one of `count` points: a flag bit above the number.
std::uint32_t ReferenceWidth(std::uint32_t count)
{
    return count < 0x80 ? 2 : count < 0x8000 ? 3 : count < 0x800000 ? 4 : 5;
}

/// Turns input point records into the output's: the new map number, the city field renumbered, no string-offset
/// field, overflowed labels numbered in the order of first reference, and each link to another point of the map
/// given that point's new number, at once or when it is written.
class PointRewriter_t {
public:
    /// With `bothFields`, a point with a flag byte may also have an overflowed label (the second layout).
    PointRewriter_t(Work_t& work, bool bothFields) : w_(work), both_(bothFields)
    {
        const std::uint32_t f = flags_ = w_.in_.Flags(11);
        pointBytes_ = (f & 0x100) ? 4 : 3;
        labelBytes_ = (f & 0x200) ? 4 : 3;
        c_ = (f & 1) ? ((f >> 2) & 3) + 2 : 0;
        s_ = (f & 2) ? w_.strW_ : 0;
        info_ = (f & 0x400) ? 1 : 0;
        dBytes_ = (f >> 14) & 7;
        eBytes_ = (f >> 17) & 7;
        // The engine reads none of these fields wider than 4 bytes.
        if (c_ > 4 || dBytes_ > 4 || eBytes_ > 4)
            throw Exception_t{fmt::format("The flags {:#x} of section 11 give fields of {}, {} and {} bytes, expected "
                                          "at most 4",
                                          f, c_, dBytes_, eBytes_)};
        inSize_ = w_.in_.RecordSize(11);
        outSize_ = w_.outW_ + pointBytes_ + labelBytes_ + c_ + info_ + dBytes_ + eBytes_;
        in_.resize(std::max(inSize_, 1u));
        out_.resize(outSize_);
    }

    std::uint32_t OutSize() const { return outSize_; }
    bool InputHolds() const
    {
        return inSize_ >= w_.inW_ + pointBytes_ + labelBytes_ + c_ + s_ + info_ + dBytes_ + eBytes_;
    }
    /// The input records whose labels the output's point to, in order.
    const std::vector<std::uint32_t>& Overflow() const { return overflow_; }

    /// Writes input record `n` at `at` as output record `self` (from 1). Returns its string offset, `None` without
    /// one, and its label field through `label`.
    std::uint32_t Rewrite(std::uint32_t n, std::uint32_t self, std::uint32_t at, std::uint32_t* labelField)
    {
        if (n < 1 || n > w_.in_.Count(11))
            ThrowNoSuchRecord(11, n, w_.in_.Count(11));
        w_.ReadInput(w_.in_.Offset(11) + (n - 1) * inSize_, in_.data(), inSize_);
        const std::uint32_t mapNumber = Field(in_.data(), w_.inW_);
        PutField(out_.data(), w_.NewMapNumber(mapNumber), w_.outW_);
        std::uint32_t o = w_.outW_;
        const std::uint8_t* p = in_.data() + w_.inW_;
        std::copy_n(p, pointBytes_, out_.data() + o);
        o += pointBytes_;
        p += pointBytes_;
        std::uint32_t label = Field(p, labelBytes_);
        *labelField = label;
        p += labelBytes_;
        const std::uint32_t labelAt = o;
        o += labelBytes_;
        if (c_) {
            std::uint32_t city = Field(p, c_);
            const std::uint32_t top = 1u << (8 * c_ - 1);
            if ((flags_ & 0x10) && (city & top) && (city & ~top) != 0)
                city = w_.LookupCityNumber(city & ~top) | top;
            PutField(out_.data() + o, city, c_);
            o += c_;
            p += c_;
        }
        const std::uint32_t string = s_ ? Field(p, s_) : None;
        p += s_;
        const std::uint32_t labelBit = 1u << (8 * labelBytes_ - 2);
        if (info_)
            out_[o++] = *p++;
        if ((both_ || !info_) && (flags_ & 0x800) && (label & labelBit)) {
            const std::uint32_t record = label & (labelBit - 1);
            if (record < 1 || record > w_.in_.Count(34))
                ThrowNoSuchRecord(34, record, w_.in_.Count(34));
            overflow_.push_back(record);
            label = labelBit | static_cast<std::uint32_t>(overflow_.size());
        }
        PutField(out_.data() + labelAt, label, labelBytes_);
        if (dBytes_) {
            MDB_mdr_poi_type poi;
            if (MDB_read_mdr_poi_chain(&w_.d_, &poi, n, false) != MDB_ok)
                ThrowUnreadable(11, n);
            std::uint32_t reference = 0;
            if (poi.next == 0) {
                numbered_[{mapNumber, n}] = self;
                const auto waits = waiting_.find({mapNumber, n});
                if (waits != waiting_.end()) {
                    for (const std::uint32_t place : waits->second)
                        w_.WriteNumber(place, self, dBytes_);
                    waiting_.erase(waits);
                }
            } else if (const auto found = numbered_.find({mapNumber, poi.next}); found != numbered_.end()) {
                reference = found->second;
            } else {
                waiting_[{mapNumber, poi.next}].push_back(at + o);
            }
            PutField(out_.data() + o, reference, dBytes_);
            o += dBytes_;
            PutField(out_.data() + o, poi.trailing, eBytes_);
            o += eBytes_;
        }
        w_.WriteOutput(at, out_.data(), outSize_);
        return string;
    }

    /// Copies the overflow records behind the points, at `at`; returns their bytes.
    std::uint32_t CopyOverflow(std::uint32_t at)
    {
        const std::uint32_t size = w_.in_.RecordSize(34);
        if (size > 18)
            throw Exception_t{fmt::format("Section 34 has records of {} bytes, expected at most 18", size)};
        w_.out_.SetOffset(34, at);
        w_.out_.SetRecordSize(34, size);
        w_.out_.SetFlags(34, w_.in_.Flags(34));
        std::uint32_t copied = 0;
        std::uint8_t record[18];
        for (const std::uint32_t r : overflow_) {
            w_.ReadInput(w_.in_.Offset(34) + (r - 1) * size, record, size);
            w_.WriteOutput(at + copied, record, size);
            copied += size;
        }
        w_.out_.SetLength(34, copied);
        return copied;
    }

private:
    Work_t& w_;
    bool both_;
    std::uint32_t flags_ = 0;
    std::uint32_t pointBytes_ = 0, labelBytes_ = 0, c_ = 0, s_ = 0, info_ = 0, dBytes_ = 0, eBytes_ = 0;
    std::uint32_t inSize_ = 0, outSize_ = 0;
    std::vector<std::uint8_t> in_, out_;
    std::vector<std::uint32_t> overflow_;
    std::map<std::pair<std::uint32_t, std::uint32_t>, std::uint32_t> numbered_;
    std::map<std::pair<std::uint32_t, std::uint32_t>, std::vector<std::uint32_t>> waiting_;
};

} // namespace

std::uint32_t Work_t::TrimPoints(std::uint32_t offset)
{
    if (version2_ && !switch11_)
        throw Exception_t{"The points of the second layout without their point switch are not copied record by "
                          "record"};
    ReadMapReferenceList(kept11_, 0);
    PointRewriter_t points{*this, false};
    const std::uint32_t outSize = points.OutSize();
    // Records shorter than the fields that the flags give would have their last fields read from the next record.
    if (!points.InputHolds() && !kept11_.empty())
        throw Assert_t{fmt::format("Section 11 has records of {} bytes, too few for the fields that its flags give",
                                   in_.RecordSize(11))};
    out_.SetRecordSize(11, outSize);
    // Bits 5-7 name the point table's prefix sub-section. The input's name one of the input's sub-sections, which
    // the trimmed index does not have: or-ed with the new position they would name another, or one that is not there
    // when no sub-section is added. They give way to the new position, or to none.
    out_.SetFlags(11, out_.Flags(11) & ~0xE0u);

    Subsection_t subsection;
    subsection.kind = 11;
    // Points without string offsets have no name to take a prefix from: they add no sub-section.
    const bool prefixes = !sortSwitch_ && (in_.Flags(11) & 2);
    for (std::size_t k = 0; k < kept11_.size(); ++k) {
        // A number beyond the table is damage of the file, which the rewriter refuses.
        const std::uint32_t n = kept11_[k];
        std::uint32_t label = 0;
        const std::uint32_t at = offset + static_cast<std::uint32_t>(k) * outSize;
        const std::uint32_t string = points.Rewrite(n, static_cast<std::uint32_t>(k) + 1, at, &label);
        if (prefixes) {
            const std::string key = Prefix(StringText(string), 4);
            if (k == 0 || Compare(key, subsection.items.back().prefix) != 0)
                subsection.items.push_back({key, static_cast<std::uint32_t>(k) + 1});
        }
        ReportProgressOnChange(at + outSize);
    }
    const std::uint32_t written = static_cast<std::uint32_t>(kept11_.size()) * outSize;
    if (!subsection.items.empty()) {
        subsection.descriptor = MakePrefixDescriptor(static_cast<std::uint32_t>(kept11_.size()), 4, 4);
        subsections_.push_back(std::move(subsection));
        out_.SetFlags(11, out_.Flags(11) | static_cast<std::uint32_t>(subsections_.size()) << 5);
    }
    points.CopyOverflow(offset + written);
    return written;
}

std::uint32_t Work_t::LookupCityNumber(std::uint32_t city) const
{
    const auto found = cityNumbers_.find(city);
    if (found == cityNumbers_.end())
        throw Assert_t{fmt::format("A point names city {}, which the kept maps do not list", city)};
    return found->second;
}

std::uint32_t Work_t::TrimPrefixIndex(std::uint32_t offset, int section, const std::vector<std::uint32_t>& kept)
{
    const std::uint32_t length = in_.Length(section);
    if (length == 0)
        return 0;
    const std::uint32_t r = in_.RecordSize(section);
    const std::uint32_t p = (in_.Flags(section) >> 8) & 0xFFFF;
    const std::uint32_t interval = (in_.Flags(section) & 0xFF) * 1024;
    const std::uint32_t k = static_cast<std::uint32_t>(kept.size());
    const std::uint32_t w = k < 0x100 ? 1 : k < 0x10000 ? 2 : k < 0x1000000 ? 3 : 4;
    out_.SetRecordSize(section, p + w);
    // The record number behind the prefix is read as a 32-bit value: a record without room for one, or with more
    // than 4 bytes for it, comes from a damaged header, and its numbers would be wrong.
    if (r <= p || r - p > 4)
        throw Exception_t{fmt::format("Section {} has records of {} bytes with prefixes of {}, expected 1 to 4 bytes "
                                      "more",
                                      section, r, p)};
    const std::uint32_t count = length / r;
    // A section shorter than one entry has no first entry to read, and no index to thin.
    if (count == 0)
        return 0;
    std::vector<std::uint8_t> first(r);
    ReadInput(in_.Offset(section), first.data(), r);
    if (count < 2)
        return 0;
    const std::uint32_t threshold = static_cast<std::uint32_t>(interval * 0.9);
    std::size_t cursor = 0;
    std::uint32_t accumulated = 0;
    std::uint32_t written = 0;
    std::vector<std::uint8_t> entry(r);
    for (std::uint32_t e = 1; e < count; ++e) {
        ReadInput(in_.Offset(section) + e * r, entry.data(), r);
        const std::uint32_t start = Field(entry.data() + p, r - p);
        std::uint32_t moved = 0;
        while (cursor < kept.size() && kept[cursor] < start) {
            ++cursor;
            ++moved;
        }
        if (cursor == kept.size())
            break;
        const std::uint32_t d = accumulated + moved;
        if (d <= threshold) {
            accumulated = d;
            continue;
        }
        if (written == 0) {
            WriteOutput(offset, first.data(), p);
            WriteNumber(offset + p, 1, w);
            written = p + w;
        }
        WriteOutput(offset + written, entry.data(), p);
        WriteNumber(offset + written + p, static_cast<std::uint32_t>(cursor) + 1, w);
        written += p + w;
        accumulated = 0;
    }
    return written;
}

void Work_t::TrimPointTypeIndex(std::uint32_t offset, std::uint32_t* mdr10, std::uint32_t* mdr9)
{
    *mdr10 = 0;
    *mdr9 = 0;
    const std::uint32_t types = in_.Count(9);
    if (types == 0)
        return;
    std::vector<std::uint32_t> kept10;
    ReadMapReferenceList(kept10, 1);
    const std::uint32_t k = static_cast<std::uint32_t>(kept11_.size());
    if (kept10.size() != k)
        throw Exception_t{fmt::format("The kept maps list {} point type entries but {} points", kept10.size(), k)};
    if (k == 0)
        return;
    const std::uint32_t n = in_.Count(11);
    const std::uint32_t kb = BytesFor(k);
    out_.SetRecordSize(9, kb + 1);
    out_.SetRecordSize(19, BytesFor(2 * k));
    out_.SetFlags(19, BytesFor(2 * k) - 1);
    out_.SetRecordSize(18, kb + 2);
    out_.SetFlags(18, kb + 3);
    const std::uint32_t size9 = in_.RecordSize(9);
    // A record is the type byte and a first record number of 1 to 4 bytes, the widest number read here.
    if (size9 < 2 || size9 > 5)
        throw Assert_t{fmt::format("Section 9 has records of {} bytes, expected 2 to 5", size9)};
    // Reads past the end give zeros, so a count that a damaged header states would be walked type by type.
    CheckInInput(in_.Offset(9), std::uint64_t{types} * size9);

    struct Run_t {
        std::uint8_t type;
        std::uint32_t end; ///< input MDR10 number past the run
    };
    std::vector<Run_t> runs;
    std::uint32_t written9 = 0;
    std::uint32_t nextFirst = 1;
    std::size_t cursor = 0;
    std::vector<std::uint8_t> record(size9);
    std::vector<std::uint8_t> nextRecord(size9);
    ReadInput(in_.Offset(9), record.data(), size9);
    for (std::uint32_t t = 0; t < types; ++t) {
        std::uint32_t end = n + 1;
        if (t + 1 < types) {
            ReadInput(in_.Offset(9) + (t + 1) * size9, nextRecord.data(), size9);
            end = Field(nextRecord.data() + 1, size9 - 1);
        }
        std::uint32_t count = 0;
        while (cursor < kept10.size() && kept10[cursor] < end) {
            ++cursor;
            ++count;
        }
        if (count) {
            WriteOutput(offset + written9, record.data(), 1);
            WriteNumber(offset + written9 + 1, nextFirst, kb);
            written9 += kb + 1;
            nextFirst += count;
            runs.push_back({record[0], end});
        }
        record = nextRecord;
    }
    *mdr9 = written9;

    const std::uint32_t inWidth = ReferenceWidth(n);
    const std::uint32_t outWidth = ReferenceWidth(k);
    const std::uint32_t inTop = 1u << (8 * (inWidth - 1) - 1);
    const std::uint32_t outTop = 1u << (8 * (outWidth - 1) - 1);
    flagMask_ = outTop - 1;
    keyPairs_.assign(k, {});
    std::size_t run = 0;
    std::size_t previousRun = 0;
    std::uint8_t previousSubtype = 0;
    std::uint32_t previousString = None;
    const std::uint32_t at10 = offset + written9;
    std::uint32_t written10 = 0;
    std::vector<std::uint8_t> in(inWidth);
    for (std::uint32_t i = 0; i < k; ++i) {
        const std::uint32_t old = kept10[i];
        while (run < runs.size() && old >= runs[run].end)
            ++run;
        if (run == runs.size())
            throw Assert_t{fmt::format("Entry {} of section 10 lies beyond the point type groups of section 9", old)};
        const bool runStart = run != previousRun;
        previousRun = run;
        Assert(inWidth <= 5);
        ReadInput(in_.Offset(10) + (old - 1) * inWidth, in.data(), inWidth);
        const std::uint8_t subtype = in[0];
        const std::uint32_t point = Field(in.data() + 1, inWidth - 1) & (inTop - 1);
        std::uint32_t position = 0;
        if (!FindSorted(kept11_, point, &position))
            throw Assert_t{
                fmt::format("Entry {} of section 10 names point {}, which the kept maps do not list", old, point)};
        MDB_mdr_poi_type poi;
        if (MDB_read_mdr_poi_chain(&d_, &poi, point, true) != MDB_ok)
            throw Assert_t{fmt::format("Record {} of section 11 of the search index cannot be read", point)};
        const std::uint32_t string = (in_.Flags(11) & 2) ? poi.string : None;
        // The first record has no record before it and always starts a run, whatever its subtype and name.
        const bool flag = i == 0 || subtype != previousSubtype || runStart || string != previousString;
        previousSubtype = subtype;
        previousString = string;
        const std::uint32_t value = position | (flag ? outTop : 0);
        std::uint8_t outRecord[5] = {subtype};
        PutField(outRecord + 1, value, outWidth - 1);
        WriteOutput(at10 + written10, outRecord, outWidth);
        written10 += outWidth;
        const TypeKey_t key = MakeTypeKey(runs[run].type, subtype, poi.point & 0x8000);
        if (key[0] == 255)
            throw Assert_t{
                fmt::format("The point type group {} with subtype {} has no type key", runs[run].type, subtype)};
        keptTypes_.insert(key);
        keyPairs_[i] = {static_cast<std::uint16_t>((key[0] * 256u + key[1]) * 32u + key[2]), value};
        ReportProgressOnChange(at10 + written10);
    }
    Assert(kept10.size() == k);
    *mdr10 = written10;
}

void Work_t::WritePointKeyIndex(std::uint32_t offset, std::uint32_t* mdr18, std::uint32_t* mdr19)
{
    *mdr18 = 0;
    *mdr19 = 0;
    // Without types or kept points the type pass gave no pairs, and the record size of 19 is still the input's.
    if (out_.RecordSize(19) == 0 || in_.Count(9) == 0 || kept11_.empty())
        return;
    if (!keyPairs_.empty())
        Assert(flagMask_ != 0);
    std::stable_sort(keyPairs_.begin(), keyPairs_.end(), [&](const auto& a, const auto& b) {
        if (a.first != b.first)
            return a.first < b.first;
        return (a.second & flagMask_) < (b.second & flagMask_);
    });
    const std::uint32_t w19 = (out_.Flags(19) & 3) + 1;
    std::vector<std::pair<std::uint32_t, std::uint32_t>> notes;
    std::uint32_t written = 0;
    // Both lists go out in blocks of at most 1024 bytes, each followed by a report when the percentage moved.
    const std::size_t block19 = 1024 / w19;
    for (std::size_t i = 0; i < keyPairs_.size(); ++i) {
        WriteNumber(offset + written, keyPairs_[i].second, w19);
        written += w19;
        if (i == 0 || keyPairs_[i].first != keyPairs_[i - 1].first)
            notes.emplace_back(keyPairs_[i].first, static_cast<std::uint32_t>(i) + 1);
        if ((i + 1) % block19 == 0 || i + 1 == keyPairs_.size())
            ReportProgressOnChange(offset + written);
    }
    if (!keyPairs_.empty())
        notes.emplace_back(0xFFFF, static_cast<std::uint32_t>(keyPairs_.size()) + 1);
    *mdr19 = written;
    const std::uint32_t w18 = (out_.Flags(18) & 3) + 1;
    Assert(notes.empty() || 2 + w18 == out_.RecordSize(18));
    std::uint32_t written18 = 0;
    const std::size_t block18 = 1024 / (2 + w18);
    for (std::size_t i = 0; i < notes.size(); ++i) {
        WriteNumber(offset + written + written18, notes[i].first, 2);
        WriteNumber(offset + written + written18 + 2, notes[i].second, w18);
        written18 += 2 + w18;
        if ((i + 1) % block18 == 0 || i + 1 == notes.size())
            ReportProgressOnChange(offset + written + written18);
    }
    *mdr18 = written18;
}

void Work_t::WritePointsV2(std::uint32_t& o)
{
    auto place = [&](int k, std::uint32_t length) {
        out_.SetOffset(k, o);
        out_.SetLength(k, length);
        o += length;
        ReportProgress(o);
    };
    if (switch11_) {
        const std::uint32_t points = TrimPoints(o);
        out_.SetOffset(11, o);
        out_.SetLength(11, points);
        o += points + out_.Length(34);
        ReportProgress(o);
        place(12, TrimPointPrefixIndex(o));
        std::uint32_t mdr10 = 0;
        std::uint32_t mdr9 = 0;
        TrimPointTypeIndex(o, &mdr10, &mdr9);
        place(9, mdr9);
        place(10, mdr10);
        return;
    }
    PointRewriter_t points{*this, true};
    const std::uint32_t outSize = points.OutSize();
    out_.SetRecordSize(11, outSize);
    // Bits 5-7 name the point table's prefix sub-section. The input's name one of the input's sub-sections, which
    // the trimmed index does not have: they give way to the position of the one added below, or to none.
    out_.SetFlags(11, out_.Flags(11) & ~0xE0u);
    for (const int k : {11, 9, 10, 34}) {
        out_.SetOffset(k, o);
        out_.SetLength(k, 0);
    }
    // Only the points of the first type group are carried over.
    if (in_.Count(9) == 0)
        return;
    std::uint8_t type = 0;
    std::uint32_t first = 0;
    if (MDB_read_mdr_section9(&d_, &type, &first, 1) != MDB_ok)
        ThrowUnreadable(9, 1);
    if (type != 1)
        return;
    // Section 10 lists every point once, in type order, and its header gives no count of its own: the count of
    // section 11 is its count.
    const std::uint32_t count11 = in_.Count(11);
    std::uint32_t end = count11 + 1;
    if (in_.Count(9) > 1) {
        std::uint8_t nextType = 0;
        if (MDB_read_mdr_section9(&d_, &nextType, &end, 2) != MDB_ok)
            ThrowUnreadable(9, 2);
    }
    ReadMapReferenceList(kept11_, 0);
    std::vector<std::uint32_t> kept10;
    ReadMapReferenceList(kept10, 1);
    // Records shorter than the fields that the flags give would have their last fields read from the next record.
    if (!points.InputHolds() && !kept10.empty())
        throw Assert_t{fmt::format("Section 11 has records of {} bytes, too few for the fields that its flags give",
                                   in_.RecordSize(11))};
    const std::uint32_t inWidth = ReferenceWidth(count11);
    const std::uint32_t inTop = 1u << (8 * (inWidth - 1) - 1);

    Subsection_t subsection;
    subsection.kind = 11;
    struct Entry_t {
        std::uint8_t type;
        bool starts; ///< a run of equal type and name
    };
    std::vector<Entry_t> types;
    std::uint32_t previousType = None;
    std::uint32_t previousName = None;
    std::uint32_t k = 0;
    for (const std::uint32_t entry : kept10) {
        if (entry >= end)
            break;
        std::uint8_t pointType = 0;
        std::uint32_t rest = 0;
        if (MDB_read_mdr_section10(&d_, &pointType, &rest, entry) != MDB_ok)
            ThrowUnreadable(10, entry);
        const std::uint32_t n = rest & (inTop - 1);
        std::uint32_t position = 0;
        if (kept11_.empty() || !FindSorted(kept11_, n, &position))
            throw Assert_t{
                fmt::format("Entry {} of section 10 names point {}, which the kept maps do not list", entry, n)};
        std::uint32_t label = 0;
        const std::uint32_t string = points.Rewrite(n, k + 1, o + k * outSize, &label);
        if (!sortSwitch_ && string != None) {
            const std::string key = Prefix(StringText(string), 4);
            if (subsection.items.empty() || Compare(key, subsection.items.back().prefix) != 0)
                subsection.items.push_back({key, k + 1});
        }
        // Runs are of equal type and string offset. Points without string offsets are told apart by their label
        // fields instead: taken as all equal, every point of a type would join one run, as if of one name.
        const std::uint32_t name = string != None ? string : label;
        types.push_back({pointType, pointType != previousType || name != previousName});
        previousType = pointType;
        previousName = name;
        ++k;
        ReportProgressOnChange(o + k * outSize);
    }
    const std::uint32_t written = k * outSize;
    out_.SetLength(11, written);
    o += written;
    ReportProgress(o);
    if (k == 0)
        return;
    // The point table of the second layout names a sub-section whenever it holds points, one without prefixes
    // too (a sort table whose prefixes this pass cannot compare, or points without string offsets).
    {
        subsection.descriptor = MakePrefixDescriptor(static_cast<std::uint32_t>(kept11_.size()), 4, 4);
        subsections_.push_back(std::move(subsection));
        const auto position = static_cast<std::uint32_t>(subsections_.size());
        if (position > 7)
            throw Exception_t{fmt::format("The trimmed index would have {} prefix subsections, more than the 7 that "
                                          "its flags can name",
                                          position)};
        out_.SetFlags(11, out_.Flags(11) | position << 5);
    }
    {
        const std::uint32_t width = ByteWidth(k);
        out_.SetRecordSize(9, 1 + width);
        WriteNumber(o, 1, 1);
        WriteNumber(o + 1, 1, width);
        place(9, 1 + width);
    }
    {
        const std::uint32_t width = ByteWidth(2 * k);
        const std::uint32_t top = 1u << (8 * width - 1);
        std::uint32_t written10 = 0;
        for (std::uint32_t i = 0; i < k; ++i) {
            WriteNumber(o + written10, types[i].type, 1);
            WriteNumber(o + written10 + 1, (i + 1) | (types[i].starts ? top : 0), width);
            written10 += 1 + width;
            const TypeKey_t key = MakeTypeKey(1, types[i].type, false);
            if (key[0] == 255)
                throw Assert_t{fmt::format("The point type {:#x} has no type key", types[i].type)};
            keptTypes_.insert(key);
        }
        place(10, written10);
    }
    o += points.CopyOverflow(o);
    ReportProgress(o);
}

} // namespace mdr::impl
