#include "usb/Page.h"

#include "glo/Assert.h"
#include "glo/Exception.h"
#include "glo/bin/istream.h"
#include "glo/bin/ostream.h"
#include "usb/Crc.h"
#include "usb/Exceptions.h"
#include "usb/WideRegisters.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <span>
#include <vector>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace usb {

namespace {

constexpr std::uint8_t Erased = 0xFF;

/// Of each byte: the exclusive or of the positions of its one bits, twice, plus its parity.
constexpr std::array<std::uint8_t, 256> MakeByteCodes()
{
    std::array<std::uint8_t, 256> table{};
    for (int v = 0; v < 256; ++v) {
        int positions = 0;
        for (int bit = 0; bit < 8; ++bit)
            if ((v >> bit & 1) != 0)
                positions ^= bit;
        table[v] = static_cast<std::uint8_t>(positions * 2 + (std::popcount(static_cast<unsigned>(v)) & 1));
    }
    return table;
}

constexpr auto ByteCodes = MakeByteCodes();

constexpr std::uint16_t Crc16Start = 0xFFFF;
constexpr std::uint32_t Crc32Start = 0x9F34AB5A;

/// The bases of the byte indexes in a word: covered spare bytes, then data.
struct EccBases_t {
    std::uint32_t spare;
    std::uint32_t data;
    std::uint32_t mask;
};
constexpr EccBases_t Ecc16{0x600, 0xC00, 0xFFFF};
constexpr EccBases_t Ecc32{0x6000000, 0xC000000, 0xFFFFFFFF};

/// The code of a byte is linear: the code of the exclusive or of bytes is the exclusive or of their codes.
std::uint32_t FoldedCode(std::uint64_t word)
{
    word ^= word >> 32;
    word ^= word >> 16;
    word ^= word >> 8;
    return ByteCodes[word & 0xFF];
}

/// Two 64-bit words side by side; the compiler keeps them in one vector register where the processor has one.
using WordPair_t = std::uint64_t __attribute__((vector_size(16)));

WordPair_t LoadPair(const std::uint8_t* at)
{
    WordPair_t pair;
    std::memcpy(&pair, at, sizeof pair);
    if constexpr (std::endian::native == std::endian::big)
        for (int lane = 0; lane < 2; ++lane)
            pair[lane] = __builtin_bswap64(pair[lane]);
    return pair;
}

#if defined(__x86_64__)

#define KORRIMO_WIDE_ECC __attribute__((target("avx512f,avx2")))

/// The exclusive or of the eight words of a 512-bit register.
KORRIMO_WIDE_ECC inline std::uint64_t FoldWords(__m512i value)
{
    const __m256i halves = _mm256_xor_si256(_mm512_castsi512_si256(value), _mm512_extracti64x4_epi64(value, 1));
    const __m128i pair = _mm_xor_si128(_mm256_castsi256_si128(halves), _mm256_extracti128_si256(halves, 1));
    return static_cast<std::uint64_t>(_mm_cvtsi128_si64(pair) ^ _mm_extract_epi64(pair, 1));
}

/// `EccPart` of 2^Levels whole runs of 64 bytes, one run to a register: the exclusive or of all runs gives the six
/// low bits of the indexes, that of the runs whose number has bit m gives bit 6 + m.
template <int Levels>
KORRIMO_WIDE_ECC std::uint32_t EccPartInRegisters(std::span<const std::uint8_t> bytes, std::uint32_t base)
{
    constexpr std::uint64_t InWord[3] = {0xFF00FF00FF00FF00, 0xFFFF0000FFFF0000, 0xFFFFFFFF00000000};
    __m512i sum = _mm512_setzero_si512();
    std::array<__m512i, Levels + 1> byRun{};
#pragma clang loop unroll(full)
    for (std::size_t run = 0; run < std::size_t{1} << Levels; ++run) {
        const __m512i bytesOfRun = _mm512_loadu_si512(bytes.data() + 64 * run);
        sum = _mm512_xor_si512(sum, bytesOfRun);
        for (int level = 0; level < Levels; ++level)
            if ((run >> level & 1) != 0)
                byRun[level] = _mm512_xor_si512(byRun[level], bytesOfRun);
    }
    alignas(64) std::array<std::uint64_t, 8> words;
    _mm512_store_si512(words.data(), sum);
    const std::uint64_t all = words[0] ^ words[1] ^ words[2] ^ words[3] ^ words[4] ^ words[5] ^ words[6] ^ words[7];
    const std::uint64_t odd = words[1] ^ words[3] ^ words[5] ^ words[7];
    const std::uint64_t second = words[2] ^ words[3] ^ words[6] ^ words[7];
    const std::uint64_t fourth = words[4] ^ words[5] ^ words[6] ^ words[7];
    std::uint32_t indexes = static_cast<std::uint32_t>(std::popcount(odd) & 1) << 3 |
                            static_cast<std::uint32_t>(std::popcount(second) & 1) << 4 |
                            static_cast<std::uint32_t>(std::popcount(fourth) & 1) << 5;
    for (std::uint32_t bit = 0; bit < 3; ++bit)
        indexes |= static_cast<std::uint32_t>(std::popcount(all & InWord[bit]) & 1) << bit;
    for (int level = 0; level < Levels; ++level)
        indexes |= static_cast<std::uint32_t>(std::popcount(FoldWords(byRun[level])) & 1) << (6 + level);
    const std::uint32_t codes = FoldedCode(all);
    return codes ^ (((codes & 1) != 0 ? base : 0) ^ indexes) << 4;
}

#undef KORRIMO_WIDE_ECC

bool HasWideRegisters()
{
    static const bool has = __builtin_cpu_supports("avx512f") != 0;
    return has;
}

/// A power of two of whole runs of 64 bytes, as pages and their eighths are, goes through 512-bit registers where the
/// processor has them; false for other sizes, or where it has none.
bool EccPartInRegisters(std::span<const std::uint8_t> bytes, std::uint32_t base, std::uint32_t& part)
{
    const std::size_t runs = bytes.size() / 64;
    if (bytes.size() % 64 != 0 || !std::has_single_bit(runs) || !AreWideRegistersAllowed() || !HasWideRegisters())
        return false;
    switch (std::countr_zero(runs)) {
    case 0:
        part = EccPartInRegisters<0>(bytes, base);
        return true;
    case 1:
        part = EccPartInRegisters<1>(bytes, base);
        return true;
    case 2:
        part = EccPartInRegisters<2>(bytes, base);
        return true;
    case 3:
        part = EccPartInRegisters<3>(bytes, base);
        return true;
    case 4:
        part = EccPartInRegisters<4>(bytes, base);
        return true;
    case 5:
        part = EccPartInRegisters<5>(bytes, base);
        return true;
    default:
        return false;
    }
}

#endif

/// The bases lie above every index they are added to, so base + i is base | i, and the sum over the bytes of odd
/// parity splits into the base (once for each such byte) and the exclusive or of their indexes. Bit k of that is
/// the parity of the bytes whose index has bit k. The bytes go in runs of 64, eight words held as four pairs: the
/// exclusive or of all the words gives the three low bits, the words of each run give the next three by their
/// place in it, and halving the runs' sums pair by pair gives the others, one bit for each halving.
std::uint32_t EccPart(std::span<const std::uint8_t> bytes, std::uint32_t base)
{
    glo::Assert(bytes.size() <= (base & (0u - base)));
#if defined(__x86_64__)
    if (std::uint32_t part = 0; EccPartInRegisters(bytes, base, part))
        return part;
#endif
    constexpr std::size_t RunBytes = 64;
    constexpr std::size_t MaxRuns = 32;
    constexpr std::uint64_t InWord[3] = {0xFF00FF00FF00FF00, 0xFFFF0000FFFF0000, 0xFFFFFFFF00000000};
    const std::size_t wholeWords = bytes.size() / 8;
    const std::size_t wholeRuns = bytes.size() / RunBytes;
    const std::size_t runs = (wholeWords * 8 + RunBytes - 1) / RunBytes;
    glo::Assert(runs <= MaxRuns);
    std::array<std::uint64_t, MaxRuns> level;
    // Of the words whose place in their run has bit 1, and bit 2; bit 0 is the odd lane of the runs' sums.
    WordPair_t second{};
    WordPair_t fourth{};
    WordPair_t odd{};
    for (std::size_t run = 0; run < wholeRuns; ++run) {
        const std::uint8_t* at = bytes.data() + run * RunBytes;
        const WordPair_t p0 = LoadPair(at);
        const WordPair_t p1 = LoadPair(at + 16);
        const WordPair_t p2 = LoadPair(at + 32);
        const WordPair_t p3 = LoadPair(at + 48);
        const WordPair_t high = p2 ^ p3;
        const WordPair_t sum = p0 ^ p1 ^ high;
        second ^= p1 ^ p3;
        fourth ^= high;
        odd ^= sum;
        level[run] = sum[0] ^ sum[1];
    }
    std::uint64_t oddWords = odd[1];
    std::uint64_t secondWords = second[0] ^ second[1];
    std::uint64_t fourthWords = fourth[0] ^ fourth[1];
    if (runs > wholeRuns) {
        // The words of a short last run, one at a time.
        std::uint64_t sum = 0;
        for (std::size_t place = 0; place < wholeWords - wholeRuns * 8; ++place) {
            std::uint64_t word;
            std::memcpy(&word, bytes.data() + wholeRuns * RunBytes + place * 8, 8);
            if constexpr (std::endian::native == std::endian::big)
                word = __builtin_bswap64(word);
            sum ^= word;
            oddWords ^= word & (0 - std::uint64_t{place & 1});
            secondWords ^= word & (0 - std::uint64_t{place >> 1 & 1});
            fourthWords ^= word & (0 - std::uint64_t{place >> 2 & 1});
        }
        level[wholeRuns] = sum;
    }
    std::uint32_t indexes = static_cast<std::uint32_t>(std::popcount(oddWords) & 1) << 3 |
                            static_cast<std::uint32_t>(std::popcount(secondWords) & 1) << 4 |
                            static_cast<std::uint32_t>(std::popcount(fourthWords) & 1) << 5;
    std::size_t words = runs;
    for (std::uint32_t bit = 6; words > 1; ++bit) {
        std::uint64_t upper = 0;
        const std::size_t pairs = words / 2;
        for (std::size_t j = 0; j < pairs; ++j) {
            upper ^= level[2 * j + 1];
            level[j] = level[2 * j] ^ level[2 * j + 1];
        }
        if (words % 2 != 0)
            level[pairs] = level[words - 1];
        words = pairs + words % 2;
        indexes |= static_cast<std::uint32_t>(std::popcount(upper) & 1) << bit;
    }
    const std::uint64_t all = runs > 0 ? level[0] : 0;
    std::uint32_t codes = FoldedCode(all);
    for (std::uint32_t bit = 0; bit < 3; ++bit)
        indexes |= static_cast<std::uint32_t>(std::popcount(all & InWord[bit]) & 1) << bit;
    for (std::size_t i = wholeWords * 8; i < bytes.size(); ++i) {
        const std::uint32_t code = ByteCodes[bytes[i]];
        codes ^= code;
        indexes ^= static_cast<std::uint32_t>(i) & (0u - (code & 1));
    }
    // Bit 0 of the codes is the parity of the number of bytes of odd parity.
    return codes ^ (((codes & 1) != 0 ? base : 0) ^ indexes) << 4;
}

std::uint32_t Ecc(std::span<const std::uint8_t> spare, std::span<const std::uint8_t> data, const EccBases_t& bases)
{
    std::uint32_t word = (EccPart(spare, bases.spare) ^ EccPart(data, bases.data)) & bases.mask;
    if ((std::popcount(word >> 1) & 1) != 0)
        word ^= 1;
    return word;
}

/// Flips the one bit that the syndrome names; an even syndrome means two or more flipped bits.
void Repair(std::uint32_t syndrome, std::span<std::uint8_t> spare, std::span<std::uint8_t> data,
            const EccBases_t& bases, std::uint32_t page)
{
    if ((std::popcount(syndrome) & 1) == 0)
        throw PageCorrupted_t{page};
    const std::uint32_t at = syndrome >> 4;
    const auto bit = static_cast<std::uint8_t>(1 << ((syndrome >> 1) & 7));
    if (at >= bases.data) {
        if (at - bases.data < data.size())
            data[at - bases.data] ^= bit;
    } else if (at >= bases.spare) {
        if (at - bases.spare < spare.size())
            spare[at - bases.spare] ^= bit;
    }
    // Otherwise the bit flipped in the stored word itself.
}

std::uint16_t Get16(const std::uint8_t* at)
{
    return static_cast<std::uint16_t>(at[0] | at[1] << 8);
}
void Put16(std::uint8_t* at, std::uint32_t value)
{
    at[0] = static_cast<std::uint8_t>(value);
    at[1] = static_cast<std::uint8_t>(value >> 8);
}
std::uint32_t Get32(const std::uint8_t* at)
{
    return std::uint32_t{at[0]} | std::uint32_t{at[1]} << 8 | std::uint32_t{at[2]} << 16 | std::uint32_t{at[3]} << 24;
}
void Put32(std::uint8_t* at, std::uint32_t value)
{
    Put16(at, value);
    Put16(at + 2, value >> 16);
}
void Put24(std::uint8_t* at, std::uint32_t value)
{
    Put16(at, value);
    at[2] = static_cast<std::uint8_t>(value >> 16);
}

constexpr std::uint32_t PageNumberMask = 0xFFFFFF;

// The 2 GB kind: CRC-32 in 44..47, then eight complemented ECC-16 words, each over six spare bytes and 256 data bytes.
constexpr std::size_t Crc32At = 44;
constexpr std::size_t Chunks = 8;
constexpr std::size_t ChunkSpare = 6;
constexpr std::size_t ChunkData = 256;
constexpr std::size_t ChunkEccAt = 48;

// The large-page kind: its marker byte, the parity of each 16 data bytes from byte 4, the ECC-32 in 60..63.
constexpr std::size_t ParityAt = 4;
constexpr std::size_t ParityGroup = 16;
constexpr std::size_t Ecc32At = 60;

} // namespace

