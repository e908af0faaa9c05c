/*
 * Turns the plain description of a tile into the bytes of its subfiles, and writes those to a
 * folder or packs them into one container. WriteTile numbers the subdivisions, snaps each feature
 * to its level's grid, files it under the cell of its first point and widens the bounds; only then
 * does it emit region data, tree and labels, which refer to those numbers, indexes and centres.
 * Sections are built in separate buffers and joined at the end, so the offsets put into the
 * headers must follow the order of joining. Input that breaks a checked rule ends in Refuse, which
 * throws.
 */
#include "mdb/testing/Tile.h"

#include "mdb/testing/Network.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <set>
#include <stdexcept>
#include <tuple>

namespace mapfixture {

namespace {

constexpr std::uint16_t TreHeaderLength = 207;
constexpr std::uint16_t RgnHeaderLength = 125;
constexpr std::uint16_t LblHeaderLength = 196;
/// Long enough for the table of raster images at 388.
constexpr std::uint16_t LblImageHeaderLength = 410;
constexpr std::uint16_t ContainerHeaderLength = 64;

/// Delta widths by their 4-bit code.
constexpr int Widths[16] = {2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 13, 15, 17, 19, 21, 23};

// Being noreturn, it can close a chain of branches in a function that returns a value.
[[noreturn]] void Refuse(const std::string& why)
{
    throw std::invalid_argument("map fixture: " + why);
}

/// Little-endian bytes appended one field at a time.
class Bytes_t {
public:
    void U8(std::uint32_t v) { bytes_.push_back(static_cast<char>(v & 0xFF)); }
    void U16(std::uint32_t v)
    {
        U8(v);
        U8(v >> 8);
    }
    void U24(std::uint32_t v)
    {
        U16(v);
        U8(v >> 16);
    }
    void U32(std::uint32_t v)
    {
        U16(v);
        U16(v >> 16);
    }
    void Text(const std::string& text) { bytes_ += text; }
    // Only lengthens: bytes already past `size` are kept, so it cannot cut a header short.
    void PadTo(std::size_t size) { bytes_.resize(std::max(bytes_.size(), size), '\0'); }
    // Overwrites bytes that are already there, so the buffer must reach at least to `at` + 1.
    // Header fields are patched this way after CommonHeader has filled the header up to its full
    // length.
    void Put16(std::size_t at, std::uint32_t v)
    {
        bytes_[at] = static_cast<char>(v & 0xFF);
        bytes_[at + 1] = static_cast<char>((v >> 8) & 0xFF);
    }
    void Put32(std::size_t at, std::uint32_t v)
    {
        Put16(at, v);
        Put16(at + 2, v >> 16);
    }
    std::size_t Size() const { return bytes_.size(); }
    const std::string& Get() const { return bytes_; }

private:
    std::string bytes_;
};

/// Bits packed from the least significant bit of each byte up.
class Bits_t {
public:
    // Starts a new byte whenever the count of bits reaches a multiple of 8, and leaves the unused
    // high bits of the last one zero. Put(1, 1) and then Put(5, 3) give the single byte 0x0B.
    void Put(std::uint32_t value, int width)
    {
        for (int i = 0; i < width; ++i) {
            if (used_ % 8 == 0)
                bytes_.push_back(0);
            if (value >> i & 1)
                bytes_.back() = static_cast<char>(bytes_.back() | (1 << (used_ % 8)));
            ++used_;
        }
    }
    const std::string& Get() const { return bytes_; }

private:
    std::string bytes_;
    std::size_t used_ = 0;
};

/// The 21 bytes that begin every subfile, then zeros up to `length`.
Bytes_t CommonHeader(std::uint16_t length, const char* kind, std::uint16_t year)
{
    Bytes_t header;
    header.U16(length);
    // Seven characters and a kind of three letters fill bytes 2 to 11. A kind of another length
    // would shift the fields after it and the end of the common part, on which the first section
    // offsets at 21 rely.
    header.Text(std::string("VELMOR ") + kind);
    header.U16(1); // version 1, flags byte 0
    header.U16(year);
    header.U8(1);
    header.U8(1);
    header.U8(0);
    header.U8(0);
    header.U8(0);
    header.PadTo(length);
    return header;
}

// Keeps the low 32 bits, so that positions run round the globe: 2147483648, which is 180 degrees
// east, becomes -2147483648, the same meridian seen from the west.
std::int32_t Wrap(std::int64_t value)
{
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(static_cast<std::uint64_t>(value)));
}

/// Rounds to the grid of a level with the given bits.
std::int32_t Snap(std::int32_t value, std::uint8_t bits)
{
    // The spacing of the grid in semicircles, 256 at 24 bits. Ties go upward on both sides of
    // zero, so 128 becomes 256 and -128 becomes 0. The sum is done in 64 bits because rounding
    // near the top of the range can pass 2147483647.
    const std::int64_t unit = std::int64_t{1} << (32 - bits);
    const std::int64_t v = value;
    const std::int64_t rounded = (v >= 0 ? (v + unit / 2) / unit : -((-v + unit / 2 - 1) / unit)) * unit;
    return Wrap(rounded);
}

/// A distance eastward, wrapping at 180 degrees.
std::uint32_t East(std::int32_t from, std::int32_t to)
{
    // Unsigned subtraction wraps by itself: from 2147483647 to -2147483648 is 1. Callers that want
    // a direction cast the result to a signed 32-bit value, which gives the shorter way round.
    return static_cast<std::uint32_t>(to) - static_cast<std::uint32_t>(from);
}

// One cell of a level's grid, or the single top above them. Its number in the file is its place in
// the vector plus 1, and the siblings under one parent stand side by side there.
struct Subdivision_t {
    int level = 0; ///< index in the tile's levels; levels.size() for the top
    // Kept on the grid of the subdivision's own level, so that differences to snapped points are
    // whole level units.
    Semicircles_t centre;
    std::uint32_t halfWidth = 0; ///< level units
    std::uint32_t halfHeight = 0;
    // The number, counted from 1, of the first child; 0 when there is none. The children run on
    // from there to the first one marked as last.
    std::uint16_t firstChild = 0;
    bool lastChild = false;
    std::vector<std::size_t> features[7]; ///< by kind
};

// The top has no entry in the tile's levels, so its index equals their count and must be caught
// before the lookup.
int BitsOf(const Subdivision_t& subdivision, const Tile_t& tile)
{
    return subdivision.level == static_cast<int>(tile.levels.size())
               ? tile.topBits
               : tile.levels[static_cast<std::size_t>(subdivision.level)].bits;
}

/// What a subdivision's bounds take in, in semicircles west, east, south and north of its centre.
struct Reach_t {
    std::int64_t west = 0;
    std::int64_t east = 0;
    std::int64_t south = 0;
    std::int64_t north = 0;

