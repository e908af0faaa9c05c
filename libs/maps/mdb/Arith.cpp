/*
 * Does the map's geometry in 32-bit fixed point, with small helpers for bit sizes, powers, sorted
 * arrays and strings. Angles and longitudes wrap modulo 2^32, so their differences are taken in
 * unsigned arithmetic, and fixed-point products are widened before they are shifted or divided.
 * MDB_cos goes through MDB_sin, MDB_atan2 through MDB_div_q31, MDB_atan_ratio and MDB_atan_core,
 * and the distances end in MDB_isqrt64. Nothing is kept between calls.
 */
#include "mdb/Arith.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

void MDB_byte_width(std::uint32_t value, std::uint8_t* out)
{
    *out = value < 0x100 ? 1 : value < 0x10000 ? 2 : value < 0x1000000 ? 3 : 4;
}

std::uint32_t MDB_bit_width(std::uint32_t count)
{
    // Counts 0 and 1 return themselves; for 1 this also keeps a 0 out of __builtin_clz, which is
    // undefined there. A count of 5 gives 3, the bits of 4.
    if (count <= 1)
        return count;
    return 32 - static_cast<std::uint32_t>(__builtin_clz(count - 1));
}

std::uint32_t MDB_bit_count(std::uint32_t value)
{
    return value <= 1 ? 1 : 32 - static_cast<std::uint32_t>(__builtin_clz(value));
}

namespace {

constexpr std::int64_t One = 0x7FFFFFFF;

/// X / d times `inner`, both Q31, with the division as a multiplication by `c` and a shift.
std::int64_t Term(std::int64_t x2, std::int64_t inner, std::int64_t c, int shift)
{
    return (((x2 * inner) >> 31) * c) >> shift;
}

// Nested series x(1 - x^2/6(1 - x^2/20(1 - x^2/42(...)))), worked from the innermost term
// outwards. So few terms suffice because MDB_sin keeps x within an eighth of a turn of 0.
std::int64_t Sine(std::int64_t x, std::int64_t x2)
{
    std::int64_t t = One - ((x2 * 1762037865) >> 38);
    t = One - Term(x2, t, 1249445031, 37);
    t = One - Term(x2, t, 1908874353, 37);
    t = One - Term(x2, t, 1636178017, 36);
    t = One - Term(x2, t, 1717986918, 35);
    t = One - Term(x2, t, 1431655765, 33);
    return (x * t) >> 31;
}

std::int64_t Cosine(std::int64_t x2)
{
    std::int64_t t = One - ((x2 * 2082408386) >> 38);
    t = One - Term(x2, t, 1527099483, 37);
    t = One - Term(x2, t, 1227133513, 36);
    t = One - Term(x2, t, 1145324612, 35);
    t = One - Term(x2, t, 1431655765, 34);
    // The shift by 32 instead of 31 supplies the halving in 1 - x^2/2(...).
    return One - ((x2 * t) >> 32);
}

} // namespace

std::int32_t MDB_sin(std::int32_t angle)
{
    // Adding an eighth of a turn centres each quadrant on a multiple of 90 degrees, leaving r
    // between -45 and 45 degrees. The angle 0x40000000 becomes 0x60000000: quadrant 1 with r = 0,
    // whose cosine is 0x7FFFFFFF.
    const std::uint32_t shifted = static_cast<std::uint32_t>(angle) + 0x20000000u;
    const std::uint32_t quadrant = (shifted >> 30) & 3;
    const std::int64_t r = std::int64_t{shifted & 0x3FFFFFFF} - 0x20000000;
    // Turns r into Q31 radians: 2^29 is an eighth of a turn, and the factor is pi/4.
    const std::int64_t x = (r * 1686629713) >> 29;
    const std::int64_t x2 = (x * x) >> 31;
    std::int64_t result = 0;
    switch (quadrant) {
    case 0:
        result = Sine(x, x2);
        break;
    case 1:
        result = Cosine(x2);
        break;
    case 2:
        result = -Sine(x, x2);
        break;
    default:
        result = -Cosine(x2);
        break;
    }
    return static_cast<std::int32_t>(result);
}

std::int32_t MDB_cos(std::int32_t angle)
{
    return MDB_sin(static_cast<std::int32_t>(static_cast<std::uint32_t>(angle) + 0x40000000u));
}

