// The elevation tile decoder: a predictive coder with Golomb-Rice codes whose parameters adapt in four contexts,
// a run mode for stretches where the row above equals the value to the left, and an optional quantisation within
// a tolerance T. Rows come out as deltas 0 to H above the tile's base.

#include "mdb/Dem.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace {

// Indexed by the run state: the number of extra length bits, so one 1 bit in Run stands for
// 2^entry samples. The first four states count single samples, the next four pairs. The largest
// entry, 15, gives 32768 samples a bit, which RunSamplesABit in the cache relies on when it judges
// a tile's size, so the two must change together.
constexpr std::uint8_t RunBitsTable[32] = {0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2,  2,  3,  3,  3,  3,
                                           4, 4, 5, 5, 6, 6, 7, 7, 8, 9, 10, 11, 12, 13, 14, 15};
constexpr std::uint8_t LastRunState = 31;
// Statistics slot for values coded outside a run; AfterRun uses slots 2 and 3.
constexpr int ValueContext = 1;
/// No stored value has a prefix this long; a longer one is damaged data, not a value.
constexpr std::uint32_t LongestPrefix = 1024;

// Counts within eight bits only: 0 gives 8, 0x13 gives 3, and 0x80 or more gives 0. Run passes the
// inverted byte to count leading ones.
std::uint32_t LeadingZeros(std::uint32_t byte)
{
    std::uint32_t n = 8;
    while (byte) {
        byte >>= 1;
        --n;
    }
    return n;
}

/// The smallest n >= 1 with 2^n >= value.
std::uint8_t BitsFor(std::uint32_t value)
{
    // The shift is done in 64 bits so that n can reach 32. 256 gives 8 and 257 gives 9.
    std::uint8_t n = 1;
    while ((std::uint64_t{1} << n) < value)
        ++n;
    return n;
}

// Works directly on the caller's decoder structure, which holds all the state that must survive
// between rows; only the status belongs to this object. After a failure the bit readers go on
// delivering bits, so the loops test the status to stop.
class Decoder_t {
public:
    explicit Decoder_t(MDB_dem_decoder_type& d) : d_(d) {}

    // Keeps the first failure. A new object for the next row starts from MDB_ok again, so a failed
    // row must be remembered by the caller.
    MDB_status_type status = MDB_ok;

    std::uint32_t Byte()
    {
        if (d_.blockPosition >= MDB_dem_block_size) {
            std::memcpy(d_.carry, d_.block + MDB_dem_block_size - 4, 4);
            // The count consumed grows by whole blocks, even when the read fails, so it doubles as
            // the offset of the next block and as the measure the cache compares with the tile's
            // length.
            std::uint32_t position = d_.dataOffset + d_.consumed;
            if (status == MDB_ok) {
                if (!d_.read) {
                    status = MDB_error;
                } else if (const auto s = d_.read(d_.block, MDB_dem_block_size, &position, d_.workArea)) {
                    status = s;
                }
            }
            // Once a read has failed no further read is tried, and zero bytes stand in for the
            // data, so the result does not depend on stale block contents.
            if (status != MDB_ok)
                std::memset(d_.block, 0, MDB_dem_block_size);
            d_.consumed += MDB_dem_block_size;
            d_.blockPosition = 1;
            return d_.block[0];
        }
        return d_.block[d_.blockPosition++];
    }

    void Append()
    {
        // The fill is the shift at which the next byte enters the window. It ends between -8 and
        // -1, which leaves 25 to 32 valid bits at the top.
        while (d_.fill >= 0) {
            d_.window |= Byte() << d_.fill;
            d_.fill = static_cast<std::int8_t>(d_.fill - 8);
        }
    }

    void Prime()
    {
        d_.window = 0;
        d_.fill = 24;
        Append();
    }

    void Consume(std::uint32_t n)
    {
        // Shifting a 32-bit value by 32 is undefined in C++, hence the separate case.
        d_.window = n >= 32 ? 0 : d_.window << n;
        d_.fill = static_cast<std::int8_t>(d_.fill + n);
        Append();
    }

    /// The next n bits (0 to 16), most significant first.
    std::uint32_t Bits(std::uint32_t n)
    {
        // Zero bits need their own exit, because the shift below would otherwise be by 32.
        if (n == 0)
            return 0;
        const std::uint32_t value = d_.window >> (32 - n);
        Consume(n);
        return value;
    }

