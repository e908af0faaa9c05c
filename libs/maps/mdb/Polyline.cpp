#include "mdb/Features.h"

#include "mdb/impl/Bytes.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace {

constexpr int Widths[16] = {2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 13, 15, 17, 19, 21, 23};

constexpr std::int32_t SameSign = 1 << 6;
constexpr std::int32_t Negative = 1 << 7;

/// Bits of a stream in a block in memory, least significant first, through an accumulator; never beyond the
/// stream's last byte. Kept in locals of the decoder, so that its fields stay in registers.
struct BlockStream_t {
    const std::uint8_t* bytes = nullptr;
    std::uint32_t size = 0;
    std::uint32_t next = 0; ///< the next byte of the block to take into the accumulator
    std::uint64_t accumulator = 0;
    std::uint32_t have = 0;
    std::uint64_t bitsLeft = 0;
    bool ok = false;

    explicit BlockStream_t(const MDB_polyline_state_type& state)
        : bytes(state.block->base),
          size(state.block->length),
          next(state.filePosition),
          bitsLeft(std::uint64_t{state.bytesLeft} * 8),
          ok(bytes && state.filePosition < size)
    {
    }

    [[gnu::always_inline]] bool Read(std::uint32_t n, std::uint32_t& value)
    {
        if (!ok || n == 0 || n > 32 || bitsLeft < n)
            return false;
        bitsLeft -= n;
        if (have < n)
            Refill();
        value = static_cast<std::uint32_t>(accumulator & ((std::uint64_t{1} << n) - 1));
        accumulator >>= n;
        have -= n;
        return true;
    }

    /// Tops the accumulator up to at least 56 bits: whole bytes at once inside the block, one by one at its end.
    [[gnu::always_inline]] void Refill()
    {
        if (std::uint64_t{next} + 8 <= size) {
            std::uint64_t word = 0;
            std::memcpy(&word, bytes + next, 8);
            if constexpr (std::endian::native == std::endian::big)
                word = __builtin_bswap64(word);
            const std::uint32_t take = (63 - have) / 8;
            accumulator |= (word & ((std::uint64_t{1} << (take * 8)) - 1)) << have;
            next += take;
            have += take * 8;
            return;
        }
        while (have <= 56) {
            // Bytes past the block read as 0, as they do at the end of a file.
            const std::uint64_t byte = next < size ? bytes[next] : 0;
            ++next;
            accumulator |= byte << have;
            have += 8;
        }
    }
};

/// Bits of a stream in a file, least significant first, through a bit reader; never beyond its last byte.
struct FileStream_t {
    MDB_bit_reader_type reader;
    std::uint64_t bitsLeft = 0;
    bool ok = false;

    FileStream_t(MDB_file_type file, std::uint32_t position, std::uint32_t bytes)
        : bitsLeft(std::uint64_t{bytes} * 8), ok(MDB_bits_start_file(file, position, 0, &reader) == MDB_ok)
    {
    }

    bool Read(std::uint32_t n, std::uint32_t& value)
    {
        if (!ok || n == 0 || n > 32 || bitsLeft < n)
            return false;
        bitsLeft -= n;
        return MDB_bits_read(&reader, &value, n) == MDB_ok;
    }
};

/// The field width in the low 5 bits, the sign rule in bits 6 and 7, the escape from bit 8 up.
template <class Stream_t>
[[gnu::always_inline]] inline std::int32_t Code(Stream_t& stream, int width, bool& ok)
{
    std::uint32_t bit = 0;
    if (!stream.Read(1, bit)) {
        ok = false;
        return 0;
    }
    if (bit) {
        std::uint32_t negative = 0;
        ok = stream.Read(1, negative);
        return width | SameSign | (negative ? Negative : 0);
    }
    ok = true;
    return (width + 1) | static_cast<std::int32_t>(~0u << (width + 8));
}