Page_t::Page_t(const CardGeometry_t& geometry)
    : pageSize_{geometry.GetPageBytes()},
      spareSize_{geometry.spareSize},
      maskFirst_{geometry.bbtOffset / geometry.GetPageBytes()},
      maskEnd_{(geometry.bbtOffset + geometry.bbtLength) / geometry.GetPageBytes()},
      expected_(pageSize_)
{
    glo::Assert(geometry.bbtLength >= pageSize_ && geometry.bbtLength % pageSize_ == 0);
}

bool Page_t::IsErased(const std::uint8_t* page) const
{
    return std::all_of(page, page + GetStride(), [](std::uint8_t byte) { return byte == Erased; });
}

bool Page_t::IsMarkedPageZero(const std::uint8_t* page) const
{
    // A page shorter than the marker cannot hold it, and is not read past its end.
    return pageNumber_ == 0 && pageSize_ >= PageZeroMarker.size() &&
           std::memcmp(page, PageZeroMarker.data(), PageZeroMarker.size()) == 0;
}

void Page_t::Check(std::uint8_t* page)
{
    if (!HasCheckData())
        return;
    if (HasError(page)) {
        if (IsMarkedPageZero(page) || IsErased(page))
            return;
        Correct(page);
    }
    const std::uint8_t* spare = page + pageSize_;
    const std::uint32_t stored = spare[0] | spare[1] << 8 | spare[2] << 16;
    if (stored != (pageNumber_ & PageNumberMask))
        throw PageCorrupted_t{pageNumber_};
}

