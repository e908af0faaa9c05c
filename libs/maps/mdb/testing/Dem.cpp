/*
 * Writes an elevation subfile: a header, one fixed-size record per level, then each level's tile
 * table followed by its compressed tiles. WriteDem walks the tiles, EncodeTile reduces one to
 * deltas above its lowest sample, and EncodeDemTile feeds those row by row to an adaptive coder
 * that sends quotients as zeros and remainders as bits. The coder's counters move as values are
 * coded, so values must go in reading order and each tile starts a fresh coder. With a tolerance,
 * prediction works from decoded values, not from the input.
 */
#include "mdb/testing/Dem.h"

#include "mdb/testing/impl/IndexBytes.h"

#include <algorithm>
#include <cstdlib>

namespace mapfixture {

namespace {

using impl::Bytes_t;
using impl::Refuse;

constexpr std::uint16_t DemHeaderLength = 41;
constexpr std::uint16_t LevelRecordSize = 60;
constexpr std::uint16_t EntryLayout = 0x1F; // 4-byte offset, 2-byte base, 2-byte difference, extra byte
constexpr std::uint16_t EntrySize = 9;

constexpr std::uint8_t RunBits[32] = {0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2,  2,  3,  3,  3,  3,
                                      4, 4, 5, 5, 6, 6, 7, 7, 8, 9, 10, 11, 12, 13, 14, 15};

// Smallest n, at least 1, with 2^n >= value: 11 gives 4, and 1 still gives 1. The constructor
// passes at most 65536, which keeps the shift in range.
std::uint32_t SmallestBits(std::uint32_t value)
{
    std::uint32_t n = 1;
    while ((1u << n) < value)
        ++n;
    return n;
}

/// The coder's state, kept in step with what a decoder holds after each value.
class Encoder_t {
public:
    Encoder_t(std::uint32_t width, std::uint16_t maximum, std::uint16_t tolerance)
        : w_(width), h_(maximum), t_(tolerance)
    {
        // The number of distinct quantised steps. A maximum of 10 gives 11 when lossless; with a
        // tolerance of 1 a step covers three values, giving 12 / 3 + 1 = 5.
        q_ = t_ > 0 ? (h_ + 2 * t_) / (2 * t_ + 1) + 1 : h_ + 1;
        const std::uint32_t v = SmallestBits(h_ + 1u);
        b_ = SmallestBits(q_);
        // Zeros allowed before Put escapes. An escaped code takes e_ + 1 + b_ bits, which comes to
        // 2v + 16 for v below 8 and 4v otherwise: a lossless maximum of 255 has v = b_ = 8 and e_
        // = 23, so 32 bits.
        e_ = static_cast<std::uint8_t>(v < 8 ? 2 * v - b_ + 15 : 4 * v - b_ - 1);
        for (int k = 0; k < 4; ++k) {
            a_[k] = static_cast<std::uint16_t>(std::max<std::int32_t>(2, (q_ + 32) / 64));
            c_[k] = 0;
            n_[k] = 1;
        }
    }

    /// Codes row `x` against the row above, `p` (both with their border entries); with a tolerance the row then
    /// holds what the decoder will make of it, which the next row is coded against.
    void Row(const std::vector<std::uint16_t>& p, std::vector<std::uint16_t>& x)
    {
        const std::int32_t w = static_cast<std::int32_t>(w_);
        // left and up start equal, so a row begins in the run branch whatever its values are.
        std::int32_t left = p[1];
        std::int32_t up = p[1];
        std::int32_t upLeft = p[0];
        std::int32_t nextUp = p[2];
        std::int32_t c = 1;
        const auto near = [&](std::int32_t a, std::int32_t b) { return std::abs(a - b) <= t_; };
        while (c <= w) {
            if (!near(up, left)) {
                // The value a decoder will rebuild replaces the sample, so errors under a
                // tolerance do not add up along the row or down the tile.
                x[c] = static_cast<std::uint16_t>(Ordinary(up > left ? 1 : -1, left + up - upLeft, x[c]));
                left = x[c];
            } else {
                // A run may be empty, which still costs a code. If it reaches limit the row is
                // finished and no closing value follows.
                const std::uint32_t limit = static_cast<std::uint32_t>(w - c + 1);
                std::uint32_t run = 0;
                while (run < limit && near(x[c + run], left)) {
                    x[c + run] = static_cast<std::uint16_t>(left);
                    ++run;
                }
                Run(run, limit);
                c += static_cast<std::int32_t>(run);
                if (c > w)
                    break;
                up = p[c];
                nextUp = p[c + 1];
                x[c] = static_cast<std::uint16_t>(AfterRun(up, left, x[c]));
                left = x[c];
            }
            upLeft = up;
            up = nextUp;
            ++c;
            // c can be w + 1 here, so the read goes as far as p[w + 2]; the rows need width + 3
            // entries for it.
            nextUp = p[c + 1];
        }
    }

