#include "usb/Crc.h"

#include "usb/WideRegisters.h"

#include <array>
#include <bit>
#include <cstring>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace usb {

namespace {

/// Tables of a reflected CRC for sixteen, eight or four bytes at a time: entry k of a byte is its CRC followed by k
/// zero bytes. The entries beyond 15 serve the end of a folded run (`RunRest`).
template <class Crc>
struct CrcTables_t {
    std::array<std::array<Crc, 256>, 31> table{};
};

template <class Crc>
constexpr CrcTables_t<Crc> MakeCrcTables(Crc polynomial)
{
    CrcTables_t<Crc> tables;
    for (std::uint32_t i = 0; i < 256; ++i) {
        Crc value = static_cast<Crc>(i);
        for (int bit = 0; bit < 8; ++bit)
            value = static_cast<Crc>((value & 1) != 0 ? (value >> 1) ^ polynomial : value >> 1);
        tables.table[0][i] = value;
    }
    for (std::size_t k = 1; k < tables.table.size(); ++k)
        for (std::uint32_t i = 0; i < 256; ++i) {
            const Crc before = tables.table[k - 1][i];
            tables.table[k][i] = static_cast<Crc>((before >> 8) ^ tables.table[0][before & 0xFF]);
        }
    return tables;
}

template <class Crc>
Crc RunCrc(const CrcTables_t<Crc>& tables, std::span<const std::uint8_t> bytes, Crc crc)
{
    const auto& t = tables.table;
    const std::uint8_t* at = bytes.data();
    std::size_t left = bytes.size();
    for (; left >= 16; left -= 16, at += 16) {
        std::uint64_t low = 0;
        std::uint64_t high = 0;
        std::memcpy(&low, at, 8);
        std::memcpy(&high, at + 8, 8);
        if constexpr (std::endian::native == std::endian::big) {
            low = __builtin_bswap64(low);
            high = __builtin_bswap64(high);
        }
        low ^= crc;
        crc = static_cast<Crc>(
            t[15][low & 0xFF] ^ t[14][(low >> 8) & 0xFF] ^ t[13][(low >> 16) & 0xFF] ^ t[12][(low >> 24) & 0xFF] ^
            t[11][(low >> 32) & 0xFF] ^ t[10][(low >> 40) & 0xFF] ^ t[9][(low >> 48) & 0xFF] ^ t[8][low >> 56] ^
            t[7][high & 0xFF] ^ t[6][(high >> 8) & 0xFF] ^ t[5][(high >> 16) & 0xFF] ^ t[4][(high >> 24) & 0xFF] ^
            t[3][(high >> 32) & 0xFF] ^ t[2][(high >> 40) & 0xFF] ^ t[1][(high >> 48) & 0xFF] ^ t[0][high >> 56]);
    }
    if (left >= 8) {
        std::uint64_t word = 0;
        std::memcpy(&word, at, 8);
        if constexpr (std::endian::native == std::endian::big)
            word = __builtin_bswap64(word);
        word ^= crc;
        crc = static_cast<Crc>(t[7][word & 0xFF] ^ t[6][(word >> 8) & 0xFF] ^ t[5][(word >> 16) & 0xFF] ^
                               t[4][(word >> 24) & 0xFF] ^ t[3][(word >> 32) & 0xFF] ^ t[2][(word >> 40) & 0xFF] ^
                               t[1][(word >> 48) & 0xFF] ^ t[0][word >> 56]);
        at += 8;
        left -= 8;
    }
    // Four bytes still hold the whole register, of either width.
    if (left >= 4) {
        const std::uint32_t word = (std::uint32_t{at[0]} | std::uint32_t{at[1]} << 8 | std::uint32_t{at[2]} << 16 |
                                    std::uint32_t{at[3]} << 24) ^
                                   crc;
        crc = static_cast<Crc>(t[3][word & 0xFF] ^ t[2][(word >> 8) & 0xFF] ^ t[1][(word >> 16) & 0xFF] ^
                               t[0][word >> 24]);
        at += 4;
        left -= 4;
    }
    for (; left > 0; --left, ++at)
        crc = static_cast<Crc>((crc >> 8) ^ t[0][(crc ^ *at) & 0xFF]);
    return crc;
}

constexpr auto Crc16Tables = MakeCrcTables<std::uint16_t>(0x8408);
constexpr auto Crc32Tables = MakeCrcTables<std::uint32_t>(0xEDB88320);

#if defined(__x86_64__)

// Carry-less multiplication folds sixteen bytes at a time into what is left, four strands at once; the last sixteen
// bytes and the tail go through the tables. The 16-bit sum is the 32-bit one of the polynomial times x^16, whose
// reflected register holds it in its low half, so one routine serves both.

/// x^e modulo x^32 + `low`, the polynomial unreflected.
constexpr std::uint32_t PowerModulo(unsigned exponent, std::uint32_t low)
{
    std::uint32_t value = 1;
    for (unsigned i = 0; i < exponent; ++i)
        value = (value & 0x80000000u) != 0 ? (value << 1) ^ low : value << 1;
    return value;
}

/// The multiplier that moves a reflected 64-bit half forward by `exponent` bits.
constexpr std::uint64_t FoldBy(unsigned exponent, std::uint32_t low)
{
    std::uint32_t value = PowerModulo(exponent, low);
    std::uint32_t reflected = 0;
    for (int bit = 0; bit < 32; ++bit)
        reflected |= ((value >> bit) & 1u) << (31 - bit);
    return std::uint64_t{reflected} << 1;
}

struct FoldConstants_t {
    std::uint64_t oneLow, oneHigh, fourLow, fourHigh;
};

constexpr FoldConstants_t MakeFoldConstants(std::uint32_t low)
{
    return {FoldBy(128 + 32, low), FoldBy(128 - 32, low), FoldBy(4 * 128 + 32, low), FoldBy(4 * 128 - 32, low)};
}

constexpr FoldConstants_t Crc16Folds = MakeFoldConstants(0x10210000);
constexpr FoldConstants_t Crc32Folds = MakeFoldConstants(0x04C11DB7);
static_assert(Crc32Folds.oneLow == 0x1751997D0 && Crc32Folds.fourHigh == 0x1C6E41596);

/// The multipliers of both halves of sixteen bytes that move them forward by `bytes`.
struct FoldPair_t {
    std::uint64_t low, high;
};

constexpr FoldPair_t FoldForward(unsigned bytes, std::uint32_t low)
{
    return {FoldBy(8 * bytes + 32, low), FoldBy(8 * bytes - 32, low)};
}

/// Where the processor has 512-bit carry-less multiplication, four strands of 64 bytes each take 256 bytes at a
/// time. They come together by moving the first three forward by 192, 128 and 64 bytes, and the four lanes of what
/// is left by moving the first three forward by 48, 32 and 16 bytes, each set of moves at once.
struct WideFolds_t {
    FoldPair_t strand256, strand192, strand128, strand64;
    FoldPair_t lane48, lane32, lane16;
};

constexpr WideFolds_t MakeWideFolds(std::uint32_t low)
{
    return {FoldForward(256, low), FoldForward(192, low), FoldForward(128, low), FoldForward(64, low),
            FoldForward(48, low),  FoldForward(32, low),  FoldForward(16, low)};
}

constexpr WideFolds_t Crc16WideFolds = MakeWideFolds(0x10210000);
constexpr WideFolds_t Crc32WideFolds = MakeWideFolds(0x04C11DB7);
static_assert(Crc32WideFolds.lane16.low == Crc32Folds.oneLow && Crc32WideFolds.strand64.high == Crc32Folds.fourHigh);

constexpr std::size_t WideFoldBytes = 256;

constexpr std::size_t FoldBytes = 64;

__attribute__((target("pclmul,sse2"))) inline __m128i Fold(__m128i value, __m128i by, __m128i next)
{
    return _mm_xor_si128(_mm_xor_si128(_mm_clmulepi64_si128(value, by, 0x00), _mm_clmulepi64_si128(value, by, 0x11)),
                         next);
}

/// At least FoldBytes bytes; returns the sixteen bytes whose sum from 0 equals that of the bytes folded, and leaves
/// `at` at the first byte not folded.
__attribute__((target("pclmul,sse2"))) std::array<std::uint8_t, 16>
FoldAll(const std::uint8_t*& at, std::size_t& left, std::uint32_t crc, const FoldConstants_t& folds)
{
    const auto load = [](const std::uint8_t* from) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(from)); };
    const __m128i byOne = _mm_set_epi64x(static_cast<long long>(folds.oneHigh), static_cast<long long>(folds.oneLow));
    const __m128i byFour =
        _mm_set_epi64x(static_cast<long long>(folds.fourHigh), static_cast<long long>(folds.fourLow));
    __m128i strands[4] = {_mm_xor_si128(load(at), _mm_cvtsi32_si128(static_cast<int>(crc))), load(at + 16),
                          load(at + 32), load(at + 48)};
    at += FoldBytes;
    left -= FoldBytes;
    for (; left >= FoldBytes; at += FoldBytes, left -= FoldBytes)
        for (int strand = 0; strand < 4; ++strand)
            strands[strand] = Fold(strands[strand], byFour, load(at + 16 * strand));
    __m128i value = strands[0];
    for (int strand = 1; strand < 4; ++strand)
        value = Fold(value, byOne, strands[strand]);
    for (; left >= 16; at += 16, left -= 16)
        value = Fold(value, byOne, load(at));
    std::array<std::uint8_t, 16> rest;
    _mm_storeu_si128(reinterpret_cast<__m128i*>(rest.data()), value);
    return rest;
}

