#include "glo/bin/ostream.h"

#include "glo/bin/impl/Origin.h"

#include <algorithm>
#include <array>
#include <utility>

namespace bin {

ostream& ostream::Write(const void* buffer, std::size_t count)
{
    if (*this && count > 0)
        position_ = PutOutput(position_, {static_cast<const std::uint8_t*>(buffer), count});
    return *this;
}

ostream& ostream::Fill(std::uint8_t byte, std::size_t count)
{
    std::array<std::uint8_t, 4096> block;
    block.fill(byte);
    while (*this && count > 0) {
        const std::size_t chunk = std::min(count, block.size());
        Write(block.data(), chunk);
        count -= chunk;
    }
    return *this;
}

ostream& ostream::AppendFill(std::size_t count, std::uint8_t byte)
{
    const std::size_t position = std::exchange(position_, GetOutputSize());
    Fill(byte, count);
    position_ = position;
    return *this;
}

ostream& ostream::SeekP(std::int64_t position)
{
    if (!*this)
        return *this;
    const auto target = static_cast<std::size_t>(position);
    if (position >= 0 && (target <= GetOutputSize() || GrowOutput(target)))
        position_ = target;
    else
        SetFailed();
    return *this;
}

ostream& ostream::SeekFrom(std::int64_t offset, Origin_t origin)
{
    return SeekP(impl::GetOriginPosition(origin, position_, GetOutputSize()) + offset);
}

std::int64_t ostream::TellP() const
{
    return static_cast<std::int64_t>(position_);
}

// In the stream a text ends at its first NUL, so the text is written up to that NUL alone: the bytes after it would
// be read back as the values that follow it, and every one of those would then be wrong.
ostream& ostream::operator<<(std::string_view text)
{
    return Write(glo::AsBytes(text.substr(0, text.find('\0')))) << '\0';
}

ostream& ostream::operator<<(std::wstring_view text)
{
    return *this << glo::ToNarrow(text, GetCodePage().Get());
}

} // namespace bin