std::uint32_t Page_t::EncodeFromStream(bin::istream& stream, std::uint8_t* slot)
{
    endOfInput_ = true;
    if (stream.Available() == 0)
        return 0;
    const std::size_t read = stream.ReadSome(slot, pageSize_);
    if (stream.IsBad() || (read == 0 && !stream))
        throw glo::Exception_t{L"The data for the card could not be read."};
    std::fill(slot + read, slot + pageSize_, Erased);
    if (read == 0)
        return 0;
    Encode(slot);
    ++pageNumber_;
    endOfInput_ = false;
    return pageSize_;
}

std::uint32_t Page_t::PutData(const std::uint8_t* source, std::uint32_t length, std::uint32_t offset,
                              std::uint8_t* slot)
{
    endOfInput_ = true;
    // An offset past the page takes nothing, rather than a count wrapped round to more than the slot holds.
    const std::uint32_t taken = std::min(length, pageSize_ - std::min(offset, pageSize_));
    if (taken == 0)
        return 0;
    std::fill(slot, slot + offset, Erased);
    std::memcpy(slot + offset, source, taken);
    std::fill(slot + offset + taken, slot + pageSize_, Erased);
    Encode(slot);
    ++pageNumber_;
    endOfInput_ = false;
    return taken;
}

std::uint32_t Page_t::DecodeToStream(bin::ostream& stream, std::uint8_t* slot)
{
    Check(slot);
    if (IsMasked())
        std::fill(slot, slot + pageSize_, 0);
    stream.Write(slot, pageSize_);
    ++pageNumber_;
    return pageSize_;
}