#define KORRIMO_WIDE_FOLD __attribute__((target("avx512f,avx2,vpclmulqdq,pclmul,sse2")))

KORRIMO_WIDE_FOLD inline __m512i WideFold(__m512i value, __m512i by)
{
    return _mm512_xor_si512(_mm512_clmulepi64_epi128(value, by, 0x00), _mm512_clmulepi64_epi128(value, by, 0x11));
}

KORRIMO_WIDE_FOLD inline __m512i EachLane(FoldPair_t pair)
{
    return _mm512_broadcast_i32x4(_mm_set_epi64x(static_cast<long long>(pair.high), static_cast<long long>(pair.low)));
}

KORRIMO_WIDE_FOLD inline __m512i LoadWide(const std::uint8_t* from)
{
    return _mm512_loadu_si512(from);
}

/// The same as `FoldAll` for at least WideFoldBytes bytes, 64 bytes to a register.
KORRIMO_WIDE_FOLD std::array<std::uint8_t, 16> FoldAllWide(const std::uint8_t*& at, std::size_t& left,
                                                           std::uint32_t crc, const WideFolds_t& wide,
                                                           const FoldConstants_t& folds)
{
    __m512i strands[4] = {
        _mm512_xor_si512(LoadWide(at), _mm512_zextsi128_si512(_mm_cvtsi32_si128(static_cast<int>(crc)))),
        LoadWide(at + 64), LoadWide(at + 128), LoadWide(at + 192)};
    at += WideFoldBytes;
    left -= WideFoldBytes;
    const __m512i by256 = EachLane(wide.strand256);
    for (; left >= WideFoldBytes; at += WideFoldBytes, left -= WideFoldBytes)
        for (int strand = 0; strand < 4; ++strand)
            strands[strand] = _mm512_xor_si512(WideFold(strands[strand], by256), LoadWide(at + 64 * strand));
    const __m512i by64 = EachLane(wide.strand64);
    __m512i value = _mm512_xor_si512(_mm512_xor_si512(WideFold(strands[0], EachLane(wide.strand192)),
                                                      WideFold(strands[1], EachLane(wide.strand128))),
                                     _mm512_xor_si512(WideFold(strands[2], by64), strands[3]));
    for (; left >= 64; at += 64, left -= 64)
        value = _mm512_xor_si512(WideFold(value, by64), LoadWide(at));
    // The last lane is multiplied by zero and then put back as it was.
    const __m512i byLane =
        _mm512_set_epi64(0, 0, static_cast<long long>(wide.lane16.high), static_cast<long long>(wide.lane16.low),
                         static_cast<long long>(wide.lane32.high), static_cast<long long>(wide.lane32.low),
                         static_cast<long long>(wide.lane48.high), static_cast<long long>(wide.lane48.low));
    const __m512i lanes = _mm512_mask_mov_epi64(WideFold(value, byLane), 0xC0, value);
    const __m256i halves = _mm256_xor_si256(_mm512_castsi512_si256(lanes), _mm512_extracti64x4_epi64(lanes, 1));
    __m128i folded = _mm_xor_si128(_mm256_castsi256_si128(halves), _mm256_extracti128_si256(halves, 1));
    const __m128i byOne = _mm_set_epi64x(static_cast<long long>(folds.oneHigh), static_cast<long long>(folds.oneLow));
    for (; left >= 16; at += 16, left -= 16)
        folded = Fold(folded, byOne, _mm_loadu_si128(reinterpret_cast<const __m128i*>(at)));
    std::array<std::uint8_t, 16> rest;
    _mm_storeu_si128(reinterpret_cast<__m128i*>(rest.data()), folded);
    return rest;
}

