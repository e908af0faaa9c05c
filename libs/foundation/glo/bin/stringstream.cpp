#include "glo/bin/stringstream.h"

#include <algorithm>

namespace bin {

void stringstream::Assign(glo::Bytes_t bytes)
{
    bytes_ = std::move(bytes);
    SetReadPosition(0);
    SetWritePosition(bytes_.size());
    Clear();
}

std::size_t stringstream::PutOutput(std::size_t position, glo::ByteView_t bytes)
{
    const std::size_t end = position + bytes.size();
    if (end > bytes_.size())
        GrowOutput(end);
    std::copy(bytes.begin(), bytes.end(), bytes_.data() + position);
    return end;
}

bool stringstream::GrowOutput(std::size_t size)
{
    bytes_.resize(size);
    // As on a file stream, bytes written behind the end can be read next: the read position lies below the new size.
    SetEnd(false);
    return true;
}

} // namespace bin
