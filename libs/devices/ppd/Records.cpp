/*
 * Converts between the store's tracks and points and the fixed byte records, and holds the helpers
 * that read and write numbers and texts inside such records. Neither direction maps the store's
 * fields itself: a D310 header or D301 point record does that, and this code moves the values to
 * or from their byte positions. Values read from the handheld are checked before they reach the
 * store's objects.
 */
#include "ppd/Records.h"

#include "glo/Encoding.h"
#include "glo/win/CodePage.h"
#include "iog_store/TrackTypes.h"
#include "iol/FrameStream.h"
#include "zgb/Keys.h"
#include "zgb/Track.h"

#include <algorithm>

namespace ppd {

namespace {

/// The widest latitude there is, in semicircles.
constexpr std::int32_t MaxLatitude = 1 << 30;
// Stands for a colour without a code; the codes themselves run from 0 to LastColour.
constexpr std::uint8_t NoColour = 255;
constexpr std::uint8_t LastColour = 15;

} // namespace

std::uint32_t GetU32(const std::uint8_t* bytes)
{
    // Each byte is widened to unsigned before its shift, so a top byte of 0x80 or more never lands
    // in the sign bit of an int. The bytes 4 3 2 1 give 0x01020304.
    return std::uint32_t{bytes[0]} | std::uint32_t{bytes[1]} << 8 | std::uint32_t{bytes[2]} << 16 |
           std::uint32_t{bytes[3]} << 24;
}

void PutU32(std::uint8_t* bytes, std::uint32_t value)
{
    for (int index = 0; index < 4; ++index)
        bytes[index] = static_cast<std::uint8_t>(value >> (8 * index));
}

void PutText(std::uint8_t* field, std::size_t width, const std::string& text)
{
    // Zeroing the whole field first supplies both the NUL and the padding, and leaves nothing of
    // an earlier, longer text. At most width - 1 bytes are copied: 51 for a field of 52.
    std::fill_n(field, width, std::uint8_t{0});
    if (width == 0)
        return;
    std::copy_n(text.data(), std::min(text.size(), width - 1), field);
}

std::string GetText(const std::uint8_t* field, std::size_t width)
{
    // Without a NUL the search ends at field + width, so the whole field becomes the text.
    const auto* end = std::find(field, field + width, std::uint8_t{0});
    return std::string{reinterpret_cast<const char*>(field), static_cast<std::size_t>(end - field)};
}

void PutWideText(std::uint8_t* field, std::size_t width, const std::wstring& text)
{
    std::fill_n(field, width, std::uint8_t{0});
    const std::u16string units = glo::ToUtf16(text);
    // Counts whole units less one for the NUL: a width of 12 holds 5 units, and a width below 4
    // holds none.
    const std::size_t room = width / 2 == 0 ? 0 : width / 2 - 1;
    for (std::size_t index = 0; index < std::min(units.size(), room); ++index) {
        field[2 * index] = static_cast<std::uint8_t>(units[index]);
        field[2 * index + 1] = static_cast<std::uint8_t>(units[index] >> 8);
    }
}

std::wstring GetWideText(const std::uint8_t* field, std::size_t width)
{
    std::u16string units;
    // The test on index + 1 leaves out the odd last byte of a field with an odd width.
    for (std::size_t index = 0; index + 1 < width; index += 2) {
        const auto unit = static_cast<char16_t>(field[index] | field[index + 1] << 8);
        if (unit == 0)
            break;
        units.push_back(unit);
    }
    return glo::FromUtf16(units);
}

std::uint32_t TrackRecord_t::GetPointCount() const
{
    return GetU32(&bytes[4]);
}

void TrackRecord_t::SetPointCount(std::uint32_t count)
{
    PutU32(&bytes[4], count);
}

std::string TrackRecord_t::GetName() const
{
    return GetText(&bytes[NameOffset], NameField);
}

void TrackRecord_t::FromStore(const zgb::TrackId_t& key, const zgb::Track_t& track)
{
    iog::TrackHeaderRecord_t header{iog::TrackHeaderRecord_t::Kind_t::D310};
    header.FromDatabase(key, track);
    // Any display value other than 0 is sent as 1.
    bytes[0] = header.display != 0 ? 1 : 0;
    bytes[1] = static_cast<std::uint8_t>(header.colour);
    bytes[2] = 0;
    bytes[3] = 0;
    SetPointCount(static_cast<std::uint32_t>(track.pointCount));
    PutText(&bytes[NameOffset], NameField, header.identifier);
}

void TrackRecord_t::ToStore(std::string& name, zgb::TrackId_t& key, zgb::Track_t& track) const
{
    iog::TrackHeaderRecord_t header{iog::TrackHeaderRecord_t::Kind_t::D310};
    header.display = bytes[0];
    header.colour = NoColour;
    // With any other code the identifier stays as the new header has it, so the record's own name
    // is dropped together with its colour. The point count is not handed on in either case.
    if (bytes[1] <= LastColour || bytes[1] == NoColour) {
        header.colour = bytes[1];
        header.identifier = GetName();
    }
    header.ToDatabase(name, key, track);
}

void TrackPointRecord_t::FromStore(const zgb::TrackPoint_t& point, bool newSegment)
{
    iog::TrackPointRecord_t record{iog::TrackPointRecord_t::Kind_t::D301};
    record.FromDatabase(point, newSegment);
    iol::FrameStream_t stream;
    record.WriteTo(stream);
    const glo::Bytes_t& encoded = stream.GetBytes();
    // Bounded by both lengths: a shorter encoding leaves the remaining bytes as they were, and a
    // longer one cannot reach the last three.
    std::copy_n(encoded.begin(), std::min(encoded.size(), EncodedSize), bytes.begin());
}

void TrackPointRecord_t::ToStore(zgb::TrackPoint_t& point, bool& newSegment) const
{
    iog::TrackPointRecord_t record{iog::TrackPointRecord_t::Kind_t::D301};
    iol::FrameStream_t stream{iol::Frame_t{iog::TrackPointId, bytes.data(), EncodedSize}};
    record.ReadFrom(stream);
    // Checked before ToDatabase, so the caller's point and flag are unchanged when this raises.
    // The exception carries the segment flag of the rejected point. Exactly 1 << 30, the pole
    // itself, is accepted.
    if (record.latitude < -MaxLatitude || record.latitude > MaxLatitude)
        throw iog::TrackPositionUnknown_t{record.newTrack != 0};
    record.ToDatabase(point, newSegment);
}

} // namespace ppd