    // Can only widen the bounds, never shrink them.
    void Take(std::int64_t eastward, std::int64_t northward)
    {
        west = std::min(west, eastward);
        east = std::max(east, eastward);
        south = std::min(south, northward);
        north = std::max(north, northward);
    }
};

// Converts level units to semicircles, in which subdivisions of different levels can be compared:
// 10 units at 24 bits are 2560 semicircles.
Reach_t ReachOf(const Subdivision_t& subdivision, int bits)
{
    const std::int64_t width = std::int64_t{subdivision.halfWidth} << (32 - bits);
    const std::int64_t height = std::int64_t{subdivision.halfHeight} << (32 - bits);
    return {-width, width, -height, height};
}

/// Where a position lies from a subdivision's centre, in semicircles east (wrapping at 180 degrees) and north.
std::pair<std::int64_t, std::int64_t> FromCentre(const Subdivision_t& subdivision, const Semicircles_t& at)
{
    // The signed cast turns an eastward distance of more than half the globe into a westward one.
    // Latitude does not wrap, so a plain difference in 64 bits is enough.
    return {static_cast<std::int32_t>(East(subdivision.centre.longitude, at.longitude)),
            std::int64_t{at.latitude} - subdivision.centre.latitude};
}

/// Widens a subdivision's bounds to take in `need` (from its centre) when they fall short; the centre then moves
/// to the middle of what they must hold, as a map compiler sizes a subdivision to its contents.
void Widen(Subdivision_t& subdivision, int bits, const Reach_t& need)
{
    const auto own = ReachOf(subdivision, bits);
    // Bounds that suffice stay exactly as the grid made them, with the centre unmoved.
    if (need.west >= own.west && need.east <= own.east && need.south >= own.south && need.north <= own.north)
        return;
    Reach_t whole = own;
    whole.Take(need.west, need.south);
    whole.Take(need.east, need.north);
    // The new centre must be snapped again, or the points written relative to it would no longer
    // lie whole units away.
    const Semicircles_t centre{Snap(Wrap(std::int64_t{subdivision.centre.latitude} + (whole.south + whole.north) / 2),
                                    static_cast<std::uint8_t>(bits)),
                               Snap(Wrap(std::int64_t{subdivision.centre.longitude} + (whole.west + whole.east) / 2),
                                    static_cast<std::uint8_t>(bits))};
    const auto [east, north] = FromCentre(subdivision, centre);
    const std::int64_t unit = std::int64_t{1} << (32 - bits);
    // One unit more, as the grid's cells have, for the rounding of positions to the level's grid.
    const auto half = [&](std::int64_t from, std::int64_t to) { return (std::max(-from, to) + unit - 1) / unit + 1; };
    // `whole` is measured from the old centre, so the shift of the centre is taken off first. A
    // reach of 1300 semicircles at 24 bits rounds up to 6 units, and the extra unit makes 7.
    const auto halfWidth = half(whole.west - east, whole.east - east);
    const auto halfHeight = half(whole.south - north, whole.north - north);
    // The sizes have 15 bits in the tree's records, where the top bit of each field carries a
    // flag.
    if (halfWidth > 0x7FFF || halfHeight > 0x7FFF)
        Refuse("a feature too large for a subdivision of its level");
    subdivision.centre = centre;
    subdivision.halfWidth = static_cast<std::uint32_t>(halfWidth);
    subdivision.halfHeight = static_cast<std::uint32_t>(halfHeight);
}

/// A reader walks only the subdivisions whose bounds meet its window, and reaches those of a level through their
/// parents. So every subdivision's bounds hold each feature in it whole, however far past its cell the feature
/// reaches, and a parent's bounds hold its children's.
void HoldWhole(std::vector<Subdivision_t>& subdivisions, const std::vector<Placed_t>& placed, const Tile_t& tile)
{
    for (auto& subdivision : subdivisions) {
        const int bits = BitsOf(subdivision, tile);
        // Starts from the bounds the cell already has, so features inside them change nothing.
        auto need = ReachOf(subdivision, bits);
        for (const auto& list : subdivision.features)
            for (const auto f : list)
                for (const auto& point : placed[f].points) {
                    // Uses the snapped positions, which are the ones written, rather than those of
                    // the description.
                    const auto [east, north] = FromCentre(subdivision, point);
                    need.Take(east, north);
                }
        Widen(subdivision, bits, need);
    }
    // Children are numbered after their parents, so each child is final before its parent takes it in.
    for (std::size_t s = subdivisions.size(); s-- > 0;) {
        auto& parent = subdivisions[s];
        // Subdivisions of the finest level have no children, and their own features were taken in
        // above.
        if (parent.firstChild == 0)
            continue;
        const int bits = BitsOf(parent, tile);
        auto need = ReachOf(parent, bits);
        // The number counts from 1 and the vector from 0. The walk needs the last-child mark to
        // stop before the next parent's children.
        for (std::size_t c = parent.firstChild - 1u; c < subdivisions.size(); ++c) {
            const auto& child = subdivisions[c];
            const auto reach = ReachOf(child, BitsOf(child, tile));
            // A child's reach is measured from the child's centre, so the distance between the two
            // centres is added to each of its corners.
            const auto [east, north] = FromCentre(parent, child.centre);
            need.Take(east + reach.west, north + reach.south);
            need.Take(east + reach.east, north + reach.north);
            if (child.lastChild)
                break;
        }
        Widen(parent, bits, need);
    }
}

// Packs a label into six-bit codes, most significant bits first, and ends it with code 63. "A"
// gives the codes 1 and 63, and so the bytes 07 F0.
std::string SixBit(const std::string& text)
{
    std::vector<std::uint32_t> codes;
    for (const unsigned char c : text) {
        // Space, capitals and digits take one code. A lower-case letter takes two, 27 and then its
        // place in the alphabet, and the signs from '!' to '/' take 28 and their place. Other
        // characters are refused, as they have no code here.
        if (c == ' ')
            codes.push_back(0);
        else if (c >= 'A' && c <= 'Z')
            codes.push_back(c - 'A' + 1);
        else if (c >= '0' && c <= '9')
            codes.push_back(c - '0' + 32);
        else if (c >= 'a' && c <= 'z')
            codes.insert(codes.end(), {27, static_cast<std::uint32_t>(c - 'a' + 1)});
        else if (c >= '!' && c <= '/')
            codes.insert(codes.end(), {28, static_cast<std::uint32_t>(c - '!' + 1)});
        else
            Refuse("no six-bit code for a character of " + text);
    }
    codes.push_back(63);
    std::string bytes;
    std::uint32_t acc = 0;
    int have = 0;
    for (auto code : codes) {
        // The accumulator is never cleared; bits already written drift upward, and the mask on
        // output drops them. Only its low `have` bits still count, at most 13 after this step.
        acc = acc << 6 | code;
        have += 6;
        while (have >= 8) {
            bytes.push_back(static_cast<char>((acc >> (have - 8)) & 0xFF));
            have -= 8;
        }
    }
    // The rest moves to the top of the last byte, with zeros below it.
    if (have > 0)
        bytes.push_back(static_cast<char>((acc << (8 - have)) & 0xFF));
    return bytes;
}

/// How one coordinate's deltas are coded.
struct Coding_t {
    // The code is an index into Widths, which gives the bits of the magnitude alone. When all
    // deltas share a sign it is stored once ahead of them; otherwise each field is one bit wider
    // to hold its own.
    int code = 0;
    bool sameSign = false;
    bool negative = false;
    int Field() const { return Widths[code] + (sameSign ? 0 : 1); }
};

// Picks the narrowest code that holds the largest delta. The deltas 3 and 5 need code 1, three
// bits with a shared sign; 3 and -5 take the same code in fields of four bits.
Coding_t ChooseCoding(const std::vector<std::int64_t>& deltas, int forced)
{
    Coding_t coding;
    std::int64_t largest = 0;
    bool positive = false;
    bool negative = false;
    for (auto d : deltas) {
        largest = std::max(largest, d < 0 ? -d : d);
        positive |= d > 0;
        negative |= d < 0;
    }
    // A forced code turns off the shared sign, so deltas too wide for it can still be written with
    // escapes.
    if (forced >= 0) {
        coding.code = forced;
        return coding;
    }
    // Also holds when all deltas are zero; `negative` is then false.
    coding.sameSign = !(positive && negative);
    coding.negative = negative;
    coding.code = 15;
    for (int code = 0; code < 16; ++code) {
        const std::int64_t fits = (std::int64_t{1} << Widths[code]) - 1;
        if (largest <= fits) {
            coding.code = code;
            break;
        }
    }
    // The widest magnitude is 23 bits. A shared sign leaves no pattern free for an escape, so
    // larger deltas have to switch to signed fields.
    if (coding.sameSign && largest > (std::int64_t{1} << Widths[15]) - 1)
        coding.sameSign = false; // too wide: two's complement with escapes
    return coding;
}

// Writes one delta in a field of fixed width, preceded by escapes when the field is signed and the
// delta does not fit.
void PutDelta(Bits_t& bits, const Coding_t& coding, std::int64_t delta)
{
    const int field = coding.Field();
    if (coding.sameSign) {
        // With a shared sign the magnitude fills the whole field; ChooseCoding has made sure that
        // it fits.
        bits.Put(static_cast<std::uint32_t>(delta < 0 ? -delta : delta), field);
        return;
    }
    const std::int64_t most = (std::int64_t{1} << (field - 1)) - 1;
    const auto mask = static_cast<std::uint32_t>((std::uint64_t{1} << field) - 1);
    // The most negative pattern is reserved as an escape, and stands for one more step of `most`
    // in the direction of the value that ends the run. In a field of 4 bits 20 becomes 8, 8, 6:
    // two steps of 7 and the rest.
    while (delta > most || delta < -most) {
        bits.Put(static_cast<std::uint32_t>(-(most + 1)) & mask, field);
        delta += delta > 0 ? -most : most;
    }
    bits.Put(static_cast<std::uint32_t>(delta) & mask, field);
}

/// The header byte and bit stream of a line's or area's points after the first, in level units.
/// A byte count in its prefixed form: the low bits of the first byte say how many bytes it takes.
std::string Prefixed(std::size_t count)
{
    // The position of the lowest set bit tells a reader the size: 5 is stored as 0B, and 200 as
    // the two bytes 22 03. One byte holds up to 127, two up to 16383.
    Bytes_t out;
    if (count < 0x80)
        out.U8(static_cast<std::uint32_t>(count << 1 | 1));
    else if (count < 0x4000)
        out.U16(static_cast<std::uint32_t>(count << 2 | 2));
    else if (count < 0x200000)
        out.U24(static_cast<std::uint32_t>(count << 3 | 4));
    else
        Refuse("a record longer than the prefixed count's three bytes hold");
    return out.Get();
}

/// The bytes that a value of up to 24 bits needs, 0 for 0.
std::uint32_t ValueWidth(std::uint32_t value)
{
    // The result doubles as the two-bit width stored in a light's flags and in the top bits of a
    // sector's first byte.
    return value == 0 ? 0 : value < 0x100 ? 1 : value < 0x10000 ? 2 : 3;
}

/// A light's record after its byte count: flags, values D and E, then its sectors.
std::string NavaidLight(const NavaidLight_t& light)
{
    // These limits are the widths of the fields packed below; a larger number would run into its
    // neighbours.
    if (light.code > 63 || light.sectors.size() > 31 || light.valueD > 0xFFFFFF)
        Refuse("a navaid light's code, value D or number of sectors");
    const auto widthD = ValueWidth(light.valueD);
    Bytes_t out;
    // The count of sectors takes bits 0 to 4, the code 5 to 10, the presence of value E bit 12,
    // the width of value D bits 17 and 18, and the sectors' extra fields bit 19.
    out.U32(static_cast<std::uint32_t>(light.sectors.size()) | std::uint32_t{light.code} << 5 |
            (light.valueE != 0 ? 1u << 12 : 0) | widthD << 17 | (light.sectorExtra ? 1u << 19 : 0));
    for (std::uint32_t i = 0; i < widthD; ++i)
        out.U8(light.valueD >> (8 * i));
    if (light.valueE != 0)
        out.U16(light.valueE);
    // A light with exactly one sector has neither a start nor extra fields, even when the extra
    // flag is set.
    const bool angled = light.sectors.size() != 1;
    for (const auto& sector : light.sectors) {
        if (sector.code > 63 || sector.start > 0xFFF || sector.extraCode > 63 || sector.extraValue > 0xFFFF)
            Refuse("a navaid sector's code or start");
        const auto width = ValueWidth(sector.value);
        // The code has the low six bits and the width of the value the top two: code 5 with a
        // value of two bytes begins with 0x85.
        out.U8(sector.code | width << 6);
        for (std::uint32_t i = 0; i < width; ++i)
            out.U8(sector.value >> (8 * i));
        if (!angled)
            continue;
        out.U16(sector.start);
        if (!light.sectorExtra)
            continue;
        // Up to 9 bits in one byte, the ninth in bit 6 of the extra byte; more in two bytes.
        if (sector.extraValue == 0) {
            // With bits 6 and 7 both clear, no value follows.
            out.U8(sector.extraCode);
        } else if (sector.extraValue < 0x200) {
            // Bit 7 announces one further byte. Code 3 with the value 0x1A0 becomes C3 A0: 0x80
            // for the form, 0x40 for the ninth bit.
            out.U8(sector.extraCode | 0x80u | (sector.extraValue & 0x100 ? 0x40u : 0));
            out.U8(sector.extraValue);
        } else {
            // Bit 6 without bit 7 announces two bytes, so the value 0x200 with code 3 becomes 43
            // 00 02.
            out.U8(sector.extraCode | 0x40u);
            out.U16(sector.extraValue);
        }
    }
    return out.Get();
}

/// The navaid record with its byte count, followed by its lights, each with its byte count, which covers its
/// sectors.
std::string NavaidRecord(const Navaid_t& navaid)
{
    // Keeps each number inside its field. The count of lights has three bits in the flags, hence
    // at most 7.
    if (navaid.codeA > 0x7F || navaid.codeB > 0x3F || navaid.lights.size() > 7 || navaid.valueA > 0xFFFFFF ||
        navaid.valueB > 0xFFFFFF || navaid.valueC > 0xFFFFFF)
        Refuse("a navaid's codes, values or number of lights");
    // The lowest six flags follow the order in which their fields are written below, and that
    // order must not change alone. A code of 0 counts as absent, whereas a value is absent only
    // when negative, so a value of 0 is written.
    std::uint32_t flags = (navaid.codeA ? 1u : 0) | (navaid.codeB ? 2u : 0) | (navaid.codeC ? 4u : 0) |
                          (navaid.valueA >= 0 ? 8u : 0) | (navaid.valueB >= 0 ? 0x10u : 0) |
                          (navaid.valueC >= 0 ? 0x20u : 0) | static_cast<std::uint32_t>(navaid.lights.size()) << 6 |
                          (navaid.text.empty() ? 0 : 0x200u);
    Bytes_t body;
    body.U32(flags);
    if (navaid.codeA)
        body.U8(navaid.codeA);
    if (navaid.codeB)
        body.U8(navaid.codeB);
    if (navaid.codeC)
        body.U8(navaid.codeC);
    for (const auto value : {navaid.valueA, navaid.valueB, navaid.valueC})
        if (value >= 0)
            body.U24(static_cast<std::uint32_t>(value));
    for (std::size_t i = 0; i < navaid.text.size(); ++i) {
        const auto c = static_cast<unsigned char>(navaid.text[i]);
        if (c > 0x7F)
            Refuse("a navaid text outside seven bits");
        // The high bit means that more characters follow, so the text needs no length: "AB" is
        // stored as C1 42. This is why only seven-bit characters are accepted.
        body.U8(c | (i + 1 < navaid.text.size() ? 0x80u : 0));
    }
    // The count covers the body alone. The lights stand behind it, each with a count of its own,
    // and a reader knows how many there are from the flags.
    std::string record = Prefixed(body.Size()) + body.Get();
    for (const auto& light : navaid.lights) {
        const auto bytes = NavaidLight(light);
        record += Prefixed(bytes.size()) + bytes;
    }
    return record;
}

// Encodes the points after the first as deltas between neighbours; the caller stores the first by
// itself. The result starts with a byte that holds both width codes, and the bit stream follows.
std::string Geometry(const std::vector<Semicircles_t>& points, std::uint8_t bits, int forced,
                     const std::vector<bool>& nodes = {})
{
    const int shift = 32 - bits;
    std::vector<std::int64_t> lon, lat;
    for (std::size_t i = 1; i < points.size(); ++i) {
        // The points are already on the level's grid, so the shift divides exactly. The signed
        // cast lets a line cross 180 degrees with a short delta.
        lon.push_back(static_cast<std::int32_t>(East(points[i - 1].longitude, points[i].longitude)) >> shift);
        lat.push_back((std::int64_t{points[i].latitude} - points[i - 1].latitude) >> shift);
    }
    // Longitude and latitude are coded independently. If both fit code 0 with a shared sign, a
    // point would take only 4 bits; the loop below then raises the codes in turn until both are 2
    // and a point takes 8, more than the 7 bits that padding can reach.
    auto lonCoding = ChooseCoding(lon, forced);
    auto latCoding = ChooseCoding(lat, forced);
    // Padding at the end must not hold a whole further point.
    while (lonCoding.Field() + latCoding.Field() < 8)
        ++(lonCoding.code < latCoding.code ? lonCoding : latCoding).code;
    // The stream opens with the signs, longitude first: one bit for whether the sign is shared
    // and, only if it is, another for which sign it is.
    Bits_t stream;
    for (const auto* coding : {&lonCoding, &latCoding}) {
        stream.Put(coding->sameSign, 1);
        if (coding->sameSign)
            stream.Put(coding->negative, 1);
    }
    // Flags missing at the end of a short list count as 0.
    const auto node = [&](std::size_t i) { return i < nodes.size() && nodes[i] ? 1u : 0u; };
    // With any node flags given, each point has one bit after its deltas, and the first point,
    // which has no deltas, has its bit here. Without them no bits are spent, so the record itself
    // must say which form it has.
    if (!nodes.empty())
        stream.Put(node(0), 1);
    for (std::size_t i = 0; i < lon.size(); ++i) {
        PutDelta(stream, lonCoding, lon[i]);
        PutDelta(stream, latCoding, lat[i]);
        if (!nodes.empty())
            stream.Put(node(i + 1), 1);
    }
    // Latitude has the high half of the byte: codes 2 for latitude and 1 for longitude make 0x21.
    return std::string(1, static_cast<char>(latCoding.code << 4 | lonCoding.code)) + stream.Get();
}

} // namespace