    // Counts the zeros before the next 1 bit and consumes that bit too. Zeros are taken eight at a
    // time; the limit and the status test keep a long stretch of zero data from holding the loop.
    std::uint32_t Prefix()
    {
        std::uint32_t count = 0;
        for (;;) {
            const std::uint32_t top = d_.window >> 24;
            const std::uint32_t zeros = top < 0x80 ? LeadingZeros(top) : 0;
            count += zeros;
            if (zeros == 8 && count < LongestPrefix && status == MDB_ok) {
                Consume(8);
                continue;
            }
            if (zeros == 8)
                status = status ? status : MDB_error;
            Consume(zeros + 1);
            return count;
        }
    }

    static std::uint32_t Parameter(std::uint32_t count, std::uint32_t threshold)
    {
        // Finds the smallest shift at which count times 2^g reaches the threshold. A count of 3
        // and a sum of 20 give 3, 6, 12, 24, so g is 3.
        std::uint32_t g = 0;
        while ((std::uint64_t{count} << g) < threshold && g < 31)
            ++g;
        return g;
    }

    void Halve(int k)
    {
        // Halving all three statistics together keeps their ratios and lets recent samples weigh
        // more. The count never exceeds 64, and after 64 it goes to 33.
        if (d_.counts[k] == 64) {
            d_.counts[k] = 32;
            d_.sums[k] = static_cast<std::uint16_t>(d_.sums[k] / 2);
            d_.biases[k] = static_cast<std::int16_t>(d_.biases[k] >> 1);
        }
        ++d_.counts[k];
    }

    std::int32_t Wrap(std::int32_t value) const
    {
        // Differences are coded modulo the range, so either end can be reached by a short step
        // across the other. With no tolerance and a maximum of 255 the range is 256: 260 becomes 4
        // and -3 becomes 253.
        const std::int32_t t = d_.tolerance;
        const std::int32_t range = (2 * t + 1) * d_.levels;
        if (value < -t)
            value += range;
        else if (value > d_.maximumDelta + t)
            value -= range;
        return std::clamp<std::int32_t>(value, 0, d_.maximumDelta);
    }

    std::uint32_t Magnitude(std::uint32_t limit, std::uint32_t g)
    {
        // Below the limit the prefix is the high part and g bits follow: prefix 2, g 3 and bits
        // 101 give 21. A prefix at or past the limit is an escape, and the value less one follows
        // in levelBits bits.
        const std::uint32_t n = Prefix();
        if (n < limit)
            return g > 0 ? (n << g) + Bits(g) : n;
        return Bits(d_.levelBits) + 1;
    }

    std::int32_t Ordinary(int k, int sign, std::int32_t prediction)
    {
        prediction = std::clamp<std::int32_t>(prediction, 0, d_.maximumDelta);
        const std::uint32_t g = Parameter(d_.counts[k], d_.sums[k]);
        const std::uint32_t m = Magnitude(d_.escapeLimit, g);
        std::int32_t difference = 0;
        std::int32_t magnitude = 0;
        // Odd codes are negative and even ones positive or zero: 3 gives -2 and 4 gives 2.
        if (m & 1) {
            magnitude = static_cast<std::int32_t>((m + 1) / 2);
            difference = -magnitude;
        } else {
            magnitude = static_cast<std::int32_t>(m / 2);
            difference = magnitude;
        }
        // When past differences lean negative, the codes are mirrored about -1/2, so the shortest
        // one means -1 instead of 0. The magnitude is taken again because the sum below must
        // follow the real difference.
        if (g == 0 && d_.tolerance == 0 && 2 * d_.biases[k] <= -static_cast<std::int32_t>(d_.counts[k])) {
            difference = -1 - difference;
            magnitude = std::abs(difference);
        }
        // The difference was coded in quantisation steps. From here on the bias gathers the scaled
        // difference, while the sum gathers the unscaled magnitude.
        if (d_.tolerance > 0)
            difference *= 2 * d_.tolerance + 1;
        // Taken in 32 bits rather than 16: in 16 a value of a tile whose maximum delta is past 32767 would turn
        // negative and be wrapped by the range although it lies in it.
        const std::int32_t value = Wrap(sign < 0 ? prediction - difference : prediction + difference);
        d_.biases[k] = static_cast<std::int16_t>(d_.biases[k] + difference);
        d_.sums[k] = static_cast<std::uint16_t>(d_.sums[k] + magnitude);
        Halve(k);
        const std::int32_t n = d_.counts[k];
        // Brings the bias back into 1 - n to 0. With n at 10, -14 becomes -4, -25 is held at -9, 7
        // becomes -3 and 15 becomes 0.
        if (d_.biases[k] <= -n) {
            d_.biases[k] = static_cast<std::int16_t>(d_.biases[k] + n);
            if (d_.biases[k] <= -n)
                d_.biases[k] = static_cast<std::int16_t>(1 - n);
        } else if (d_.biases[k] > 0) {
            d_.biases[k] = static_cast<std::int16_t>(d_.biases[k] - n);
            if (d_.biases[k] > 0)
                d_.biases[k] = 0;
        }
        return value;
    }