std::int32_t MDB_muldiv_round(std::int32_t a, std::int32_t b, std::int32_t c)
{
    // A division by 0 would end the program: 0 stands for the quotient that there is none of.
    if (c == 0)
        return 0;
    // Doubling keeps the half for the rounding: 7 * 1 / 2 gives d = 7, then 8 >> 1 = 4.
    const std::int64_t d = (2 * std::int64_t{a} * b) / c;
    return static_cast<std::int32_t>((d + 1) >> 1);
}

void MDB_point_in_rect(const MDB_rect_type* rectangle, const scposn_type* position, std::uint8_t* inside)
{
    // Both spans run eastward from the west bound, modulo one turn. With west 0x70000000 and east
    // 0x90000000 the width is 0x20000000, so longitude 0x80000000, at 0x10000000, lies inside.
    const auto fromWest = static_cast<std::uint32_t>(position->lon) - static_cast<std::uint32_t>(rectangle->west);
    const auto width = static_cast<std::uint32_t>(rectangle->east) - static_cast<std::uint32_t>(rectangle->west);
    *inside = rectangle->south <= position->lat && position->lat <= rectangle->north && fromWest <= width;
}

namespace {

std::int64_t LonDelta(std::int32_t from, std::int32_t to)
{
    // The cast back to signed picks the shorter way round: from 0x7FFFFFF0 to 0x80000010 is 32.
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(to) - static_cast<std::uint32_t>(from));
}

std::uint64_t Length(std::int64_t dlat, std::int64_t dlon)
{
    // Differences of 32-bit coordinates reach 2^32, whose square does not fit 64 bits.
    const auto sum = static_cast<unsigned __int128>(static_cast<__int128>(dlat) * dlat) +
                     static_cast<unsigned __int128>(static_cast<__int128>(dlon) * dlon);
    return MDB_isqrt64(sum > std::numeric_limits<std::uint64_t>::max() ? std::numeric_limits<std::uint64_t>::max()
                                                                       : static_cast<std::uint64_t>(sum));
}

} // namespace

// Projects AP onto AB in scaled units, clamps to the segment, then undoes the scaling of the
// longitude. With A at latitude 0, B at 100 and P at 40, t is 40 of a length of 100 and Q lies at
// latitude 40. q must not be the same object as b or p, which are read after *q is set.
std::uint32_t MDB_nearest_on_segment(const scposn_type* a, const scposn_type* b, const scposn_type* p, scposn_type* q,
                                     std::int32_t k)
{
    const std::int64_t abLat = std::int64_t{b->lat} - a->lat;
    const std::int64_t abLon = (LonDelta(a->lon, b->lon) * k) >> 31;
    const std::int64_t apLat = std::int64_t{p->lat} - a->lat;
    const std::int64_t apLon = (LonDelta(a->lon, p->lon) * k) >> 31;
    const auto length = static_cast<std::int64_t>(Length(abLat, abLon));
    *q = *a;
    // A segment of no length would divide by 0; then, and when P coincides with A, Q stays A.
    if (length != 0 && Length(apLat, apLon) != 0) {
        const std::int64_t t = static_cast<std::int64_t>(
            (static_cast<__int128>(apLat) * abLat + static_cast<__int128>(apLon) * abLon) / length);
        if (t >= length) {
            *q = *b;
        } else if (t > 0) {
            // In 128 bits: t and the differences each reach 2^32 on a damaged map.
            q->lat = static_cast<std::int32_t>(a->lat + static_cast<__int128>(t) * abLat / length);
            // At a pole no longitude is nearer than another: the point keeps A's rather than divide by 0.
            if (k != 0)
                q->lon = static_cast<std::int32_t>(
                    static_cast<std::uint32_t>(a->lon) +
                    static_cast<std::uint32_t>(static_cast<std::uint64_t>(
                        static_cast<__int128>(static_cast<__int128>(t) * abLon / length) * (__int128{1} << 31) / k)));
        }
    }
    const std::int64_t pqLat = std::int64_t{q->lat} - p->lat;
    const std::int64_t pqLon = (LonDelta(p->lon, q->lon) * k) >> 31;
    const auto distance = Length(pqLat, pqLon);
    // Across the whole world the distance reaches 1.41 * 2^32, more than the 32-bit result holds: it keeps the largest.
    return distance > 0xFFFFFFFF ? 0xFFFFFFFF : static_cast<std::uint32_t>(distance);
}