    std::string Finish()
    {
        bits_.Bits(0, 32);
        return bits_.Finish();
    }

private:
    static std::uint32_t Parameter(std::uint32_t n, std::uint32_t threshold)
    {
        std::uint32_t g = 0;
        // Finds the smallest g with n * 2^g >= threshold: n = 1 and threshold = 16 give 4. A zero
        // n would never end the loop; the counters start at 1.
        while ((std::uint64_t{n} << g) < threshold)
            ++g;
        return g;
    }

    // Values are taken modulo step * q_. Lossless with h_ = 10, a prediction of 9 plus 4 is 13 and
    // wraps to 13 - 11 = 2. The clamp then pulls a value up to t_ outside the range back to its
    // edge.
    std::int32_t Wrap(std::int32_t value) const
    {
        const std::int32_t step = 2 * t_ + 1;
        if (value < -t_)
            value += step * q_;
        else if (value > h_ + t_)
            value -= step * q_;
        return std::clamp<std::int32_t>(value, 0, h_);
    }

    /// Whether a coded value stands for `x`: exactly, or within the tolerance.
    bool Stands(std::int32_t value, std::int32_t x) const { return std::abs(value - x) <= t_; }

    // Must hold before Put: the escape carries m - 1 in b_ bits, so any other m needs a quotient
    // below limit.
    bool Fits(std::uint32_t m, std::uint32_t g, std::uint32_t limit) const
    {
        return (m >> g) < limit || (m >= 1 && m <= (1u << b_));
    }

    // m = 9 with g = 2 is sent as 00 1 01. With g = 0, limit = 20 and b_ = 5, m = 25 escapes: 20
    // zeros, a one, then 24 in five bits.
    void Put(std::uint32_t m, std::uint32_t g, std::uint32_t limit)
    {
        if ((m >> g) < limit) {
            bits_.Bits(0, m >> g);
            bits_.Bit(1);
            bits_.Bits(m & ((1u << g) - 1), g);
        } else {
            bits_.Bits(0, limit);
            bits_.Bit(1);
            bits_.Bits(m - 1, b_);
        }
    }

    // Halving at 64 keeps n_ within 1 to 64 and lets recent values weigh more. Callers add to a_
    // and c_ first, so the newest value is halved too.
    void Count(int k)
    {
        if (n_[k] == 64) {
            n_[k] = 32;
            a_[k] = static_cast<std::uint16_t>(a_[k] / 2);
            c_[k] = static_cast<std::int16_t>(c_[k] >> 1);
        }
        ++n_[k];
    }

    std::int32_t Ordinary(int sign, std::int32_t prediction, std::int32_t x)
    {
        constexpr int k = 1;
        prediction = std::clamp<std::int32_t>(prediction, 0, h_);
        const std::uint32_t g = Parameter(n_[k], a_[k]);
        const std::int32_t step = 2 * t_ + 1;
        // When differences lean negative and g is 0, the mapping is mirrored: d = -1 gets m = 0
        // and d = 0 gets m = 1, instead of 1 and 0.
        const bool inverted = t_ == 0 && g == 0 && 2 * c_[k] <= -static_cast<std::int32_t>(n_[k]);
        const auto value = [&](std::int32_t d) {
            return Wrap(sign < 0 ? prediction - d * step : prediction + d * step);
        };
        const std::int32_t wanted = sign > 0 ? x - prediction : prediction - x;
        // Lossless: the difference itself or a wrapped one; with a tolerance, any quantised difference will do.
        std::vector<std::int32_t> candidates = {wanted, wanted - q_, wanted + q_};
        if (t_ > 0) {
            candidates.clear();
            for (std::int32_t d = -q_ - 1; d <= q_ + 1; ++d)
                candidates.push_back(d);
        }
        std::int32_t best = -1;
        // Several differences can rebuild x; the smallest m has the shortest code. Lossless with
        // h_ = 10, prediction 9, x = 2 and a positive sign, -7 gives m = 13 but the wrapped +4
        // gives m = 8.
        for (const std::int32_t d : candidates) {
            const std::int32_t raw = inverted ? -1 - d : d;
            const std::int32_t m = raw >= 0 ? 2 * raw : -2 * raw - 1;
            if (!Stands(value(d), x) || !Fits(static_cast<std::uint32_t>(m), g, e_))
                continue;
            if (best < 0 || m < best)
                best = m;
        }
        if (best < 0)
            Refuse("an elevation value the coder cannot reach");
        const auto m = static_cast<std::uint32_t>(best);
        Put(m, g, e_);
        // The difference is read back from m as a decoder would do it, because under a tolerance
        // it is not simply the wanted one.
        std::int32_t magnitude = m & 1 ? static_cast<std::int32_t>((m + 1) / 2) : static_cast<std::int32_t>(m / 2);
        std::int32_t d = m & 1 ? -magnitude : magnitude;
        if (inverted) {
            d = -1 - d;
            magnitude = std::abs(d);
        }
        const std::int32_t coded = value(d);
        c_[k] = static_cast<std::int16_t>(c_[k] + d * step);
        a_[k] = static_cast<std::uint16_t>(a_[k] + magnitude);
        Count(k);
        const std::int32_t n = n_[k];
        // Brings c_ back above -n and to at most 0. With n = 5, -7 becomes -2, -12 becomes -7 and
        // is cut to -4, and 9 becomes 4 and is cut to 0.
        if (c_[k] <= -n) {
            c_[k] = static_cast<std::int16_t>(c_[k] + n);
            if (c_[k] <= -n)
                c_[k] = static_cast<std::int16_t>(1 - n);
        } else if (c_[k] > 0) {
            c_[k] = static_cast<std::int16_t>(c_[k] - n);
            if (c_[k] > 0)
                c_[k] = 0;
        }
        return coded;
    }

