#include "tdb/ProductRecords.h"

#include "glo/Exception.h"
#include "glo/Host.h"
#include "glo/Utf16Order.h"
#include "glo/bin/record.h"

#include <algorithm>
#include <array>
#include <string>
#include <string_view>

namespace tdb {

namespace {

constexpr char CopyrightRecord = 'C';
constexpr char FlaggedCopyrightRecord = 'D';
constexpr char SignatureRecord = 'T';
constexpr char RegionNamesRecord = 'R';
constexpr char SubRegionNamesRecord = 'S';

constexpr std::wstring_view MakerName = L"Velmor";

/// Notices of old products whose wording has since changed: {as stored, as shown}. None are known to us.
constexpr std::array<std::pair<std::wstring_view, std::wstring_view>, 0> LegacyNotices{};

bool HasBits(std::uint32_t flags, std::uint32_t bits)
{
    // True only when all the bits are set: for 0x204, flags of 0x200 alone do not count.
    return (flags & bits) == bits;
}

/// "'T'" for a letter, the number otherwise: a damaged file may hold any byte where a type belongs.
std::wstring DescribeType(char type)
{
    // Plain `char` may be signed; without the cast, byte 0xE9 would be shown as -23 instead of
    // 233.
    const auto code = static_cast<unsigned char>(type);
    if (code > ' ' && code < 0x7F)
        return std::wstring{L'\'', static_cast<wchar_t>(code), L'\''};
    return std::to_wstring(code);
}

void ReadRecordOf(bin::istream& stream, char type, bin::oldrecord_t& record)
{
    // Taken before the read, which moves the stream on, so that messages point at the start of the
    // record.
    const std::int64_t offset = stream.TellG();
    if (!bin::ReadOldRecord(stream, record))
        throw glo::Exception_t{L"The record of type " + DescribeType(type) + L" at offset " + std::to_wstring(offset) +
                               L" is missing or cut short"};
    if (record.GetType() != type)
        throw glo::Exception_t{L"The record at offset " + std::to_wstring(offset) + L" is of type " +
                               DescribeType(record.GetType()) + L", expected " + DescribeType(type)};
}

} // namespace

CopyrightEntry_t CopyrightEntry_t::FromText(std::wstring text)
{
    CopyrightEntry_t entry;
    // The search has to come before the move, which empties `text`.
    entry.makerNotice = text.find(MakerName) != text.npos;
    entry.text = std::move(text);
    return entry;
}

CopyrightEntry_t CopyrightEntry_t::FromFlags(std::uint32_t flags, std::wstring text)
{
    CopyrightEntry_t entry;
    // Bit 0x200 is shared by this test and the next, and the top byte is a number in tenths, from
    // 0 to 25.5. Flags of 0x0F000A04 set `makerNotice` and `flag2`, leave the other flags false
    // and give the number 1.5.
    entry.makerNotice = HasBits(flags, 0x204);
    entry.flag1 = HasBits(flags, 0x202);
    entry.flag2 = HasBits(flags, 1u << 11);
    entry.flag3 = HasBits(flags, 1u << 10);
    entry.flag4 = HasBits(flags, 1u << 0);
    entry.flag5 = HasBits(flags, 1u << 8);
    entry.text = std::move(text);
    entry.number = static_cast<float>(flags >> 24) / 10.0f;
    return entry;
}

bool CopyrightOrder_t::operator()(const CopyrightEntry_t& a, const CopyrightEntry_t& b) const
{
    // Only the text counts, so in a set with this order two notices of equal text are one entry,
    // even if their flags differ, and the first inserted stays.
    return glo::Utf16Less(a.text, b.text);
}

void Copyright_t::Read(bin::istream& stream)
{
    // Cleared first, so a repeated read replaces the old notices and a failed one does not leave
    // them behind.
    entries_.clear();
    const std::int64_t offset = stream.TellG();
    bin::oldrecord_t record;
    bin::ReadOldRecord(stream, record);
    if (!stream)
        throw glo::Exception_t{L"The copyright record at offset " + std::to_wstring(offset) + L" is cut short"};
    if (record.GetType() != CopyrightRecord && record.GetType() != FlaggedCopyrightRecord)
        throw glo::Exception_t{L"The record at offset " + std::to_wstring(offset) + L" is of type " +
                               DescribeType(record.GetType()) + L", expected a copyright record"};

    if (record.GetType() == CopyrightRecord) {
        // This layout is a plain run of texts; the loop ends at the first one that cannot be read.
        for (std::wstring text; record >> text;) {
            const auto* legacy = std::ranges::find(LegacyNotices, std::wstring_view{text},
                                                   &std::pair<std::wstring_view, std::wstring_view>::first);
            // Replaced before the entry is made, so that the maker's name is looked for in the
            // wording that is shown. While the table is empty, the text stays as stored.
            if (legacy != LegacyNotices.end())
                text = legacy->second;
            entries_.insert(CopyrightEntry_t::FromText(std::move(text)));
        }
        return;
    }
    // Here flags and text alternate, and the record may end only where flags would begin. With
    // flags, text, flags and then nothing, the error names notice 2, and the first notice stays in
    // the set.
    for (std::size_t notice = 1;; ++notice) {
        std::uint32_t flags = 0;
        if (!(record >> flags))
            break;
        std::wstring text;
        if (!(record >> text))
            throw glo::Exception_t{L"Copyright notice " + std::to_wstring(notice) + L" of the record at offset " +
                                   std::to_wstring(offset) + L" has flags but no text"};
        entries_.insert(CopyrightEntry_t::FromFlags(flags, std::move(text)));
    }
}

void Copyright_t::Add(std::wstring text)
{
    // Adds to what was read; nothing is cleared.
    entries_.insert(CopyrightEntry_t::FromText(std::move(text)));
}

void Signature_t::Read(bin::istream& stream)
{
    // A stream that has already failed leaves the old bytes in place, whereas a missing record or
    // one of another type throws after they are cleared.
    if (!stream)
        return;
    bytes_.clear();
    bin::oldrecord_t record;
    ReadRecordOf(stream, SignatureRecord, record);
    bytes_.assign(record.GetBytes().begin(), record.GetBytes().end());
}

void RegionNames_t::Read(bin::istream& stream)
{
    if (!stream)
        return;
    names_.clear();
    bin::oldrecord_t record;
    ReadRecordOf(stream, RegionNamesRecord, record);
    for (;;) {
        std::uint8_t key = 0;
        std::wstring name;
        // Key and name are read as one step, so a key at the end without its name is dropped
        // silently.
        if (!(record >> key >> name))
            break;
        names_.emplace(key, std::move(name));
    }
}

void SubRegionNames_t::Read(bin::istream& stream)
{
    if (!stream)
        return;
    names_.clear();
    bin::oldrecord_t record;
    ReadRecordOf(stream, SubRegionNamesRecord, record);
    for (;;) {
        std::uint8_t first = 0;
        std::uint8_t second = 0;
        std::wstring name;
        // As with region names, but the key is two bytes: 1, 4 and a name are stored under {1, 4}.
        // An incomplete last entry ends the loop without an error.
        if (!(record >> first >> second >> name))
            break;
        names_.emplace(Key_t{first, second}, std::move(name));
    }
}

} // namespace tdb
