#pragma once

// The fixed records that the navigation application exchanges for tracks: little-endian, narrow texts in the
// user's ANSI code page, NUL-terminated within their fields. Bytes that carry no meaning are zero when sent and
// ignored when read.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

namespace zgb {
class TrackId_t;
class Track_t;
struct TrackPoint_t;
} // namespace zgb

namespace ppd {

/// A track's description: shown or not, its colour code, its number of points and its name.
struct TrackRecord_t {
    static constexpr std::size_t Size = 60;
    static constexpr std::size_t NameOffset = 8;
    /// The name and its NUL; a longer name is cut.
    static constexpr std::size_t NameField = Size - NameOffset;

    std::array<std::uint8_t, Size> bytes{};

    std::uint32_t GetPointCount() const;
    void SetPointCount(std::uint32_t count);
    /// The name up to its NUL, or to the end of the field when it has none.
    std::string GetName() const;

    /// From a store track: its display flag, its colour (255 for one that has no code) and its key's name.
    void FromStore(const zgb::TrackId_t& key, const zgb::Track_t& track);
    /// Gives the narrow name ("Track" when empty) and an empty track with the display flag and colour. A colour
    /// code that is none of 0 to 15 and 255 makes the whole header unreadable: the default colour and name. The key
    /// is left for the caller to name.
    void ToStore(std::string& name, zgb::TrackId_t& key, zgb::Track_t& track) const;
};

/// One track point: position in semicircles, time, altitude and depth, and whether it begins a segment.
struct TrackPointRecord_t {
    static constexpr std::size_t Size = 24;
    static constexpr std::size_t EncodedSize = 21;

    std::array<std::uint8_t, Size> bytes{};

    /// Writes the first 21 bytes; the last three keep their value.
    void FromStore(const zgb::TrackPoint_t& point, bool newSegment);
    /// Raises iog::TrackPositionUnknown_t for a latitude beyond a pole.
    void ToStore(zgb::TrackPoint_t& point, bool& newSegment) const;
};

/// A narrow text field of `width` bytes: the text cut to leave room for its NUL, then zeros.
void PutText(std::uint8_t* field, std::size_t width, const std::string& text);
/// The text of a field up to its NUL, never past its width.
std::string GetText(const std::uint8_t* field, std::size_t width);
/// The same for a field of UTF-16 units.
void PutWideText(std::uint8_t* field, std::size_t width, const std::wstring& text);
std::wstring GetWideText(const std::uint8_t* field, std::size_t width);

std::uint32_t GetU32(const std::uint8_t* bytes);
void PutU32(std::uint8_t* bytes, std::uint32_t value);

} // namespace ppd
