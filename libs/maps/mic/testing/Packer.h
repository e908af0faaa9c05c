#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace trf::fixture {

/// The test's own packer, least significant bit first, so that the records are checked against bytes that the
/// code under test did not make.
struct Packer_t {
    std::string bytes;
    std::uint32_t bit = 0;

    Packer_t& Put(std::uint64_t value, std::uint32_t width)
    {
        for (std::uint32_t i = 0; i < width; ++i, ++bit) {
            if (bit % 8 == 0)
                bytes += '\0';
            if (value >> i & 1)
                bytes.back() = static_cast<char>(bytes.back() | 1 << (bit % 8));
        }
        return *this;
    }
    Packer_t& Pad()
    {
        bit = (bit + 7) / 8 * 8;
        return *this;
    }
    Packer_t& Text(std::string_view text)
    {
        Pad();
        bytes.append(text);
        bit += static_cast<std::uint32_t>(text.size()) * 8;
        return *this;
    }
};

} // namespace trf::fixture