#undef KORRIMO_WIDE_FOLD

/// The sum from 0 of the sixteen bytes that folding leaves followed by the fewer than sixteen bytes after them: each
/// byte through the entry of the number of bytes behind it, all at once rather than one step after another.
template <class Crc>
Crc RunRest(const CrcTables_t<Crc>& tables, const std::array<std::uint8_t, 16>& rest, const std::uint8_t* tail,
            std::size_t left)
{
    const auto& t = tables.table;
    Crc crc = 0;
    for (std::size_t i = 0; i < rest.size(); ++i)
        crc ^= t[rest.size() - 1 + left - i][rest[i]];
    for (std::size_t i = 0; i < left; ++i)
        crc ^= t[left - 1 - i][tail[i]];
    return crc;
}

bool CanMultiplyCarryLess()
{
    static const bool can = __builtin_cpu_supports("pclmul") != 0;
    return can;
}

bool CanMultiplyCarryLessWide()
{
    static const bool can =
        CanMultiplyCarryLess() && __builtin_cpu_supports("avx512f") != 0 && __builtin_cpu_supports("vpclmulqdq") != 0;
    return can;
}

template <class Crc>
Crc RunFolded(const CrcTables_t<Crc>& tables, const FoldConstants_t& folds, const WideFolds_t& wide,
              std::span<const std::uint8_t> bytes, Crc crc)
{
    if (bytes.size() < FoldBytes || !CanMultiplyCarryLess())
        return RunCrc(tables, bytes, crc);
    const std::uint8_t* at = bytes.data();
    std::size_t left = bytes.size();
    const std::array<std::uint8_t, 16> rest =
        bytes.size() >= WideFoldBytes && AreWideRegistersAllowed() && CanMultiplyCarryLessWide()
            ? FoldAllWide(at, left, crc, wide, folds)
            : FoldAll(at, left, crc, folds);
    return RunRest(tables, rest, at, left);
}

#endif

} // namespace

std::uint16_t Crc16(std::span<const std::uint8_t> bytes, std::uint16_t crc)
{
#if defined(__x86_64__)
    return RunFolded(Crc16Tables, Crc16Folds, Crc16WideFolds, bytes, crc);
#else
    return RunCrc(Crc16Tables, bytes, crc);
#endif
}

std::uint32_t Crc32(std::span<const std::uint8_t> bytes, std::uint32_t crc)
{
#if defined(__x86_64__)
    return RunFolded(Crc32Tables, Crc32Folds, Crc32WideFolds, bytes, crc);
#else
    return RunCrc(Crc32Tables, bytes, crc);
#endif
}

std::uint16_t Crc16ByTables(std::span<const std::uint8_t> bytes, std::uint16_t crc)
{
    return RunCrc(Crc16Tables, bytes, crc);
}

std::uint32_t Crc32ByTables(std::span<const std::uint8_t> bytes, std::uint32_t crc)
{
    return RunCrc(Crc32Tables, bytes, crc);
}

} // namespace usb