/// One delta in level units; false at the end of the stream.
template <class Stream_t>
[[gnu::always_inline]] inline bool Delta(Stream_t& stream, std::int32_t code, std::int64_t& delta)
{
    const std::uint32_t width = code & 0x1F;
    std::int64_t sum = 0;
    for (;;) {
        std::uint32_t v = 0;
        if (!stream.Read(width, v))
            return false;
        if (code & SameSign) {
            delta = (code & Negative) ? -std::int64_t{v} : std::int64_t{v};
            return true;
        }
        const std::int64_t value = static_cast<std::int64_t>(std::uint64_t{v} << (64 - width)) >> (64 - width);
        const std::int64_t escape = -(std::int64_t{1} << (width - 1));
        if (value != escape) {
            delta = value < 0 ? value + sum : value - sum;
            return true;
        }
        sum += value + 1;
    }
}

std::int32_t Shifted(std::int64_t units, std::uint32_t shift)
{
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(static_cast<std::uint64_t>(units) << shift));
}

/// The first point sets the bounds, so no longitude serves as a mark of bounds not yet set: a point at -180 degrees
/// widens them like any other.
void Widen(MDB_rect_type& bounds, std::int32_t lat, std::int32_t lon, bool first)
{
    if (first) {
        bounds = {lat, lon, lat, lon};
        return;
    }
    bounds.north = std::max(bounds.north, lat);
    bounds.south = std::min(bounds.south, lat);
    bounds.east = std::max(bounds.east, lon);
    bounds.west = std::min(bounds.west, lon);
}

} // namespace

namespace {

/// The decoding of a stream that lies in a block or in a file.
template <class Stream_t>
[[gnu::always_inline]] inline std::uint32_t Decode(MDB_polyline_state_type* state, scposn_type* points,
                                                   std::uint32_t count, std::uint32_t refine, Stream_t& stream)
{
    const std::uint32_t shift = 32u - state->shiftBits;
    std::uint32_t header = 0;
    if (!stream.Read(8, header))
        return 0;
    bool ok = true;
    state->lonCode = Code(stream, Widths[header & 0xF], ok);
    if (ok)
        state->latCode = Code(stream, Widths[header >> 4], ok);
    if (!ok)
        return 0;
    std::uint32_t extraBits = 0;
    bool flagBitMode = false;
    state->refined = 0;
    if (state->flags & 4) {
        std::uint32_t present = 0, extra = 0;
        if (!stream.Read(1, present))
            return 0;
        if (present) {
            if (!stream.Read(4, extra))
                return 0;
            extraBits = (extra >> 1) + 1;
            flagBitMode = extra & 1;
            state->refined = 1;
        }
    } else if (state->flags & 1) {
        extraBits = 1;
        state->refined = 1;
    }
    state->extraCode = static_cast<std::uint8_t>(extraBits << 4 | (flagBitMode ? 4 : 0) | (state->flags & 2 ? 8 : 0));
    const auto extraValue = [&](std::uint32_t & d) __attribute__((always_inline))
    {
        d = 0;
        if (!extraBits)
            return true;
        if (flagBitMode) {
            std::uint32_t follows = 0;
            if (!stream.Read(1, follows))
                return false;
            if (!follows)
                return true;
        }
        return stream.Read(extraBits, d);
    };

    // The first point's own extra bits belong to the header: a refinement reads them too, before its corrections.
    std::int32_t lat = state->startLat, lon = state->startLon;
    std::uint32_t first = 0;
    if (!extraValue(first)) {
        state->currentLat = lat;
        state->currentLon = lon;
        return 0;
    }
    if (state->flags & 2)
        lat = static_cast<std::int32_t>(static_cast<std::uint32_t>(lat) + first);

    if (refine) {
        state->currentLat = lat;
        state->currentLon = lon;
        std::uint32_t done = 0;
        for (; done < count; ++done) {
            std::int64_t dlon = 0, dlat = 0;
            if (!Delta(stream, state->lonCode, dlon) || !Delta(stream, state->latCode, dlat))
                break;
            points[done].lon = static_cast<std::int32_t>(static_cast<std::uint32_t>(points[done].lon) +
                                                         static_cast<std::uint32_t>(Shifted(dlon, shift)));
            points[done].lat = static_cast<std::int32_t>(static_cast<std::uint32_t>(points[done].lat) +
                                                         static_cast<std::uint32_t>(Shifted(dlat, shift)));
            Widen(state->bounds, points[done].lat, points[done].lon, done == 0);
        }
        return done;
    }

    // The position and the bounds are kept in locals while the points are decoded, and stored once at the end.
    MDB_rect_type bounds{state->startLat, 0, state->startLat, 0};
    // Any of the count's low 16 bits asks for the points; the count also bounds them, since the list holds no
    // more, where a stream that runs on would write past its end.
    const std::uint32_t capacity = count & 0xFFFF;
    const bool keep = capacity && points;
    const std::int32_t lonCode = state->lonCode, latCode = state->latCode, startLon = state->startLon;
    const bool extraInLat = state->flags & 2;
    std::uint32_t decoded = 0;
    for (;;) {
        if (keep && decoded < capacity)
            points[decoded] = {lat, lon};
        ++decoded;
        std::int64_t dlon = 0, dlat = 0;
        if (!Delta(stream, lonCode, dlon) || !Delta(stream, latCode, dlat))
            break;
        lon = static_cast<std::int32_t>(static_cast<std::uint32_t>(lon) +
                                        static_cast<std::uint32_t>(Shifted(dlon, shift)));
        lat = static_cast<std::int32_t>(static_cast<std::uint32_t>(lat) +
                                        static_cast<std::uint32_t>(Shifted(dlat, shift)));
        std::uint32_t d = 0;
        if (extraBits) {
            if (!extraValue(d))
                break;
            lat = static_cast<std::int32_t>(static_cast<std::uint32_t>(lat) & ~0xFFu);
        }
        const std::int32_t relative =
            static_cast<std::int32_t>(static_cast<std::uint32_t>(lon) - static_cast<std::uint32_t>(startLon));
        Widen(bounds, lat, relative, false);
        if (extraInLat)
            lat = static_cast<std::int32_t>(static_cast<std::uint32_t>(lat) | d);
    }
    state->currentLat = lat;
    state->currentLon = lon;
    bounds.east = static_cast<std::int32_t>(static_cast<std::uint32_t>(bounds.east) +
                                            static_cast<std::uint32_t>(state->startLon));
    bounds.west = static_cast<std::int32_t>(static_cast<std::uint32_t>(bounds.west) +
                                            static_cast<std::uint32_t>(state->startLon));
    state->bounds = bounds;
    return capacity ? std::min(decoded, capacity) : decoded;
}

} // namespace

