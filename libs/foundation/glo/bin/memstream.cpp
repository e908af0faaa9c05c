/*
 * Copies all of the bytes into the caller's block or none; the subtraction cannot wrap, since
 * positions never pass the block's size.
 */
#include "glo/bin/memstream.h"

#include <algorithm>

namespace bin {

std::size_t omemstream::PutOutput(std::size_t position, glo::ByteView_t bytes)
{
    if (bytes.size() > block_.size() - position) {
        SetFailed();
        return position;
    }
    std::copy(bytes.begin(), bytes.end(), block_.data() + position);
    return position + bytes.size();
}

} // namespace bin