std::int32_t ToSemicircles(double degrees)
{
    // The full circle is 2^32 units, so 90 degrees is 1073741824. 180 degrees is one more than the
    // type holds and wraps to the lowest value.
    return Wrap(std::llround(degrees / 180.0 * 2147483648.0));
}

// Works in a fixed order: number the cells, collect labels and place features, widen the bounds,
// then write region data, tree and labels. Each step reads what earlier ones settled; moving the
// widening after the region data, for example, would leave coordinates measured from centres that
// the tree no longer states.
Written_t WriteTile(const Tile_t& tile)
{
    const auto& levels = tile.levels;
    if (levels.empty() || levels.size() > 8)
        Refuse("one to eight data levels");
    // Level 0 is the finest. Exact division gives every parent the same number of whole children,
    // and the bits may not grow towards the coarser levels.
    for (std::size_t i = 0; i + 1 < levels.size(); ++i)
        if (levels[i].columns % levels[i + 1].columns || levels[i].rows % levels[i + 1].rows ||
            levels[i].bits < levels[i + 1].bits)
            Refuse("each grid divides the next coarser one");

    const std::int32_t north = ToSemicircles(tile.north);
    const std::int32_t south = ToSemicircles(tile.south);
    const std::int32_t west = ToSemicircles(tile.west);
    const std::int32_t east = ToSemicircles(tile.east);
    // Wraps, so a tile whose west edge lies east of its east edge spans the 180 degree meridian.
    const std::uint32_t width = East(west, east);
    const std::int64_t height = std::int64_t{north} - south;

    // Subdivisions in their numbering: the top, then each level's cells grouped by parent.
    std::vector<Subdivision_t> subdivisions(1);
    const auto top = levels.size();
    subdivisions[0].level = static_cast<int>(top);
    subdivisions[0].centre = {Snap(Wrap(south + height / 2), tile.topBits),
                              Snap(Wrap(std::int64_t{west} + width / 2), tile.topBits)};
    // The top's size is capped at the 15 bits of its field instead of being refused. HoldWhole
    // still checks later that it covers its children.
    subdivisions[0].halfWidth = std::min<std::uint32_t>(0x7FFF, (width >> (32 - tile.topBits)) / 2 + 1);
    subdivisions[0].halfHeight =
        std::min<std::uint32_t>(0x7FFF, static_cast<std::uint32_t>(height >> (32 - tile.topBits)) / 2 + 1);
    subdivisions[0].lastChild = true;

    // cellNumber[level][row * columns + column]
    std::vector<std::vector<std::uint16_t>> cellNumber(levels.size());
    std::vector<std::pair<int, int>> parents = {{0, 0}}; // cells of the level above, in numbering order
    // The top is subdivision 1; numbers count from 1 throughout, as 0 means none.
    std::vector<std::uint16_t> parentNumbers = {1};
    int parentColumns = 1, parentRows = 1;
    // Goes from the coarsest grid to the finest, so parents get lower numbers than their children.
    // A tile with grids of 1 x 1 and 2 x 2 has the top as 1, the coarse cell as 2 and the fine
    // ones as 3 to 6.
    for (std::size_t l = levels.size(); l-- > 0;) {
        const auto& level = levels[l];
        cellNumber[l].assign(static_cast<std::size_t>(level.columns) * level.rows, 0);
        const int perColumn = level.columns / parentColumns, perRow = level.rows / parentRows;
        std::vector<std::pair<int, int>> cells;
        std::vector<std::uint16_t> numbers;
        for (std::size_t p = 0; p < parents.size(); ++p) {
            // The next number to be given out, which goes to this parent's first child because its
            // children are added right after.
            subdivisions[parentNumbers[p] - 1].firstChild = static_cast<std::uint16_t>(subdivisions.size() + 1);
            for (int r = 0; r < perRow; ++r)
                for (int c = 0; c < perColumn; ++c) {
                    // A parent in column 1 with two children across has those in columns 2 and 3.
                    // Rows count from the south.
                    const int column = parents[p].first * perColumn + c, row = parents[p].second * perRow + r;
                    Subdivision_t cell;
                    cell.level = static_cast<int>(l);
                    const std::int64_t cellWidth = width / level.columns, cellHeight = height / level.rows;
                    cell.centre = {Snap(Wrap(south + cellHeight * row + cellHeight / 2), level.bits),
                                   Snap(Wrap(std::int64_t{west} + cellWidth * column + cellWidth / 2), level.bits)};
                    const int shift = 32 - level.bits;
                    // The two added units cover the fraction that the shift drops and the move of
                    // the centre when it is snapped. A tile of 0.2 degrees in two columns at 24
                    // bits has half cells of 596523 semicircles, that is 2330 units, stored as
                    // 2332.
                    cell.halfWidth = static_cast<std::uint32_t>((cellWidth / 2 >> shift) + 2);
                    cell.halfHeight = static_cast<std::uint32_t>((cellHeight / 2 >> shift) + 2);
                    if (cell.halfWidth > 0x7FFF || cell.halfHeight > 0x7FFF)
                        Refuse("a cell too large for its level");
                    cell.lastChild = r == perRow - 1 && c == perColumn - 1;
                    // Checked before the cell is added, as numbers have 16 bits.
                    if (subdivisions.size() >= 0xFFFF)
                        Refuse("too many subdivisions");
                    subdivisions.push_back(cell);
                    const auto number = static_cast<std::uint16_t>(subdivisions.size());
                    cellNumber[l][static_cast<std::size_t>(row) * level.columns + column] = number;
                    cells.emplace_back(column, row);
                    numbers.push_back(number);
                }
        }
        // The cells of this level become the parents of the next finer one, in the order in which
        // they were numbered.
        parents = cells;
        parentNumbers = numbers;
        parentColumns = level.columns;
        parentRows = level.rows;
    }

    // Labels: offset 0 is a filler and means no label.
    Bytes_t labels;
    labels.U8(0);
    std::vector<std::uint32_t> labelOffsets(tile.features.size(), 0);
    Written_t written;
    // Runs parallel to the tile's features: entry f tells where feature f ended up.
    written.placed.resize(tile.features.size());
    std::vector<std::vector<std::uint32_t>> roadLabels;
    // POI information records, in the description's order, with offset shift 0.
    Bytes_t poiRecords;
    std::vector<std::uint32_t> poiOffsets(tile.features.size(), 0);
    for (std::size_t f = 0; f < tile.features.size(); ++f) {
        const auto& feature = tile.features[f];
        if (feature.poi.empty())
            continue;
        if (feature.kind != Kind_t::Point || !feature.label.empty())
            Refuse("a POI record on anything but a regular point without a label");
        // The bit 0x400000 marks the 24-bit label field as an offset into the POI records. That
        // record takes the label's place, which is why a feature may not have both.
        poiOffsets[f] = 0x400000u | static_cast<std::uint32_t>(poiRecords.Size());
        poiRecords.Text(feature.poi);
    }
    // The labels of roads go in ahead of those of features, and their offsets are kept for
    // WriteNetwork, which runs at the very end.
    for (const auto& road : tile.roads) {
        if (road.labels.empty() || road.labels.size() > 4)
            Refuse("a road with one to four labels");
        auto& offsets = roadLabels.emplace_back();
        for (const auto& text : road.labels) {
            offsets.push_back(static_cast<std::uint32_t>(labels.Size()));
            labels.Text(tile.labelCoding == 6 ? SixBit(text) : text + '\0');
        }
    }
    for (std::size_t f = 0; f < tile.features.size(); ++f) {
        const auto& feature = tile.features[f];
        if (feature.level >= levels.size())
            Refuse("a feature on a level that the tile lacks");
        const auto& level = levels[feature.level];
        const bool line = feature.kind == Kind_t::Line || feature.kind == Kind_t::ExtendedLine;
        const bool area = feature.kind == Kind_t::Area || feature.kind == Kind_t::ExtendedArea;
        // A line needs two points and an area three; the remaining kinds take exactly one.
        const std::size_t least = line ? 2 : area ? 3 : 1;
        if (feature.points.size() < least || (least == 1 && feature.points.size() != 1))
            Refuse("a feature with the wrong number of points");
        if (!feature.label.empty()) {
            labelOffsets[f] = static_cast<std::uint32_t>(labels.Size());
            labels.Text(tile.labelCoding == 6 ? SixBit(feature.label) : feature.label + '\0');
        }
        // A negative road means none. Only regular lines can be segments, since only their records
        // have the field that refers to a road.
        if (feature.road >= 0 && (feature.kind != Kind_t::Line || std::size_t(feature.road) >= tile.roads.size()))
            Refuse("a segment of a road that the tile lacks");
        auto& placed = written.placed[f];
        placed.levelNumber = static_cast<std::uint8_t>(feature.level);
        // The positions kept for the caller are the snapped ones, so they equal what the file
        // holds and may differ slightly from the description.
        for (const auto& p : feature.points)
            placed.points.push_back(
                {Snap(ToSemicircles(p.latitude), level.bits), Snap(ToSemicircles(p.longitude), level.bits)});
        // The first point alone decides the cell; the rest of the feature may reach beyond it, and
        // HoldWhole makes up for that.
        const auto& first = feature.points.front();
        const double column =
            std::floor(static_cast<double>(East(west, ToSemicircles(first.longitude))) / width * level.columns);
        const double row = std::floor((ToSemicircles(first.latitude) - static_cast<double>(south)) /
                                      static_cast<double>(height) * level.rows);
        // A point on the east or north edge comes out one past the last cell, for instance column
        // 2 of 2, and is pulled back into it.
        const int c = std::clamp(static_cast<int>(column), 0, level.columns - 1);
        const int r = std::clamp(static_cast<int>(row), 0, level.rows - 1);
        placed.subdivision = cellNumber[feature.level][static_cast<std::size_t>(r) * level.columns + c];
        auto& list = subdivisions[placed.subdivision - 1].features[static_cast<int>(feature.kind)];
        list.push_back(f);
        if (list.size() > 4095)
            Refuse("more than 4095 features of a kind in one subdivision");
    }
    // May move centres, so it comes after the last feature is placed and before any coordinate is
    // written relative to a centre.
    HoldWhole(subdivisions, written.placed, tile);
    for (auto& subdivision : subdivisions) {
        const auto& indexed = subdivision.features[static_cast<int>(Kind_t::IndexedPoint)];
        const auto& regular = subdivision.features[static_cast<int>(Kind_t::Point)];
        for (std::size_t i = 0; i < indexed.size(); ++i)
            written.placed[indexed[i]].index = static_cast<std::uint16_t>(i + 1);
        // Regular points carry on the count of the indexed ones: with two indexed points the first
        // regular point has index 3. The kinds below each start again from 1.
        for (std::size_t i = 0; i < regular.size(); ++i)
            written.placed[regular[i]].index = static_cast<std::uint16_t>(indexed.size() + i + 1);
        for (auto kind :
             {Kind_t::Line, Kind_t::Area, Kind_t::ExtendedPoint, Kind_t::ExtendedLine, Kind_t::ExtendedArea}) {
            const auto& list = subdivision.features[static_cast<int>(kind)];
            for (std::size_t i = 0; i < list.size(); ++i)
                written.placed[list[i]].index = static_cast<std::uint16_t>(i + 1);
        }
    }

    // RGN: one block per subdivision, in number order.
    Bytes_t data;
    std::vector<std::uint32_t> blockOffsets;
    std::vector<std::uint32_t> kindBits;
    for (const auto& subdivision : subdivisions) {
        // Pushed first, so that the size of the list is now this subdivision's number, by which
        // its node items are looked up next.
        blockOffsets.push_back(static_cast<std::uint32_t>(data.Size()));
        // Points, indexed points, lines, areas and node items, in this order. The place in the
        // array is also the bit that marks the section as present.
        std::string sections[5];
        if (const auto items = tile.nodeItems.find(static_cast<int>(blockOffsets.size()));
            items != tile.nodeItems.end())
            sections[4] = items->second;
        const int bits = subdivision.level == static_cast<int>(top)
                             ? tile.topBits
                             : levels[static_cast<std::size_t>(subdivision.level)].bits;
        const int shift = 32 - bits;
        // Gives the offset from the centre in level units. It must fit a signed 16-bit field; the
        // bits are returned unsigned for writing.
        const auto relative = [&](const Semicircles_t& p) {
            const std::int64_t lon =
                static_cast<std::int32_t>(East(subdivision.centre.longitude, p.longitude)) >> shift;
            const std::int64_t lat = (std::int64_t{p.latitude} - subdivision.centre.latitude) >> shift;
            if (lon < -32768 || lon > 32767 || lat < -32768 || lat > 32767)
                Refuse("a first point too far from its subdivision's centre");
            return std::pair{static_cast<std::uint32_t>(lon), static_cast<std::uint32_t>(lat)};
        };
        const Kind_t order[4] = {Kind_t::Point, Kind_t::IndexedPoint, Kind_t::Line, Kind_t::Area};
        for (int k = 0; k < 4; ++k) {
            Bytes_t section;
            for (const auto f : subdivision.features[static_cast<int>(order[k])]) {
                const auto& feature = tile.features[f];
                const auto& placed = written.placed[f];
                const auto [lon, lat] = relative(placed.points.front());
                if (order[k] == Kind_t::Point || order[k] == Kind_t::IndexedPoint) {
                    // Only regular points can state a subtype. It adds a byte at the end of the
                    // record, and the bit 0x800000 in the label field announces it.
                    const bool subtype = order[k] == Kind_t::Point && feature.subtype >= 0;
                    section.U8(feature.type);
                    section.U24((feature.poi.empty() ? labelOffsets[f] : poiOffsets[f]) | (subtype ? 0x800000u : 0));
                    section.U16(lon);
                    section.U16(lat);
                    if (subtype)
                        section.U8(static_cast<std::uint32_t>(feature.subtype));
                    continue;
                }
                const auto geometry =
                    Geometry(placed.points, static_cast<std::uint8_t>(bits), feature.deltaWidthCode, feature.nodes);
                // The byte with the width codes is not counted; it follows the length as the first
                // byte of the text below.
                const auto length = geometry.size() - 1;
                const bool twoBytes = feature.longLength || length > 0xFF;
                if (length > 0xFFFF)
                    Refuse("a geometry too long");
                // In a line's type byte 0x40 means one way, so its type has only six bits; an
                // area's has seven. In both 0x80 means a length of two bytes. A one-way line of
                // type 0x06 with a short length is 0x46.
                const std::uint32_t mask = order[k] == Kind_t::Line ? 0x3F : 0x7F;
                section.U8((feature.type & mask) | (feature.oneWay ? 0x40 : 0) | (twoBytes ? 0x80 : 0));
                // A road segment refers to its road in place of a label. The bit 0x400000 then
                // says that the bit stream has node flags, which a reader must know in order to
                // step through it.
                section.U24(feature.road >= 0 ? RoadField(feature.road) | (feature.nodes.empty() ? 0 : 0x400000u)
                                              : labelOffsets[f]);
                section.U16(lon);
                section.U16(lat);
                twoBytes ? section.U16(static_cast<std::uint32_t>(length))
                         : section.U8(static_cast<std::uint32_t>(length));
                section.Text(geometry);
            }
            sections[k] = section.Get();
        }
        std::uint32_t present = 0;
        std::vector<int> kinds;
        for (int k = 0; k < 5; ++k)
            if (!sections[k].empty()) {
                present |= 1u << k;
                kinds.push_back(k);
            }
        kindBits.push_back(present);
        Bytes_t block;
        // The block opens with 16-bit pointers to all its sections but the first, which begins
        // right behind them. Sections of 10, 20 and 5 bytes have 4 bytes of pointers, holding 14
        // and 34.
        std::size_t at = 2 * (kinds.empty() ? 0 : kinds.size() - 1);
        for (std::size_t i = 0; i < kinds.size(); ++i) {
            if (i > 0)
                block.U16(static_cast<std::uint32_t>(at));
            at += sections[kinds[i]].size();
        }
        for (const int k : kinds)
            block.Text(sections[k]);
        // Keeps every pointer within its 16 bits.
        if (block.Size() >= 0x10000)
            Refuse("a subdivision's block of 64 KiB or more");
        data.Text(block.Get());
    }
    // One more entry than there are subdivisions: the end of the last block, which closes the list
    // in the tree.
    blockOffsets.push_back(static_cast<std::uint32_t>(data.Size()));

    // Extended points: records of each subdivision in number order, located by a table of offsets with a
    // closing record.
    Bytes_t extendedPoints;
    Bytes_t extendedTable;
    Bytes_t extendedObjects[2]; // areas, lines
    Bytes_t secondStreams[2];   // with extra bits: each extended area's and line's refinement
    std::vector<std::uint32_t> secondStarts[2];
    // With extra bits, when any classic line has a refinement: each classic line's refinement, in the stream that
    // the fifth extra-precision slot locates.
    const bool classicRefined =
        tile.extraBits != 0 && std::any_of(tile.features.begin(), tile.features.end(), [](const Feature_t& feature) {
            return feature.kind == Kind_t::Line && !feature.refinement.empty();
        });
    Bytes_t classicLineStream;
    std::vector<std::uint32_t> classicLineStarts;
    // With extra bits: each extended point's corrections, 2 x (extra bits + 1) bits a record, least significant
    // bit first; each subdivision's part starts on a byte.
    std::string pointCorrections;
    std::vector<std::uint32_t> pointCorrectionStarts;
    bool anyExtended = false;
    std::set<std::uint32_t> navaidTypes;
    for (const auto& subdivision : subdivisions) {
        // Taken before the subdivision's objects are added, so each row holds starts. Where a part
        // ends is the start in the next row.
        extendedTable.U32(static_cast<std::uint32_t>(extendedObjects[0].Size()));
        extendedTable.U32(static_cast<std::uint32_t>(extendedObjects[1].Size()));
        extendedTable.U32(static_cast<std::uint32_t>(extendedPoints.Size()));
        for (int k = 0; k < 2; ++k)
            secondStarts[k].push_back(static_cast<std::uint32_t>(secondStreams[k].Size()));
        pointCorrectionStarts.push_back(static_cast<std::uint32_t>(pointCorrections.size()));
        classicLineStarts.push_back(static_cast<std::uint32_t>(classicLineStream.Size()));
        if (classicRefined)
            for (const auto f : subdivision.features[static_cast<int>(Kind_t::Line)]) {
                const auto& refinement = tile.features[f].refinement;
                // The count is stored as a single byte, shifted by one, which leaves it seven
                // bits.
                if (refinement.size() > 0x7F)
                    Refuse("a refinement longer than 127 bytes");
                classicLineStream.U8(static_cast<std::uint32_t>(refinement.size() << 1 | 1));
                classicLineStream.Text(refinement);
            }
        // Restarts for each subdivision, so its first correction opens a fresh byte and the byte
        // offset noted above is enough to find it.
        std::uint32_t correctionBit = 0;
        const auto putCorrection = [&](std::int32_t value) {
            const std::uint32_t width = tile.extraBits + 1u;
            // The width includes the sign: with 2 extra bits a correction has 3 bits and runs from
            // -4 to 3.
            if (value < -(1 << tile.extraBits) || value >= (1 << tile.extraBits))
                Refuse("an extended point's correction wider than the extra bits");
            for (std::uint32_t i = 0; i < width; ++i, ++correctionBit) {
                if (correctionBit % 8 == 0)
                    pointCorrections += '\0';
                if ((static_cast<std::uint32_t>(value) >> i) & 1)
                    pointCorrections.back() = static_cast<char>(pointCorrections.back() | (1 << (correctionBit % 8)));
            }
        };
        const int bits = subdivision.level == static_cast<int>(top)
                             ? tile.topBits
                             : levels[static_cast<std::size_t>(subdivision.level)].bits;
        const int shift = 32 - bits;
        for (int k = 0; k < 2; ++k)
            for (const auto f :
                 subdivision.features[static_cast<int>(k ? Kind_t::ExtendedLine : Kind_t::ExtendedArea)]) {
                anyExtended = true;
                const auto& feature = tile.features[f];
                const auto& placed = written.placed[f];
                // Stored types fit a byte because the base of the kind is taken off: a line of
                // type 0x45 is written as 5, an area of type 0x85 likewise.
                const std::uint32_t offset = k ? 0x40 : 0x80;
                if (feature.type < offset || feature.type > offset + 0xFF || feature.subtype > 31)
                    Refuse("an extended line's or area's type or subtype");
                const auto& p = placed.points.front();
                const std::int64_t lon =
                    static_cast<std::int32_t>(East(subdivision.centre.longitude, p.longitude)) >> shift;
                const std::int64_t lat = (std::int64_t{p.latitude} - subdivision.centre.latitude) >> shift;
                if (lon < -32768 || lon > 32767 || lat < -32768 || lat > 32767)
                    Refuse("an extended object too far from its subdivision's centre");
                const auto geometry = Geometry(placed.points, static_cast<std::uint8_t>(bits), feature.deltaWidthCode);
                auto& out = extendedObjects[k];
                out.U8(feature.type - offset);
                // The low five bits hold the subtype, the others tell which optional parts follow:
                // 0x20 the label, 0x40 the references, 0x80 the attributes. The attributes are
                // written ahead of the references.
                out.U8(static_cast<std::uint32_t>(std::max(feature.subtype, 0)) | (labelOffsets[f] ? 0x20 : 0) |
                       (feature.references.empty() ? 0 : 0x40) | (feature.attributes.empty() ? 0 : 0x80));
                out.U16(static_cast<std::uint32_t>(lon));
                out.U16(static_cast<std::uint32_t>(lat));
                if (geometry.size() >= 0x4000)
                    Refuse("an extended object's geometry too long");
                // The same prefixed count as Prefixed makes. It includes the byte with the width
                // codes, unlike the length of a classic line or area.
                if (geometry.size() < 0x80)
                    out.U8(static_cast<std::uint32_t>(geometry.size() << 1 | 1));
                else
                    out.U16(static_cast<std::uint32_t>(geometry.size() << 2 | 2));
                out.Text(geometry);
                if (labelOffsets[f])
                    out.U24(labelOffsets[f]);
                out.Text(feature.attributes);
                out.Text(feature.references);
                if (tile.extraBits) {
                    if (feature.refinement.size() > 0x7F)
                        Refuse("a refinement longer than 127 bytes");
                    // Written for every object, even as a count of 0, because the stream has no
                    // other link to the objects than their order.
                    secondStreams[k].U8(static_cast<std::uint32_t>(feature.refinement.size() << 1 | 1));
                    secondStreams[k].Text(feature.refinement);
                }
            }
        for (const auto f : subdivision.features[static_cast<int>(Kind_t::ExtendedPoint)]) {
            anyExtended = true;
            const auto& feature = tile.features[f];
            const auto& p = written.placed[f].points.front();
            const std::int64_t lon =
                static_cast<std::int32_t>(East(subdivision.centre.longitude, p.longitude)) >> shift;
            const std::int64_t lat = (std::int64_t{p.latitude} - subdivision.centre.latitude) >> shift;
            if (lon < -32768 || lon > 32767 || lat < -32768 || lat > 32767)
                Refuse("an extended point too far from its subdivision's centre");
            if (feature.type < 0x100 || feature.type > 0x1FF || feature.subtype > 31)
                Refuse("an extended point's type or subtype");
            // A navaid record is the only field of the point's property record, its bytes counted.
            std::string references = feature.references;
            if (feature.navaid) {
                if (!references.empty())
                    Refuse("a navaid point with references of its own");
                const auto record = NavaidRecord(*feature.navaid);
                // The record has its own count already; this second one covers the property record
                // as a whole, lights included.
                references = Prefixed(record.size()) + record;
                // A sorted set of stored types, so that each type gets one layout in the table
                // store however many points use it.
                navaidTypes.insert(feature.type - 0x100);
            }
            extendedPoints.U8(feature.type - 0x100);
            extendedPoints.U8(static_cast<std::uint32_t>(std::max(feature.subtype, 0)) | (labelOffsets[f] ? 0x20 : 0) |
                              (references.empty() ? 0 : 0x40) | (feature.attributes.empty() ? 0 : 0x80));
            extendedPoints.U16(static_cast<std::uint32_t>(lon));
            extendedPoints.U16(static_cast<std::uint32_t>(lat));
            if (labelOffsets[f])
                extendedPoints.U24(labelOffsets[f]);
            extendedPoints.Text(feature.attributes);
            extendedPoints.Text(references);
            if (tile.extraBits) {
                // Longitude goes before latitude, with no padding between points.
                putCorrection(feature.extraLongitude);
                putCorrection(feature.extraLatitude);
            }
        }
    }
    // The closing row, holding the ends of all three sections.
    extendedTable.U32(static_cast<std::uint32_t>(extendedObjects[0].Size()));
    extendedTable.U32(static_cast<std::uint32_t>(extendedObjects[1].Size()));
    extendedTable.U32(static_cast<std::uint32_t>(extendedPoints.Size()));
    for (int k = 0; k < 2; ++k)
        secondStarts[k].push_back(static_cast<std::uint32_t>(secondStreams[k].Size()));
    pointCorrectionStarts.push_back(static_cast<std::uint32_t>(pointCorrections.size()));
    classicLineStarts.push_back(static_cast<std::uint32_t>(classicLineStream.Size()));
    const bool refined = tile.extraBits != 0 && anyExtended;
    const bool extendedRecords = anyExtended || tile.kindMasks;
    if (tile.kindMasks) {
        // Both features lengthen the rows of the offset table, and only one form of row is built.
        if (refined)
            Refuse("kinds masks with extra coordinate bits");
        // Each record gains the mask of the kinds that its subdivision and those below it hold (one byte), after
        // the three offsets; the closing record 0. Children come after their parents.
        std::vector<std::uint32_t> masks(subdivisions.size() + 1, 0);
        // Runs backwards, so the masks of the children are complete when the parent collects them
        // and the top ends up with every kind in the tile.
        for (std::size_t r = subdivisions.size(); r-- > 0;) {
            for (const auto& list : subdivisions[r].features)
                for (const auto f : list) {
                    if (tile.features[f].group > 7)
                        Refuse("a kind of objects above 7");
                    masks[r] |= 1u << tile.features[f].group;
                }
            if (subdivisions[r].firstChild != 0)
                for (std::size_t child = subdivisions[r].firstChild - 1u; child < subdivisions.size(); ++child) {
                    masks[r] |= masks[child];
                    if (subdivisions[child].lastChild)
                        break;
                }
        }
        const std::string table = extendedTable.Get();
        Bytes_t masked;
        // Each row built so far is 12 bytes, three offsets. The last pass takes the extra entry of
        // the masks, which is still 0.
        for (std::size_t r = 0; r * 12 < table.size(); ++r) {
            masked.Text(table.substr(r * 12, 12));
            masked.U8(masks[std::min(r, subdivisions.size())]);
        }
        extendedTable = masked;
    }
    if (refined) {
        // Each record also gives where the subdivision's part of the extra-precision streams starts: those of
        // its extended areas, lines and points, in that order, then two further streams: the classic areas', left
        // empty, and the classic lines'.
        const std::string table = extendedTable.Get();
        const auto areas = static_cast<std::uint32_t>(secondStreams[0].Size());
        const auto lines = static_cast<std::uint32_t>(secondStreams[1].Size());
        const auto end = areas + lines + static_cast<std::uint32_t>(pointCorrections.size());
        Bytes_t widened;
        // Five more offsets lengthen each row from 12 to 32 bytes, the record size stated in the
        // header. They count from the start of the joined streams, so each stream adds the sizes
        // of those before it.
        for (std::size_t r = 0; r * 12 < table.size(); ++r) {
            widened.Text(table.substr(r * 12, 12));
            widened.U32(secondStarts[0][r]);
            widened.U32(areas + secondStarts[1][r]);
            widened.U32(areas + lines + pointCorrectionStarts[r]);
            // The stream of the classic areas is empty, so its start is the same in every row and
            // equals the start of the next stream.
            widened.U32(end);
            widened.U32(end + classicLineStarts[r]);
        }
        extendedTable = widened;
    }
    // A subdivision's record gives its block's offset 28 bits and uses the four above them for the
    // section bits.
    if (data.Size() >= 0x10000000)
        Refuse("too much region data");

    // TRE
    Bytes_t header = CommonHeader(TreHeaderLength, "TRE", tile.year);
    std::string h = header.Get();
    // Stores the upper 24 bits of a coordinate, so 2386093 semicircles become 9320. The shift
    // rounds down, towards the south or west.
    const auto set24 = [&](std::size_t at, std::int32_t semicircles) {
        const auto v = static_cast<std::uint32_t>(semicircles >> 8);
        h[at] = static_cast<char>(v & 0xFF);
        h[at + 1] = static_cast<char>((v >> 8) & 0xFF);
        h[at + 2] = static_cast<char>((v >> 16) & 0xFF);
    };
    const auto set32 = [&](std::size_t at, std::uint32_t v) {
        for (int i = 0; i < 4; ++i)
            h[at + static_cast<std::size_t>(i)] = static_cast<char>((v >> (8 * i)) & 0xFF);
    };
    const auto set16 = [&](std::size_t at, std::uint32_t v) {
        h[at] = static_cast<char>(v & 0xFF);
        h[at + 1] = static_cast<char>((v >> 8) & 0xFF);
    };
    set24(21, north);
    set24(24, east);
    set24(27, south);
    set24(30, west);

    Bytes_t levelSection;
    // The top has the highest level number, marked with 0x80, and one subdivision. The levels
    // follow from coarse to fine, which is the order of the subdivisions' numbers.
    levelSection.U8(0x80 | static_cast<std::uint32_t>(top));
    levelSection.U8(tile.topBits);
    levelSection.U16(1);
    for (std::size_t l = levels.size(); l-- > 0;) {
        levelSection.U8(static_cast<std::uint32_t>(l));
        levelSection.U8(levels[l].bits);
        levelSection.U16(static_cast<std::uint32_t>(levels[l].columns * levels[l].rows));
    }
    Bytes_t subdivisionSection;
    for (std::size_t s = 0; s < subdivisions.size(); ++s) {
        const auto& subdivision = subdivisions[s];
        // Four section bits fit above the offset; the fifth, for node items, goes into the top bit
        // of the height below.
        subdivisionSection.U32(blockOffsets[s] | (kindBits[s] & 0xF) << 28);
        subdivisionSection.U24(static_cast<std::uint32_t>(subdivision.centre.longitude >> 8));
        subdivisionSection.U24(static_cast<std::uint32_t>(subdivision.centre.latitude >> 8));
        subdivisionSection.U16(subdivision.halfWidth | (subdivision.lastChild ? 0x8000u : 0));
        subdivisionSection.U16(subdivision.halfHeight | (kindBits[s] & 0x10 ? 0x8000u : 0));
        // The records of the finest level leave this field out and are 14 bytes long, all others
        // 16. A reader therefore needs the counts per level to find its place.
        if (subdivision.level != 0)
            subdivisionSection.U16(subdivision.firstChild);
    }
    // Where the last subdivision's block ends, as its record states only a start.
    subdivisionSection.U32(blockOffsets.back());

    // Overviews: every type with the highest level it occurs on, in type order; with kinds masks once for each
    // kind it belongs to, the kind + 1 in a further byte.
    using Key_t = std::tuple<std::uint32_t, std::uint32_t, std::uint32_t>; // type, subtype, kind
    std::map<Key_t, std::uint32_t> lineTypes, areaTypes, pointTypes, extendedLineTypes, extendedAreaTypes,
        extendedTypes;
    for (const auto& feature : tile.features) {
        const auto level = static_cast<std::uint32_t>(feature.level);
        const std::uint32_t group = tile.kindMasks ? feature.group : 0;
        const auto subtype = static_cast<std::uint32_t>(std::max(feature.subtype, 0));
        const auto note = [&](std::map<Key_t, std::uint32_t>& table, Key_t key) {
            // A new key starts at 0, so the first feature of a type simply sets its level and
            // later ones can only raise it.
            table[key] = std::max(table[key], level);
        };
        switch (feature.kind) {
        case Kind_t::Line:
            // Masked as in the region data, so that the list names the type a reader will meet
            // there.
            note(lineTypes, {feature.type & 0x3F, 0, group});
            break;
        case Kind_t::Area:
            note(areaTypes, {feature.type & 0x7F, 0, group});
            break;
        case Kind_t::ExtendedLine:
            note(extendedLineTypes, {feature.type, subtype, group});
            break;
        case Kind_t::ExtendedArea:
            note(extendedAreaTypes, {feature.type, subtype, group});
            break;
        case Kind_t::ExtendedPoint:
            note(extendedTypes, {feature.type, subtype, group});
            break;
        default:
            note(pointTypes, {feature.type & 0x7F, subtype, group});
        }
    }
    const std::uint32_t kindByte = tile.kindMasks ? 1 : 0;
    Bytes_t overviews;
    const std::uint32_t base =
        TreHeaderLength + static_cast<std::uint32_t>(levelSection.Size() + subdivisionSection.Size());
    // Rows come out in the order of the map's keys, by type, then subtype, then kind. The base is
    // taken off so that an extended type fits a byte.
    const auto write = [&](const std::map<Key_t, std::uint32_t>& table, std::uint32_t typeBase, bool subtypes) {
        for (const auto& [key, level] : table) {
            const auto& [type, subtype, group] = key;
            overviews.U8(type - typeBase);
            overviews.U8(level);
            if (subtypes)
                overviews.U8(subtype);
            if (kindByte)
                overviews.U8(group + 1);
        }
    };
    const auto lineAt = base;
    write(lineTypes, 0, false);
    // Each offset is taken between two writes, so moving a write means moving its offset too.
    const auto areaAt = base + static_cast<std::uint32_t>(overviews.Size());
    write(areaTypes, 0, false);
    const auto pointAt = base + static_cast<std::uint32_t>(overviews.Size());
    write(pointTypes, 0, true);
    // The extended overviews follow one another: lines, areas, then points, each counted in the header.
    const auto extendedOverviewAt = base + static_cast<std::uint32_t>(overviews.Size());
    write(extendedLineTypes, 0x40, true);
    write(extendedAreaTypes, 0x80, true);
    write(extendedTypes, 0x100, true);
    const auto extendedTableAt = base + static_cast<std::uint32_t>(overviews.Size());
    if (extendedRecords) {
        set32(124, extendedTableAt);
        set32(128, static_cast<std::uint32_t>(extendedTable.Size()));
        // Twelve bytes for three offsets, one more for the mask, or twenty more for the streams'
        // starts.
        set16(132, refined ? 32 : tile.kindMasks ? 13 : 12);
        // The records hold the offsets of extended areas, lines and points, with extra bits those of the streams;
        // with kinds masks each overview's records have their kind byte (bits 6-9) and each record its mask (10).
        set32(134, 7u | (refined ? (static_cast<std::uint32_t>(tile.extraBits) << 11 | 1u << 14 | 1u << 15) : 0) |
                       (tile.kindMasks ? 0x7C0u : 0));
        set32(138, extendedOverviewAt);
        set16(146, 3 + kindByte);
        set16(148, static_cast<std::uint32_t>(extendedLineTypes.size()));
        set16(150, static_cast<std::uint32_t>(extendedAreaTypes.size()));
        set16(152, static_cast<std::uint32_t>(extendedTypes.size()));
    }
    set32(33, TreHeaderLength);
    set32(37, static_cast<std::uint32_t>(levelSection.Size()));
    set32(41, TreHeaderLength + static_cast<std::uint32_t>(levelSection.Size()));
    set32(45, static_cast<std::uint32_t>(subdivisionSection.Size()));
    set32(74, lineAt);
    // The sizes in bytes are rows times row length, and the row length stated beside each must
    // agree: two bytes, or three with the kind byte.
    set32(78, static_cast<std::uint32_t>(lineTypes.size() * (2 + kindByte)));
    set16(82, 2 + kindByte);
    set32(88, areaAt);
    set32(92, static_cast<std::uint32_t>(areaTypes.size() * (2 + kindByte)));
    set16(96, 2 + kindByte);
    set32(102, pointAt);
    set32(106, static_cast<std::uint32_t>(pointTypes.size() * (3 + kindByte)));
    set16(110, 3 + kindByte);
    set32(116, tile.mapId);
    set32(63, tile.treeFlags);
    if (tile.productCode != 0)
        set32(67, static_cast<std::uint32_t>(tile.productCode) << 16);

    const auto treName = tile.name + ".TRE";
    // Joined in the order on which the offsets above were counted; an absent offset table leaves
    // its header fields zero.
    written.files[treName] = h + levelSection.Get() + subdivisionSection.Get() + overviews.Get() +
                             (extendedRecords ? extendedTable.Get() : "");

    auto rgn = CommonHeader(RgnHeaderLength, "RGN", tile.year);
    // With extra bits the extra-precision block follows the header: its length, the streams' offset and the
    // refinement word (1: fixed-width corrections).
    const std::uint32_t dataAt = RgnHeaderLength + (refined ? 14u : 0u);
    rgn.Put32(21, dataAt);
    rgn.Put32(25, static_cast<std::uint32_t>(data.Size()));
    if (anyExtended) {
        // The three extended sections lie behind the data in the order areas, lines, points, and
        // the running position must match the order in which the body is joined below.
        auto at = dataAt + static_cast<std::uint32_t>(data.Size());
        for (const auto& [slot, bytes] : {std::pair{29u, &extendedObjects[0]}, std::pair{57u, &extendedObjects[1]},
                                          std::pair{85u, &extendedPoints}}) {
            rgn.Put32(slot, at);
            rgn.Put32(slot + 4, static_cast<std::uint32_t>(bytes->Size()));
            at += static_cast<std::uint32_t>(bytes->Size());
        }
    }
    std::string precision;
    if (refined) {
        // The streams come after all extended sections, which is where the running position above
        // ended.
        const auto streamsAt = static_cast<std::uint32_t>(dataAt + data.Size() + extendedObjects[0].Size() +
                                                          extendedObjects[1].Size() + extendedPoints.Size());
        rgn.Put32(121, 1);
        Bytes_t block;
        // These four fields make up the 14 bytes by which the data was moved back.
        block.U16(14);
        block.U32(streamsAt);
        block.U32(1);
        block.U32(0);
        precision = block.Get();
    }
    const std::string body =
        precision + data.Get() + extendedObjects[0].Get() + extendedObjects[1].Get() + extendedPoints.Get() +
        (refined ? secondStreams[0].Get() + secondStreams[1].Get() + pointCorrections + classicLineStream.Get() : "");
    std::string store;
    if (!navaidTypes.empty()) {
        // The table store (offset and size at 113 and 117): records 0 to 14 empty, then the property layouts of
        // the navaid points' types, each of kind 2 (points), its stored type, the field mask with field 6 alone,
        // and the size codes, 3 (counted bytes) for that field.
        for (int i = 0; i < 15; ++i)
            store += Prefixed(0);
        Bytes_t layouts;
        for (const auto type : navaidTypes) {
            // Each layout takes 14 bytes, and the sorted set puts them in the order of their
            // stored types.
            layouts.U8(2);
            layouts.U8(type);
            layouts.U32(1u << 6);
            layouts.U32(3);
            layouts.U32(0);
        }
        store += Prefixed(layouts.Size()) + layouts.Get();
        // The store goes last in the subfile, so it moves none of the offsets already written.
        rgn.Put32(113, static_cast<std::uint32_t>(RgnHeaderLength + body.size()));
        rgn.Put32(117, static_cast<std::uint32_t>(store.size()));
    }
    written.files[tile.name + ".RGN"] = rgn.Get() + body + store;

    // Places after the labels: countries (3 bytes), regions (5) and cities (5), each table at its header slot.
    Bytes_t places;
    const auto placeLabel = [&](const Place_t& place) {
        // Place labels are added to the same buffer as the others while the tables are built. Its
        // size is final only after the last table, so until then no offset of anything behind the
        // labels can be worked out.
        const auto at = static_cast<std::uint32_t>(labels.Size());
        labels.Text(tile.labelCoding == 6 ? SixBit(place.label) : place.label + '\0');
        return at;
    };
    struct Table_t {
        std::size_t slot;
        std::uint32_t recordSize;
        const std::vector<Place_t>* places;
    };
    std::vector<std::pair<std::size_t, std::pair<std::uint32_t, std::uint32_t>>> placeTables;
    for (const Table_t& table :
         {Table_t{31, 3, &tile.countries}, Table_t{45, 5, &tile.regions}, Table_t{59, 5, &tile.cities}}) {
        // Relative to the places for now; the length of the header and labels is added when the
        // slots are filled.
        const auto start = static_cast<std::uint32_t>(places.Size());
        for (const auto& place : *table.places) {
            if (table.slot == 31) {
                places.U24(placeLabel(place));
            } else if (table.slot == 45) {
                places.U16(static_cast<std::uint32_t>(place.parent));
                places.U24(placeLabel(place));
            } else if (place.point >= 0) {
                // The lookup is checked: an index with no such feature throws std::out_of_range.
                const auto& placed = written.placed.at(static_cast<std::size_t>(place.point));
                if (placed.index > 0xFF)
                    Refuse("a city's point beyond index 255");
                // A city tied to a point is found by the point's index and subdivision instead of
                // by a label, and 0x8000 in the last field says so. The index has one byte, hence
                // the limit above. 0x4000 marks the parent as a country rather than a region.
                places.U8(placed.index);
                places.U16(placed.subdivision);
                places.U16(0x8000u | static_cast<std::uint32_t>(place.parent) | (place.parentIsCountry ? 0x4000u : 0));
            } else {
                places.U24(placeLabel(place));
                places.U16(static_cast<std::uint32_t>(place.parent) | (place.parentIsCountry ? 0x4000u : 0));
            }
        }
        placeTables.push_back({table.slot, {start, static_cast<std::uint32_t>(places.Size()) - start}});
    }
    // ZIP codes: a label offset each.
    const auto zipsStart = static_cast<std::uint32_t>(places.Size());
    for (const auto& zip : tile.zips)
        places.U24(placeLabel(Place_t{zip}));
    placeTables.push_back({114, {zipsStart, static_cast<std::uint32_t>(places.Size()) - zipsStart}});
    // Highways: a label offset and the first entry of their highway data each, then the highway data.
    if (!tile.highways.empty() || tile.highwayEntries != 0) {
        const auto highwaysStart = static_cast<std::uint32_t>(places.Size());
        for (const auto& highway : tile.highways) {
            places.U24(placeLabel(Place_t{highway.label}));
            places.U24(highway.firstEntry);
        }
        placeTables.push_back({128, {highwaysStart, static_cast<std::uint32_t>(places.Size()) - highwaysStart}});
        const auto dataStart = static_cast<std::uint32_t>(places.Size());
        // The entries hold nothing; only their number matters to the size of the table.
        for (std::uint32_t i = 0; i < tile.highwayEntries; ++i)
            places.U24(0);
        placeTables.push_back({156, {dataStart, static_cast<std::uint32_t>(places.Size()) - dataStart}});
    }

    const std::uint16_t headerLength = tile.images.empty() ? LblHeaderLength : LblImageHeaderLength;
    // The longer header is used only when there are images, since their table is described past
    // the end of the usual one.
    auto lbl = CommonHeader(headerLength, "LBL", tile.year);
    lbl.Put32(21, headerLength);
    lbl.Put32(25, static_cast<std::uint32_t>(labels.Size()));
    for (const auto& [slot, range] : placeTables) {
        // By now all labels are in, so positions among the places can be turned into offsets
        // within the subfile.
        lbl.Put32(slot, headerLength + static_cast<std::uint32_t>(labels.Size()) + range.first);
        lbl.Put32(slot + 4, range.second);
        lbl.Put16(slot + 8, slot == 31 || slot == 114 || slot == 156 ? 3 : slot == 128 ? 6 : 5);
    }
    lbl.Put16(29, static_cast<std::uint32_t>(tile.labelCoding) << 8); // offset shift 0, then the coding
    if (poiRecords.Size() > 0) {
        // The POI records lie behind the places. The slot stays zero when there are none.
        lbl.Put32(87, headerLength + static_cast<std::uint32_t>(labels.Size() + places.Size()));
        lbl.Put32(91, static_cast<std::uint32_t>(poiRecords.Size()));
        lbl.Put32(96, tile.poiFlags); // after the offset shift 0 at 95
    }
    lbl.Put16(170, tile.codePage);
    // Raster images: the label subfile's block table at 388, one block an image: a record of its start (from the
    // section's base, 0: the subfile's start) each, the end of the last in the section's end value; then the bytes.
    std::string images;
    if (!tile.images.empty()) {
        const auto tableAt =
            static_cast<std::uint32_t>(headerLength + labels.Size() + places.Size() + poiRecords.Size());
        const auto recordSize = tile.imageRecordSize;
        // The bytes of the images start behind the whole table. With the table at 1000, records of
        // 4 bytes and two images of 100 and 50 bytes, the records hold 1008 and 1108 and the end
        // value is 1158.
        std::uint32_t dataAt = tableAt + recordSize * static_cast<std::uint32_t>(tile.images.size());
        std::string table, data;
        for (const auto& image : tile.images) {
            std::string record(recordSize, '\0');
            // A record holds as much of the start as its size allows, four bytes at most; a longer
            // one is filled up with zeros.
            for (std::size_t i = 0; i < 4 && i < record.size(); ++i)
                record[i] = static_cast<char>(dataAt >> (8 * i));
            table += record;
            data += image;
            dataAt += static_cast<std::uint32_t>(image.size());
        }
        lbl.Put32(388, tableAt);
        lbl.Put32(392, static_cast<std::uint32_t>(table.size()));
        lbl.Put16(396, recordSize);
        lbl.Put32(398, 0); // one block an entry
        lbl.Put32(402, 0);
        lbl.Put32(406, dataAt);
        images = table + data;
    }
    written.files[tile.name + ".LBL"] = lbl.Get() + labels.Get() + places.Get() + poiRecords.Get() + images;
    // Comes last, as it is given the placed features and the offsets of the roads' labels.
    if (!tile.roads.empty())
        written.files[tile.name + ".NET"] = WriteNetwork(tile, written, roadLabels);

    written.subdivisions = static_cast<std::uint16_t>(subdivisions.size());
    return written;
}