std::uint32_t Page_t::DecodeTo(std::uint8_t* destination, std::uint32_t length, std::uint32_t offset,
                               std::uint8_t* slot)
{
    Check(slot);
    // As in `PutData`, an offset past the page gives nothing.
    const std::uint32_t count = std::min(length, pageSize_ - std::min(offset, pageSize_));
    std::memcpy(destination, slot + offset, count);
    ++pageNumber_;
    return count;
}

std::uint32_t Page_t::CompareWithStream(bin::istream& stream, std::uint8_t* slot, bool& equal)
{
    equal = true;
    if (stream.Available() == 0)
        return 0;
    const std::size_t read = stream.ReadSome(expected_.data(), pageSize_);
    if (stream.IsBad() || (read == 0 && !stream))
        throw glo::Exception_t{L"The data to compare with the card could not be read."};
    if (read == 0)
        return 0;
    Check(slot);
    if (IsMasked())
        std::fill(slot, slot + read, 0);
    equal = std::memcmp(expected_.data(), slot, read) == 0;
    ++pageNumber_;
    return pageSize_;
}

std::uint32_t Page_t::CheckBlank(const std::uint8_t* slot, bool& blank)
{
    blank = IsMasked() || IsErased(slot);
    ++pageNumber_;
    return pageSize_;
}