    void Advance()
    {
        if (s_ < 31) {
            ++s_;
            r_ = RunBits[s_];
        }
    }

    // Each one bit stands for a block of 2^r_ samples. From s_ = 0, a run of 5 with 5 left sends
    // four ones, then, with 1 sample left of a block of 2, a zero and the remainder in one bit. A
    // run of 6 with 6 left ends on a fifth one.
    void Run(std::uint32_t run, std::uint32_t limit)
    {
        std::uint32_t length = 0;
        while (run - length >= (1u << r_)) {
            bits_.Bit(1);
            length += 1u << r_;
            if (length >= limit) {
                Advance();
                return;
            }
            Advance();
        }
        bits_.Bit(0);
        bits_.Bits(run - length, r_);
        // The closing code's width, taken before s_ steps back. AfterRun lowers its limit by it,
        // so both codes together keep an ordinary code's length bound.
        lastRun_ = static_cast<std::uint8_t>(r_ + 1);
        if (s_ > 0) {
            --s_;
            r_ = RunBits[s_];
        }
    }

    std::int32_t AfterRun(std::int32_t up, std::int32_t left, std::int32_t x)
    {
        // With f = 1 the value is predicted from left. Having broken the run it cannot be near
        // left, so difference 0 is impossible and f shifts the codes past it.
        const int f = std::abs(up - left) <= t_ ? 1 : 0;
        const int k = 2 + f;
        const std::int32_t step = 2 * t_ + 1;
        const std::uint32_t threshold = f ? a_[k] + n_[k] / 2u : a_[k];
        const std::uint32_t g = Parameter(n_[k], threshold);
        const auto limit = static_cast<std::uint8_t>(e_ - lastRun_);
        auto decode = [&](std::uint32_t m, std::int32_t* magnitude, bool* odd) {
            // In these slots c_ counts negative differences instead of summing them. While they
            // are under half of n_, positive ones get the shorter code: with f = 1, m = 0 is then
            // +1 and m = 1 is -1.
            const int inverted = g == 0 && (f == 1 || m != 0) && 2 * c_[k] < n_[k] ? 1 : 0;
            const std::uint32_t mm = m + inverted + f;
            std::int32_t v = 0;
            *odd = mm & 1;
            if (*odd) {
                v = inverted - static_cast<std::int32_t>((mm + 1) / 2);
                *magnitude = static_cast<std::int32_t>((mm + 1) / 2) - inverted - f;
            } else {
                v = static_cast<std::int32_t>(mm / 2);
                *magnitude = v - f;
            }
            if (f == 1)
                return Wrap(left + v * step);
            return Wrap(up < left ? up - v * step : up + v * step);
        };
        const std::int32_t wanted = f ? x - left : (up < left ? up - x : x - up);
        std::int64_t best = -1;
        const auto consider = [&](std::int64_t m) {
            std::int32_t magnitude = 0;
            bool odd = false;
            if (!Stands(decode(static_cast<std::uint32_t>(m), &magnitude, &odd), x) ||
                !Fits(static_cast<std::uint32_t>(m), g, limit))
                return;
            if (best < 0 || m < best)
                best = m;
        };
        if (t_ > 0) {
            for (std::int64_t m = 0; m <= 2 * std::int64_t{q_} + 4; ++m)
                consider(m);
        } else {
            // For a difference v, m lies between 2|v| - 2 and 2|v| depending on sign, inverted and
            // f, so this window contains it.
            for (const std::int32_t v : {wanted, wanted - q_, wanted + q_}) {
                const std::int64_t centre = 2 * static_cast<std::int64_t>(std::abs(v));
                for (std::int64_t m = std::max<std::int64_t>(0, centre - 3); m <= centre + 3; ++m)
                    consider(m);
            }
        }
        if (best < 0)
            Refuse("an elevation value after a run that the coder cannot reach");
        const auto m = static_cast<std::uint32_t>(best);
        Put(m, g, limit);
        std::int32_t magnitude = 0;
        bool odd = false;
        // decode reads c_ and n_ live, so it has to run before they are updated.
        const std::int32_t coded = decode(m, &magnitude, &odd);
        if (odd)
            c_[k] = static_cast<std::int16_t>(c_[k] + 1);
        a_[k] = static_cast<std::uint16_t>(a_[k] + magnitude);
        Count(k);
        return coded;
    }