// Joins the subfiles into one string behind a header that has a fixed slot for each kind. The
// tree, region and label subfiles are required, while a missing network or other subfile leaves
// its slot at zero.
std::string WriteContainer(const Written_t& written, const std::string& name)
{
    auto header = CommonHeader(ContainerHeaderLength, "GMP", 2005);
    std::string body;
    const std::pair<const char*, std::size_t> slots[] = {{".TRE", 25}, {".RGN", 29}, {".LBL", 33}, {".NET", 37}};
    for (const auto& [extension, slot] : slots) {
        const auto found = written.files.find(name + extension);
        if (found == written.files.end() && std::string(extension) == ".NET")
            continue;
        if (found == written.files.end())
            Refuse(std::string("no ") + extension + " to put in the container");
        // A gap before each subfile, so that an offset counted from the container's start would be wrong.
        body += std::string(7, '\xEE');
        // Taken after the gap and before the subfile is added, so it points at the subfile's first
        // byte; the first one lies at 64 + 7 = 71.
        header.Put32(slot, static_cast<std::uint32_t>(ContainerHeaderLength + body.size()));
        body += found->second;
    }
    // The routing nodes, elevation and marine subfiles go in when the tile has them.
    for (const auto& [extension, slot] :
         {std::pair<const char*, std::size_t>{".NOD", 41}, {".DEM", 45}, {".MAR", 49}}) {
        const auto found = written.files.find(name + extension);
        if (found == written.files.end())
            continue;
        body += std::string(5, '\xEE');
        header.Put32(slot, static_cast<std::uint32_t>(ContainerHeaderLength + body.size()));
        body += found->second;
    }
    return header.Get() + body;
}