void Page512_t::Encode(std::uint8_t* page)
{
    if (!HasCheckData())
        return;
    const std::uint32_t size = GetPageSize();
    const std::uint32_t spareSize = GetSpareSize();
    std::uint8_t* spare = page + size;
    std::fill(spare, spare + spareSize, 0);
    Put24(spare, GetPageNumber());
    // The spare area follows the data, so one run covers both.
    const std::uint16_t crc = Crc16({page, size + spareSize - 4}, Crc16Start);
    Put16(spare + spareSize - 4, crc);
    Put16(spare + spareSize - 2, Ecc({spare, spareSize - 2}, {page, size}, Ecc16));
}

bool Page512_t::HasError(const std::uint8_t* page) const
{
    if (!HasCheckData())
        return false;
    const std::uint32_t size = GetPageSize();
    return Crc16({page + size, GetSpareSize() - 2}, Crc16({page, size}, Crc16Start)) != 0;
}

void Page512_t::Correct(std::uint8_t* page)
{
    const std::uint32_t size = GetPageSize();
    std::uint8_t* spare = page + size;
    const std::uint32_t covered = GetSpareSize() - 2;
    const std::uint32_t computed = Ecc({spare, covered}, {page, size}, Ecc16);
    if (const std::uint32_t syndrome = computed ^ Get16(spare + covered); syndrome != 0)
        Repair(syndrome, {spare, covered}, {page, size}, Ecc16, GetPageNumber());
    if (HasError(page))
        throw PageCorrupted_t{GetPageNumber()};
}

