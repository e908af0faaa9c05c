#include "mic/utl/BitBuffer.h"

#include <algorithm>

namespace UTL {

std::uint32_t bit_buffer::write(std::uint32_t value, std::uint32_t count)
{
    totalBits_ += count;
    std::uint32_t added = 0;
    while (count > 0) {
        if (used_ == NoByteOpen) {
            if (!countOnly_) {
                bytes_->push_back(0);
                current_ = static_cast<std::uint32_t>(bytes_->size() - 1);
            }
            ++added;
            used_ = 0;
        }
        const std::uint32_t take = std::min<std::uint32_t>(8u - used_, count);
        const std::uint32_t mask = (1u << take) - 1;
        if (msbFirst_) {
            const std::uint32_t bits = value >> (count - take) & mask;
            if (!countOnly_)
                (*bytes_)[current_] |= static_cast<std::uint8_t>(bits << (8 - used_ - take));
        } else {
            if (!countOnly_) {
                std::uint8_t& byte = (*bytes_)[current_];
                byte = static_cast<std::uint8_t>((byte & ~(mask << used_)) | (value & mask) << used_);
            }
            value >>= take;
        }
        used_ = static_cast<std::uint8_t>(used_ + take);
        count -= take;
    }
    return added;
}

std::uint32_t bit_buffer::pad(bool zeros)
{
    const std::uint32_t rest = totalBits_ % 8;
    if (rest == 0)
        return 0;
    return write(zeros ? 0u : 0xFFu, 8 - rest);
}

} // namespace UTL
