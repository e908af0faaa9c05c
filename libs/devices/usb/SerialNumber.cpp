#include "usb/SerialNumber.h"

#include <array>
#include <ctime>

namespace usb {

namespace {

constexpr std::uint32_t Unwritten = 0xFFFFFFFF;
/// "0607" in ASCII, which a card of the first series reads where it has none.
constexpr std::uint32_t Placeholder = 0x37303630;

constexpr std::size_t TableSize = 98;
constexpr std::uint32_t GeneratorRange = 32768;

/// The classic linear congruential generator of the C library, 15 bits a draw.
class Generator_t {
public:
    explicit Generator_t(std::uint32_t seed) : state_{seed} {}
    std::uint32_t Next()
    {
        state_ = state_ * 214013u + 2531011u;
        return (state_ >> 16) & (GeneratorRange - 1);
    }

private:
    std::uint32_t state_;
};

/// Draws through a table of earlier values, which hides the generator's short cycles in its low bits.
class Shuffle_t {
public:
    explicit Shuffle_t(Generator_t& generator) : generator_{generator}
    {
        for (std::size_t i = 0; i < TableSize; ++i)
            generator_.Next();
        for (std::uint32_t& entry : table_)
            entry = generator_.Next();
        last_ = generator_.Next();
    }

    std::uint8_t NextByte()
    {
        const std::size_t index = last_ * TableSize / GeneratorRange;
        last_ = table_[index];
        table_[index] = generator_.Next();
        return static_cast<std::uint8_t>(last_ / 128);
    }

private:
    Generator_t& generator_;
    std::array<std::uint32_t, TableSize> table_{};
    std::uint32_t last_ = 0;
};

} // namespace

bool IsValidSerialNumber(std::uint32_t value)
{
    return value != 0 && value != Placeholder && value != Unwritten;
}

std::uint32_t MakeSerialNumber(std::uint32_t seed)
{
    Generator_t generator{seed};
    Shuffle_t shuffle{generator};
    for (;;) {
        std::uint32_t value = 0;
        for (int i = 0; i < 4; ++i)
            value |= std::uint32_t{shuffle.NextByte()} << (8 * i);
        if (IsValidSerialNumber(value))
            return value;
    }
}

std::uint32_t MakeSerialNumber()
{
    return MakeSerialNumber(static_cast<std::uint32_t>(std::time(nullptr)));
}

} // namespace usb
