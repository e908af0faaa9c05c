#include "mic/utl/BitBuffer.h"

#include <algorithm>

namespace UTL {

std::uint32_t bit_buffer::Put(std::uint32_t value, std::uint32_t count)
{
    totalBits_ += count;
    std::uint32_t added = 0;
    while (count > 0) {
        if (used_ == NoByteOpen) {
            // Counting, no byte is appended and none is ever filled, so the index of the open byte is not moved:
            // nothing reads it, and the counts that the caller sees (bytes added, total bits) advance as ever.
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

std::uint32_t bit_buffer::PadToByte(bool zeros)
{
    const std::uint32_t rest = totalBits_ % 8;
    if (rest == 0)
        return 0;
    return Put(zeros ? 0u : 0xFFu, 8 - rest);
}

std::uint32_t bit_buffer::PutRun(std::uint32_t byte, std::uint32_t count)
{
    std::uint32_t added = 0;
    while (count > 0) {
        const std::uint32_t take = std::min<std::uint32_t>(count, 8);
        added += Put(byte, take);
        count -= take;
    }
    return added;
}

void bit_buffer::DropFront(std::uint32_t count)
{
    const std::uint32_t whole = totalBits_ / 8;
    if (count > whole || (count == whole && totalBits_ % 8 == 0)) {
        if (!countOnly_)
            bytes_->clear();
        totalBits_ = 0;
        current_ = 0;
        used_ = NoByteOpen;
        return;
    }
    // Counting, the vector holds none of the counted bytes, so none is erased from it: the caller's own bytes stay.
    if (!countOnly_)
        bytes_->erase(bytes_->begin(), bytes_->begin() + count);
    current_ -= count;
    totalBits_ -= 8 * count;
}

std::uint32_t BitReader_t::Read(std::uint32_t count, std::uint32_t& taken)
{
    std::uint32_t result = 0;
    std::uint32_t got = 0;
    // Bits are taken byte by byte, the rest of one byte and then the low bits of the next; the end bit limits the
    // end byte wherever the piece taken from it starts, so that a read that reaches into the end byte from the one
    // before stops at the end too rather than taking bits past it.
    while (got < count && !AtEnd()) {
        const std::uint32_t limit = byte_ == endByte_ ? endBit_ : 8;
        const std::uint32_t take = std::min(limit - bit_, count - got);
        const std::uint32_t bits = (bytes_[byte_] >> bit_) & ((1u << take) - 1);
        result |= bits << got;
        got += take;
        bit_ += take;
        if (bit_ == 8) {
            ++byte_;
            bit_ = 0;
        }
    }
    taken += got;
    return result;
}

} // namespace UTL