    std::uint32_t w_;
    std::int32_t h_;
    std::int32_t t_;
    std::int32_t q_ = 0;
    std::uint32_t b_ = 0;
    std::uint8_t e_ = 0;
    // In a_, c_ and n_, Ordinary uses slot 1 and AfterRun slots 2 and 3.
    std::uint16_t a_[4] = {};
    std::int16_t c_[4] = {};
    std::uint8_t n_[4] = {};
    std::uint8_t s_ = 0;
    std::uint8_t r_ = 0;
    std::uint8_t lastRun_ = 0;
    impl::MsbBits_t bits_;
};

// A tile's table entry and its coded bytes; data stays empty when the entry alone describes the
// tile.
struct TileBytes_t {
    std::int16_t base = 0;
    std::uint16_t difference = 0;
    std::uint8_t extra = 0;
    std::string data;
};

TileBytes_t EncodeTile(const DemLevel_t& level, std::uint32_t tile)
{
    const std::uint32_t column = tile % level.columns;
    const std::uint32_t row = tile / level.columns;
    const std::uint32_t w = column + 1 == level.columns ? level.lastColumnWidth : level.tileWidth;
    const std::uint32_t h = row + 1 == level.rows ? level.lastRowHeight : level.tileHeight;
    std::vector<std::int16_t> samples;
    for (std::uint32_t y = 0; y < h; ++y)
        for (std::uint32_t x = 0; x < w; ++x)
            samples.push_back(
                level.samples[(row * level.tileHeight + y) * level.Width() + column * level.tileWidth + x]);
    TileBytes_t out;
    const auto extra = level.extras.find(tile);
    out.extra = extra == level.extras.end() ? 0 : extra->second;
    std::int32_t lowest = 32767;
    std::int32_t highest = -32768;
    bool missing = false;
    for (const auto s : samples) {
        if (s == DemNoData) {
            missing = true;
            continue;
        }
        lowest = std::min<std::int32_t>(lowest, s);
        highest = std::max<std::int32_t>(highest, s);
    }
    // No real sample was met, so both limits still hold their starting values.
    if (lowest > highest) {
        out.extra = static_cast<std::uint8_t>(out.extra | 2);
        return out;
    }
    out.base = static_cast<std::int16_t>(lowest);
    if (!missing && lowest == highest)
        return out;
    // With the extra byte's bit 1 the top deltas mean no data.
    if (missing)
        out.extra = static_cast<std::uint8_t>(out.extra | 2);
    // The top code is no data: a tolerance keeps the values it may round to clear of it.
    const std::int32_t span = highest - lowest + (missing ? 2 * level.tolerance + 1 : 0);
    // Samples of 100 to 110 with gaps and a tolerance of 2 give 10 + 5 = 15: delta 10 decodes to
    // at most 12, the no-data code to at least 13. A lossless span cannot exceed 65535.
    if (span > 0xFFFF)
        Refuse("an elevation tile whose range needs more than 16 bits");
    out.difference = static_cast<std::uint16_t>(span);
    std::vector<std::uint16_t> deltas;
    deltas.reserve(samples.size());
    for (const auto s : samples)
        deltas.push_back(static_cast<std::uint16_t>(s == DemNoData ? span : s - lowest));
    out.data = EncodeDemTile(deltas, w, h, out.difference, level.tolerance);
    return out;
}

} // namespace

std::string EncodeDemTile(const std::vector<std::uint16_t>& deltas, std::uint32_t width, std::uint32_t height,
                          std::uint16_t maximumDelta, std::uint16_t tolerance)
{
    if (deltas.size() != std::size_t{width} * height || maximumDelta == 0)
        Refuse("an elevation tile of the wrong size");
    Encoder_t encoder{width, maximumDelta, tolerance};
    // Entry 0 is the left border, then come the samples and two zeros. The first row is coded
    // against zeros.
    std::vector<std::uint16_t> previous(width + 3, 0);
    std::vector<std::uint16_t> current(width + 3, 0);
    for (std::uint32_t y = 0; y < height; ++y) {
        current.assign(width + 3, 0);
        current[0] = previous[1];
        for (std::uint32_t x = 0; x < width; ++x)
            current[x + 1] = deltas[y * width + x];
        encoder.Row(previous, current);
        previous = current;
    }
    return encoder.Finish();
}

std::string WriteDem(const Dem_t& dem)
{
    Bytes_t file = Bytes_t::Header(DemHeaderLength, "DEM");
    const bool second = std::any_of(dem.levels.begin(), dem.levels.end(), [](const auto& l) { return l.table == 1; });
    file.Put32(21, dem.feet ? 1 : 0);
    file.Put16(25, static_cast<std::uint32_t>(dem.levels.size()));
    file.Put16(31, LevelRecordSize);
    file.Put32(33, DemHeaderLength);
    file.Put32(37, second ? 1 : 0);
    const std::size_t records = file.Size();
    // Reserved now and filled after each level's tiles, once the table and data positions are
    // known.
    file.Zeros(dem.levels.size() * LevelRecordSize);
    for (std::size_t i = 0; i < dem.levels.size(); ++i) {
        const auto& level = dem.levels[i];
        // The zero checks come first because Width() and Height() subtract 1 from these counts,
        // which would wrap.
        if (level.columns == 0 || level.rows == 0 ||
            level.samples.size() != std::size_t{level.Width()} * level.Height())
            Refuse("elevation samples that do not fill the level");
        const std::uint32_t tiles = level.columns * level.rows;
        const std::uint32_t table = static_cast<std::uint32_t>(file.Size());
        file.Zeros(std::size_t{tiles} * EntrySize);
        const std::uint32_t data = static_cast<std::uint32_t>(file.Size());
        for (std::uint32_t t = 0; t < tiles; ++t) {
            const auto bytes = EncodeTile(level, t);
            const std::size_t entry = table + std::size_t{t} * EntrySize;
            // Offsets count from the level's data start. A flat tile adds no bytes, so the next
            // tile gets the same offset.
            file.Put32(entry, static_cast<std::uint32_t>(file.Size() - data));
            file.Put16(entry + 4, static_cast<std::uint16_t>(bytes.base));
            file.Put16(entry + 6, bytes.difference);
            file.Put8(entry + 8, bytes.extra);
            file.Append(bytes.data);
        }
        const std::size_t r = records + i * LevelRecordSize;
        file.Put8(r, level.table);
        file.Put8(r + 1, level.levelNumber);
        file.Put32(r + 2, level.tileWidth);
        file.Put32(r + 6, level.tileHeight);
        // The last tile sizes and the tile counts are stored less one, the regular tile sizes as
        // they are. Height precedes width here, unlike in the pair above.
        file.Put32(r + 10, level.lastRowHeight - 1u);
        file.Put32(r + 14, level.lastColumnWidth - 1u);
        file.Put16(r + 18, level.tolerance);
        file.Put32(r + 20, level.columns - 1);
        file.Put32(r + 24, level.rows - 1);
        file.Put16(r + 28, EntryLayout);
        file.Put16(r + 30, EntrySize);
        file.Put32(r + 32, table);
        file.Put32(r + 36, data);
        file.Put32(r + 40, static_cast<std::uint32_t>(level.west));
        file.Put32(r + 44, static_cast<std::uint32_t>(level.north));
        file.Put32(r + 48, static_cast<std::uint32_t>(level.latitudeSpacing));
        file.Put32(r + 52, static_cast<std::uint32_t>(level.longitudeSpacing));
        file.Put16(r + 56, static_cast<std::uint16_t>(level.minimum));
        file.Put16(r + 58, static_cast<std::uint16_t>(level.maximum));
    }
    return file.Get();
}

} // namespace mapfixture