float MDB_pow_int(float x, std::int32_t n)
{
    // Widened before the negation, because the smallest 32-bit n has no positive counterpart.
    std::uint64_t e = n < 0 ? -std::int64_t{n} : n;
    float result = 1;
    float base = x;
    while (e) {
        if (e & 1)
            result *= base;
        base *= base;
        e >>= 1;
    }
    return n < 0 ? 1 / result : result;
}

bool MDB_contains_sorted(std::uint32_t value, const std::uint32_t* sorted, std::uint32_t count)
{
    std::uint32_t lo = 0;
    std::uint32_t hi = count;
    while (lo < hi) {
        const std::uint32_t mid = lo + (hi - lo) / 2;
        if (sorted[mid] == value)
            return true;
        if (sorted[mid] < value)
            lo = mid + 1;
        else
            hi = mid;
    }
    return false;
}

MDB_status_type MDB_remove_separators(char* text)
{
    // Works in place: out never overtakes in, so no unread character is lost. "A-1 (B)" becomes
    // "A1B".
    char* out = text;
    for (const char* in = text; *in; ++in)
        if (!std::strchr(" -.'\"()#&", *in))
            *out++ = *in;
    *out = 0;
    return MDB_ok;
}

double MDB_vector_angle(const double first[2], const double second[2])
{
    return (std::atan2(second[1], second[0]) - std::atan2(first[1], first[0])) * 57.29577951308238;
}

// Evaluates x(1 + 7/9 x^2 + 64/945 x^4) / (1 + 10/9 x^2 + 5/21 x^4), close to the arctangent for
// small x. The argument is the tangent times 2^32, and the result counts 2^32 to half a turn, so
// MDB_atan_ratio halves it.
std::int32_t MDB_atan_core(std::int32_t x64)
{
    const std::int64_t x = x64;
    const std::int64_t s = (x * x) >> 30;
    const std::int64_t q = (s * s) >> 30;
    const std::int64_t d = ((s * 0x41A00000) >> 33) + ((q * 0x1C200000) >> 38) + 0x76200000;
    const std::int64_t n = ((s * 0x5BE00000) >> 34) + (q >> 11) + 0x76200000;
    const std::int64_t r = (n << 30) / d;
    const std::int64_t u = (r * x) >> 30;
    return static_cast<std::int32_t>((u * 0x517CC1B6) >> 32);
}

std::int32_t MDB_atan_ratio(std::int32_t t)
{
    // Splits the tangents at 1/4 and 3/4, so that MDB_atan_core gets small arguments, measured
    // from 0, 1/2 or 1.
    const std::uint32_t s = ((static_cast<std::uint32_t>(t) + 0x20000000u) >> 30) & 3;
    if (s == 0)
        return MDB_atan_core(static_cast<std::int32_t>(static_cast<std::uint32_t>(t) * 2)) / 2;
    static constexpr std::int32_t Base[3] = {0, 0x12E4051D, 0x20000000};
    // Segment 3 begins past 2^31, beyond the fractions this takes; a value there (a negative one) is worked as in
    // segment 2 so that the table's index stays inside it.
    const auto index = s > 2 ? 2 : s;
    // Uses atan t = atan b + atan((t - b) / (1 + t b)) with b = index / 2. The divisor is built at
    // half size, so the quotient comes out doubled, as MDB_atan_core expects it.
    const std::int32_t u = MDB_div_q31(static_cast<std::int32_t>(t - static_cast<std::int64_t>(index) * 0x40000000),
                                       static_cast<std::int32_t>((t >> (3 - index)) + 0x40000000));
    return MDB_atan_core(u) / 2 + Base[index];
}

