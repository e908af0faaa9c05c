#pragma once

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

namespace glo {

using Bytes_t = std::vector<std::uint8_t>;
using ByteView_t = std::span<const std::uint8_t>;

inline ByteView_t AsBytes(std::string_view text)
{
    return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

inline std::string_view AsText(ByteView_t bytes)
{
    return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

} // namespace glo