void WriteFiles(const Files_t& files, const std::filesystem::path& folder)
{
    std::filesystem::create_directories(folder);
    // Files already in the folder under the same names are replaced. A failure stops the loop, so
    // the files written before it stay behind.
    for (const auto& [name, bytes] : files) {
        std::ofstream out(folder / name, std::ios::binary);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        if (!out)
            Refuse("cannot write " + (folder / name).string());
    }
}

std::string RasterImageAttributes(std::uint32_t index, Semicircles_t northEast, Semicircles_t southWest,
                                  std::uint32_t width)
{
    if (width < 1 || width > 4)
        Refuse("an image index of 1 to 4 bytes");
    std::string block;
    const auto put = [&](std::uint32_t value, std::uint32_t bytes) {
        for (std::uint32_t i = 0; i < bytes; ++i)
            block.push_back(static_cast<char>(value >> (8 * i)));
    };
    // The index and four coordinates of four bytes each. With an index of one byte that is 17,
    // stored as 0x23; the longest, 20, still fits the count's single byte.
    const std::uint32_t length = width + 16;
    block.push_back(static_cast<char>(0xE0)); // a long block, its length prefixed
    block.push_back(static_cast<char>(length << 1 | 1));
    put(index, width);
    // Each corner gives its latitude first, the north-east one ahead of the south-west one, all as
    // full 32-bit semicircles.
    put(static_cast<std::uint32_t>(northEast.latitude), 4);
    put(static_cast<std::uint32_t>(northEast.longitude), 4);
    put(static_cast<std::uint32_t>(southWest.latitude), 4);
    put(static_cast<std::uint32_t>(southWest.longitude), 4);
    return block;
}

} // namespace mapfixture