    void AdvanceRun()
    {
        if (d_.runState < LastRunState) {
            ++d_.runState;
            d_.runBits = RunBitsTable[d_.runState];
            d_.runUnit = static_cast<std::uint16_t>(1u << d_.runBits);
        }
    }

    std::uint32_t Run(std::uint32_t limit)
    {
        std::uint32_t length = 0;
        for (;;) {
            const std::uint32_t top = d_.window >> 24;
            const std::uint32_t ones = top < 0x80 ? 0 : LeadingZeros(~top & 0xFF);
            for (std::uint32_t i = 1; i <= ones; ++i) {
                length += d_.runUnit;
                if (length >= limit) {
                    // The state rises only when the unit fits the rest of the row exactly; a unit
                    // cut short by the row's end leaves it unchanged.
                    if (length == limit)
                        AdvanceRun();
                    Consume(i);
                    return limit;
                }
                AdvanceRun();
            }
            if (ones == 8 && status == MDB_ok) {
                Consume(8);
                continue;
            }
            Consume(ones + 1);
            break;
        }
        if (d_.runBits > 0)
            length += Bits(d_.runBits);
        // Saved before the state steps down, since AfterRun needs the bits spent on ending this
        // run: the 0 bit and the remainder.
        d_.lastRunBits = static_cast<std::uint8_t>(d_.runBits + 1);
        if (d_.runState > 0) {
            --d_.runState;
            d_.runBits = RunBitsTable[d_.runState];
            d_.runUnit = static_cast<std::uint16_t>(1u << d_.runBits);
        }
        return length;
    }

    std::int32_t AfterRun(std::int32_t up, std::int32_t left)
    {
        // Decodes the sample that ended a run. If up and left agree within the tolerance, the
        // sample is coded relative to left and the difference is never zero, as it would have
        // continued the run; otherwise it is relative to up.
        const int f = std::abs(up - left) <= d_.tolerance ? 1 : 0;
        const int k = 2 + f;
        const std::uint32_t threshold = f ? d_.sums[k] + d_.counts[k] / 2u : d_.sums[k];
        const std::uint32_t g = Parameter(d_.counts[k], threshold);
        d_.runEscapeLimit = static_cast<std::uint8_t>(d_.escapeLimit - d_.lastRunBits);
        const std::uint32_t m = Magnitude(d_.runEscapeLimit, g);
        const int inverted = g == 0 && (f == 1 || m != 0) && 2 * d_.biases[k] < d_.counts[k] ? 1 : 0;
        const std::uint32_t mm = m + inverted + f;
        std::int32_t v = 0;
        std::int32_t magnitude = 0;
        if (mm & 1) {
            v = inverted - static_cast<std::int32_t>((mm + 1) / 2);
            magnitude = static_cast<std::int32_t>((mm + 1) / 2) - inverted - f;
            // In these two slots the bias counts negative differences rather than summing them,
            // which is why the inversion test above compares twice the bias with the count.
            d_.biases[k] = static_cast<std::int16_t>(d_.biases[k] + 1);
        } else {
            v = static_cast<std::int32_t>(mm / 2);
            magnitude = v - f;
        }
        const std::int32_t scaled = v * (2 * d_.tolerance + 1);
        std::int32_t value = 0;
        if (f == 1)
            value = left + scaled;
        else if (up < left)
            value = up - scaled;
        else if (up > left)
            value = up + scaled;
        else
            status = status ? status : MDB_no_room;
        value = Wrap(value);
        d_.sums[k] = static_cast<std::uint16_t>(d_.sums[k] + magnitude);
        Halve(k);
        return value;
    }

    void Initialise()
    {
        const std::uint32_t h = d_.maximumDelta;
        const std::uint32_t t = d_.tolerance;
        // Number of quantisation steps: a maximum of 100 with a tolerance of 2 gives 104 / 5 + 1 =
        // 21.
        d_.levels = static_cast<std::uint16_t>(t > 0 ? (h + 2 * t) / (2 * t + 1) + 1 : h + 1);
        d_.valueBits = BitsFor(h + 1);
        d_.levelBits = BitsFor(d_.levels);
        // Bounds the length of a value's code. For a maximum of 255 without tolerance both widths
        // are 8 and the limit is 23, so an escape takes 23 zeros, a 1 and 8 bits: 32 in all.
        d_.escapeLimit = static_cast<std::uint8_t>(d_.valueBits < 8 ? 2 * d_.valueBits - d_.levelBits + 15
                                                                    : 4 * d_.valueBits - d_.levelBits - 1);
        Prime();
        for (int k = 0; k < 4; ++k) {
            d_.sums[k] = static_cast<std::uint16_t>(std::max<std::uint32_t>(2, (d_.levels + 32u) / 64));
            d_.biases[k] = 0;
            d_.counts[k] = 1;
        }
        d_.runState = 0;
        d_.runBits = 0;
        d_.runUnit = 1;
    }