void Page2048_t::Encode(std::uint8_t* page)
{
    if (!HasCheckData())
        return;
    const std::uint32_t size = GetPageSize();
    std::uint8_t* spare = page + size;
    std::fill(spare, spare + GetSpareSize(), 0);
    Put24(spare, GetPageNumber());
    spare[3] = 1;
    for (std::size_t group = 0; group < size / ParityGroup; ++group) {
        unsigned ones = 0;
        for (std::size_t i = 0; i < ParityGroup; ++i)
            ones += std::popcount(static_cast<unsigned>(page[group * ParityGroup + i]));
        if ((ones & 1) != 0)
            spare[ParityAt + group / 8] |= static_cast<std::uint8_t>(1 << (group % 8));
    }
    Put32(spare + Ecc32At, Ecc({spare, Ecc32At}, {page, size}, Ecc32));
}

bool Page2048_t::HasError(const std::uint8_t* page) const
{
    if (!HasCheckData())
        return false;
    const std::uint8_t* spare = page + GetPageSize();
    return Ecc({spare, Ecc32At}, {page, GetPageSize()}, Ecc32) != Get32(spare + Ecc32At);
}

void Page2048_t::Correct(std::uint8_t* page)
{
    std::uint8_t* spare = page + GetPageSize();
    const std::uint32_t computed = Ecc({spare, Ecc32At}, {page, GetPageSize()}, Ecc32);
    if (const std::uint32_t syndrome = computed ^ Get32(spare + Ecc32At); syndrome != 0)
        Repair(syndrome, {spare, Ecc32At}, {page, GetPageSize()}, Ecc32, GetPageNumber());
}

void Page2048For2GB_t::Encode(std::uint8_t* page)
{
    if (!HasCheckData())
        return;
    const std::uint32_t size = GetPageSize();
    std::uint8_t* spare = page + size;
    std::fill(spare, spare + GetSpareSize(), Erased);
    Put32(spare + Crc32At, Crc32({spare, Crc32At}, Crc32({page, size}, Crc32Start)));
    for (std::size_t chunk = 0; chunk < Chunks; ++chunk)
        Put16(spare + ChunkEccAt + 2 * chunk,
              ~Ecc({spare + ChunkSpare * chunk, ChunkSpare}, {page + ChunkData * chunk, ChunkData}, Ecc16));
}

void Page2048For2GB_t::Check(std::uint8_t* page)
{
    if (!HasCheckData() || !HasError(page) || IsMarkedPageZero(page) || IsErased(page))
        return;
    Correct(page);
}

bool Page2048For2GB_t::HasError(const std::uint8_t* page) const
{
    if (!HasCheckData())
        return false;
    const std::uint32_t size = GetPageSize();
    return Crc32({page + size, Crc32At + 4}, Crc32({page, size}, Crc32Start)) != 0;
}

void Page2048For2GB_t::Correct(std::uint8_t* page)
{
    std::uint8_t* spare = page + GetPageSize();
    for (std::size_t chunk = 0; chunk < Chunks; ++chunk) {
        const std::span<std::uint8_t> chunkSpare{spare + ChunkSpare * chunk, ChunkSpare};
        const std::span<std::uint8_t> chunkData{page + ChunkData * chunk, ChunkData};
        const std::uint32_t computed = Ecc(chunkSpare, chunkData, Ecc16);
        const std::uint32_t stored = ~Get16(spare + ChunkEccAt + 2 * chunk) & Ecc16.mask;
        if (const std::uint32_t syndrome = computed ^ stored; syndrome != 0)
            Repair(syndrome, chunkSpare, chunkData, Ecc16, GetPageNumber());
    }
    // A repair that leaves the CRC wrong repaired the wrong bit.
    if (HasError(page))
        throw PageCorrupted_t{GetPageNumber()};
}

std::unique_ptr<Page_t> MakePageCoder(const CardGeometry_t& geometry)
{
    constexpr std::uint8_t LargePage = 11;
    constexpr std::uint16_t TwoGigabyteChip = 31;
    if (geometry.pageSize != LargePage)
        return std::make_unique<Page512_t>(geometry);
    if (geometry.devSize == TwoGigabyteChip)
        return std::make_unique<Page2048For2GB_t>(geometry);
    return std::make_unique<Page2048_t>(geometry);
}

} // namespace usb
