#include "mic/mdr/BloomFilter.h"

#include "mic/mdr/Exception.h"

#include <fmt/format.h>

#include <string>

namespace mdr {
namespace {

constexpr std::uint32_t DefaultBits = 23;
constexpr std::uint32_t MaxBits = 32;
constexpr std::uint8_t LevelBits = 3;

} // namespace

bloom_filter_t::bloom_filter_t(std::uint32_t bits)
{
    if (bits == 0)
        bits = DefaultBits;
    if (bits > MaxBits)
        throw Exception_t{"Bloom filter bit size is too large"};
    // Shifting a 32-bit 1 by 32 is undefined: the mask is made in 64 bits.
    mask_ = static_cast<std::uint32_t>((std::uint64_t{1} << bits) - 1);
    byteCount_ = mask_ / 2 + 1;
    // Zeroed pages come from the system as they are touched, so a large filter costs only what it uses.
    cells_.reset(static_cast<std::uint8_t*>(std::calloc(byteCount_, 1)));
    if (!cells_)
        throw Exception_t{"Out of memory"};
}

std::uint32_t bloom_filter_t::hash(std::string_view text) const
{
    std::uint32_t value = 5381;
    for (const char character : text)
        value = value * 33 + static_cast<unsigned char>(character);
    return value & mask_;
}

std::uint8_t bloom_filter_t::cell(std::uint32_t index) const
{
    const std::uint8_t byte = cells_[index / 2];
    return index % 2 == 0 ? byte >> 4 : byte & 0x0F;
}

void bloom_filter_t::raise_level(std::uint32_t index, Level_t level)
{
    if (index / 2 >= byteCount_ || (cell(index) & LevelBits) >= level)
        return;
    cells_[index / 2] |= index % 2 == 0 ? level << 4 : level;
}

void bloom_filter_t::SetQualifierBit(std::uint32_t index)
{
    if (index / 2 >= byteCount_)
        throw Exception_t{fmt::format("Failed to set hash bit for: 08x{:X}", index)};
    cells_[index / 2] |= index % 2 == 0 ? KeyBit << 4 : KeyBit;
}

void bloom_filter_t::add_words(std::string_view text, std::string_view key)
{
    std::uint32_t sequence = 0;
    for (std::size_t end = text.find_first_of(Delimiters); end != text.npos; end = text.find_first_of(Delimiters)) {
        if (end > 0) {
            sequence ^= hash(text.substr(0, end));
            raise_level(sequence, Starts);
        }
        text.remove_prefix(end + 1);
    }
    if (!text.empty())
        sequence ^= hash(text);
    raise_level(sequence, Whole);
    if (!key.empty())
        SetQualifierBit(sequence ^ hash(key));
}

void bloom_filter_t::add(std::string_view name, std::string_view key)
{
    std::string joined;
    for (const char character : name) {
        if (character != '-' && character != '\'')
            joined += character;
    }
    add_words(joined, key);
    add_words(name, key);
}

std::uint32_t bloom_filter_t::write(bin::ostream& stream) const
{
    stream.Write(cells_.get(), byteCount_);
    return byteCount_;
}

} // namespace mdr