    MDB_status_type Row(const std::uint16_t* p, std::uint16_t* x)
    {
        if (d_.row >= d_.height) {
            ++d_.row;
            return MDB_error;
        }
        const std::int32_t w = d_.width;
        const std::int32_t t = d_.tolerance;
        // Samples occupy 1 to w. Slot 0 repeats the first sample of the row above and serves as
        // the upper-left neighbour when the next row is decoded.
        x[0] = p[1];
        // Left and up start equal, so a row always opens with a run and takes at least one bit.
        std::int32_t left = p[1];
        std::int32_t up = p[1];
        std::int32_t upLeft = p[0];
        std::int32_t nextUp = p[2];
        std::int32_t c = 1;
        while (c <= w && status == MDB_ok) {
            if (std::abs(up - left) > t) {
                left = Ordinary(ValueContext, up > left ? 1 : -1, left + up - upLeft);
            } else {
                const std::uint32_t length = Run(static_cast<std::uint32_t>(w - c + 1));
                if (status != MDB_ok)
                    break;
                // A run past the row's end fails the row with 2 before any of its samples is written: the failed
                // row is never handed out, so writing the run up to the last column would change nothing.
                if (length > static_cast<std::uint32_t>(w - c + 1)) {
                    status = MDB_no_room;
                    break;
                }
                for (std::uint32_t i = 0; i < length; ++i)
                    x[c++] = static_cast<std::uint16_t>(left);
                if (c > w)
                    break;
                // The run moved the column on without following the row above, so both upper
                // neighbours are read again.
                up = p[c];
                nextUp = p[c + 1];
                left = AfterRun(up, left);
            }
            x[c] = static_cast<std::uint16_t>(left);
            upLeft = up;
            up = nextUp;
            ++c;
            // After the last column this reads p[w + 2], hence the width + 3 entries in each
            // buffer.
            nextUp = p[c + 1];
        }
        ++d_.row;
        return status;
    }

private:
    MDB_dem_decoder_type& d_;
};

} // namespace

MDB_status_type MDB_dem_start_tile(std::uint16_t* previous, std::uint16_t* current, MDB_dem_decoder_type* decoder)
{
    std::fill(previous, previous + decoder->width + 3, std::uint16_t{0});
    std::fill(current, current + decoder->width + 3, std::uint16_t{0});
    decoder->consumed = 0;
    decoder->row = 0;
    // Marks the block as used up, so that priming the window reads the first one.
    decoder->blockPosition = MDB_dem_block_size;
    Decoder_t d{*decoder};
    d.Initialise();
    if (d.status != MDB_ok)
        return d.status;
    return d.Row(previous, current);
}

MDB_status_type MDB_dem_decode_row(const std::uint16_t* previous, std::uint16_t* current, MDB_dem_decoder_type* decoder)
{
    Decoder_t d{*decoder};
    return d.Row(previous, current);
}

MDB_status_type MDB_dem_decode_rows(std::uint16_t** previous, std::uint16_t** current, MDB_dem_decoder_type* decoder,
                                    std::uint32_t row)
{
    if (row >= decoder->height)
        return MDB_not_found;
    // The row field counts decoded rows, so it names the next one; 0xFFFF means no tile is
    // started.
    const bool started = decoder->row != 0xFFFF;
    if (started && decoder->row == row + 1)
        return MDB_ok;
    // A tile started here for row 0 has decoded it already, and answers 0 as a row seek that finds it does; a failed
    // start leaves no tile started, so that the next request starts it again.
    if (!started || decoder->row > row + 1) {
        if (MDB_dem_start_tile(*previous, *current, decoder) != MDB_ok) {
            decoder->row = 0xFFFF;
            return MDB_not_found;
        }
    }
    // Each new row overwrites the older buffer and the swap makes it current, so the caller's
    // pointers may change places. After row 3, asking for row 5 decodes two rows; asking for row 2
    // then restarts the tile.
    while (decoder->row < row + 1) {
        if (const auto status = MDB_dem_decode_row(*current, *previous, decoder)) {
            // The coder's state is lost in the middle of a row: the next request starts the tile again rather
            // than decode later rows from it.
            decoder->row = 0xFFFF;
            return status;
        }
        std::swap(*previous, *current);
    }
    return MDB_ok;
}
