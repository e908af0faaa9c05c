#include "glo/bin/istream.h"

#include "glo/bin/impl/Origin.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace bin {

istream& istream::Read(void* buffer, std::size_t count)
{
    if (!Require(count))
        return *this;
    for (std::size_t done = 0; done < count;) {
        const glo::ByteView_t bytes = Fetch(position_ + done);
        if (bytes.empty())
            return *this;
        const std::size_t chunk = std::min(bytes.size(), count - done);
        std::memcpy(static_cast<std::uint8_t*>(buffer) + done, bytes.data(), chunk);
        done += chunk;
    }
    SetReadPosition(position_ + count);
    return *this;
}

std::size_t istream::ReadSome(void* buffer, std::size_t count)
{
    count = std::min(count, Available());
    return Read(buffer, count) ? count : 0;
}

glo::Bytes_t istream::ReadBytes(std::size_t count)
{
    if (count == 0 || !Require(count))
        return {};
    glo::Bytes_t bytes(count);
    if (!Read(bytes.data(), count))
        return {};
    return bytes;
}

istream& istream::ReadString(std::string& text)
{
    std::string read;
    while (Require(read.size() + 1)) {
        const std::string_view chunk = glo::AsText(Fetch(position_ + read.size()));
        const std::size_t end = chunk.find('\0');
        read += chunk.substr(0, end);
        if (end != chunk.npos) {
            SetReadPosition(position_ + read.size() + 1);
            text = std::move(read);
            break;
        }
    }
    return *this;
}

int istream::Peek()
{
    if (!*this || Available() == 0)
        return -1;
    const glo::ByteView_t bytes = Fetch(position_);
    return bytes.empty() ? -1 : bytes.front();
}

istream& istream::Skip(std::size_t count)
{
    // A skip is cut at the end of the data: at the end it moves nothing and is no failure, as a skip from just
    // before the end is none.
    if (count > 0 && *this)
        SetReadPosition(position_ + std::min(count, Available()));
    return *this;
}

istream& istream::SkipString()
{
    std::string ignored;
    return ReadString(ignored);
}

// On every stream the end bit follows the new position, so that a stream read to its end and moved back can be
// read again; a bit left set would fail the next read of data that is there.
istream& istream::SeekG(std::int64_t position)
{
    if (position < 0 || std::cmp_greater(position, GetInputSize()))
        SetFailed();
    if (*this)
        SetReadPosition(static_cast<std::size_t>(position));
    return *this;
}

istream& istream::SeekGFrom(std::int64_t offset, Origin_t origin)
{
    return SeekG(impl::GetOriginPosition(origin, position_, GetInputSize()) + offset);
}

std::int64_t istream::TellG() const
{
    return IsBad() ? -1 : static_cast<std::int64_t>(position_);
}

std::size_t istream::Available() const
{
    const std::size_t size = GetInputSize();
    return size - std::min(position_, size);
}

bool istream::Require(std::uint64_t count, std::size_t itemSize)
{
    if (*this && count > Available() / std::max<std::size_t>(itemSize, 1))
        SetFailed();
    return static_cast<bool>(*this);
}

istream& istream::operator>>(bool& value)
{
    if (const std::uint8_t byte = Get(); *this)
        value = byte != 0;
    return *this;
}

istream& istream::operator>>(std::wstring& text)
{
    const glo::CodePage_t codePage = GetCodePage().Get();
    if (std::string narrow; ReadString(narrow))
        text = glo::ToWide(narrow, codePage);
    return *this;
}

void istream::SetReadPosition(std::size_t position)
{
    position_ = position;
    SetEnd(Available() == 0);
}

glo::ByteView_t istream::Fetch(std::size_t position)
{
    const glo::ByteView_t bytes = GetInput(position);
    if (bytes.empty())
        SetBad();
    return bytes;
}

} // namespace bin