// Takes x before y, the reverse of std::atan2. The angle is first found from absolute values, with
// the smaller divided by the larger because MDB_div_q31 saturates at 1, then mirrored by the
// signs: (-1, 1) goes from 0x20000000 to 0x60000000, 135 degrees. (0, 0) gives a quarter turn.
std::int32_t MDB_atan2(std::int32_t x, std::int32_t y)
{
    const std::int32_t ax = x == std::numeric_limits<std::int32_t>::min() ? 0x7FFFFFFF : std::abs(x);
    const std::int32_t ay = y == std::numeric_limits<std::int32_t>::min() ? ax - 1 : std::abs(y);
    std::int32_t angle = 0;
    if (ax == 0)
        angle = 0x40000000;
    else if (ay == 0)
        angle = 0;
    else if (ay == ax)
        angle = 0x20000000;
    else if (ay < ax)
        angle = MDB_atan_ratio(MDB_div_q31(ay, ax));
    else
        angle = 0x40000000 - MDB_atan_ratio(MDB_div_q31(ax, ay));
    auto a = static_cast<std::uint32_t>(angle);
    if (x < 0)
        a = 0u - a - 0x80000000u;
    if (y < 0)
        a = 0u - a;
    // Keeps the smallest 32-bit integer out of the results, so that an angle can be negated
    // without overflow.
    if (a == 0x80000000u)
        a = 0x80000001u;
    return static_cast<std::int32_t>(a);
}

std::int32_t MDB_mul_q31(std::int32_t a, std::int32_t b)
{
    return static_cast<std::int32_t>((std::int64_t{a} * b) >> 31);
}

std::int32_t MDB_div_q31(std::int32_t a, std::int32_t b)
{
    const std::uint64_t ma = a < 0 ? std::uint64_t{0} - static_cast<std::int64_t>(a) : static_cast<std::uint64_t>(a);
    const std::uint64_t mb = b < 0 ? std::uint64_t{0} - static_cast<std::int64_t>(b) : static_cast<std::uint64_t>(b);
    // Also catches b = 0 ahead of the division. Below the limit, 1 / 2 gives 0x40000000.
    if (ma >= mb)
        return (a < 0) == (b < 0) ? 0x7FFFFFFF : std::numeric_limits<std::int32_t>::min();
    return static_cast<std::int32_t>((std::int64_t{a} << 31) / b);
}

std::uint32_t MDB_isqrt64(std::uint64_t value)
{
    // Builds the root one binary digit at a time, starting at the largest power of four not above
    // the value; a value of 0 shifts bit down to 0 and skips the second loop.
    std::uint64_t root = 0;
    std::uint64_t bit = std::uint64_t{1} << 62;
    while (bit > value)
        bit >>= 2;
    std::uint64_t rest = value;
    while (bit != 0) {
        if (rest >= root + bit) {
            rest -= root + bit;
            root = (root >> 1) + bit;
        } else {
            root >>= 1;
        }
        bit >>= 2;
    }
    // rest is value - root^2, and it exceeds root exactly when the true root lies beyond root +
    // 1/2: 6 leaves 2 and stays at 2, 7 leaves 3 and gives 3.
    if (rest > root)
        ++root;
    // The roots of the largest values round up to 2^32, which 32 bits cannot hold: they keep the largest root.
    return static_cast<std::uint32_t>(std::min<std::uint64_t>(root, 0xFFFFFFFF));
}

std::uint32_t MDB_cathetus(std::int32_t a, std::int32_t b)
{
    const std::int64_t a2 = std::int64_t{a} * a;
    const std::int64_t b2 = std::int64_t{b} * b;
    // A leg longer than the hypotenuse has no other leg: 0, where the difference of the squares would wrap.
    return a2 > b2 ? MDB_isqrt64(static_cast<std::uint64_t>(a2 - b2)) : 0;
}

void MDB_rect_contains(const MDB_rect_type* outer, const MDB_rect_type* inner, std::uint8_t* flag)
{
    // Makes the outer west bound the smallest signed value, so that signed comparison runs
    // eastward from it. An inner rectangle that starts west of that bound wraps to a large value,
    // and the last test refuses it.
    const std::uint32_t shift = static_cast<std::uint32_t>(outer->west) - 0x80000000u;
    const auto rel = [&](std::int32_t lon) {
        return static_cast<std::int32_t>(static_cast<std::uint32_t>(lon) - shift);
    };
    *flag = inner->north <= outer->north && inner->south >= outer->south && rel(inner->east) <= rel(outer->east) &&
            rel(inner->west) <= rel(inner->east);
}