std::uint32_t MDB_decode_polyline(MDB_polyline_state_type* state, scposn_type* points, std::uint32_t count,
                                  std::uint32_t refine)
{
    // A delta is shifted left by 32 less the shift bits: a shift of 0 bits or of more than 32 would shift it by 32
    // or by a negative count, which places no point.
    if (state->shiftBits == 0 || state->shiftBits > 32 || state->bytesLeft == 0)
        return 0;
    if (state->block) {
        BlockStream_t stream{*state};
        return Decode(state, points, count, refine, stream);
    }
    FileStream_t stream{state->file, state->filePosition, state->bytesLeft};
    return Decode(state, points, count, refine, stream);
}

std::uint32_t MDB_refine_polyline(MDB_refinement_state_type* state, scposn_type* points, std::uint32_t count)
{
    const std::uint32_t p = state->bits;
    // A correction is shifted left by 8 - P: more than 8 extra bits would shift it by a negative count.
    if (p > 8 || state->bytesLeft == 0)
        return 0;
    FileStream_t stream{state->file, state->filePosition, state->bytesLeft};
    const std::uint32_t width = p + 1;
    const std::int32_t end = -(1 << p);
    const auto signedField = [&](std::uint32_t v) {
        return static_cast<std::int32_t>(v << (32 - width)) >> (32 - width);
    };
    std::uint32_t done = 0;
    for (; done < count; ++done) {
        std::uint32_t lon = 0, lat = 0;
        if (!stream.Read(width, lon))
            break;
        const std::int32_t dlon = signedField(lon);
        if (dlon == end || !stream.Read(width, lat))
            break;
        const std::int32_t dlat = signedField(lat);
        if (dlat == end)
            break;
        points[done].lon = static_cast<std::int32_t>(static_cast<std::uint32_t>(points[done].lon) +
                                                     (static_cast<std::uint32_t>(dlon) << (8 - p)));
        points[done].lat = static_cast<std::int32_t>(static_cast<std::uint32_t>(points[done].lat) +
                                                     (static_cast<std::uint32_t>(dlat) << (8 - p)));
        Widen(state->bounds, points[done].lat, points[done].lon, done == 0);
    }
    return done;
}
