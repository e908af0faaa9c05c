/*
 * Keeps the frame beside the stream, so that a failed check can report all its bytes.
 */
#include "iol/FrameStream.h"

#include "iol/Exception.h"

namespace iol {

FrameStream_t::FrameStream_t(const Frame_t& frame) : bin::stringstream(frame.GetData()), frame_(frame) {}

void FrameStream_t::Check(bool isAcceptable, std::source_location location) const
{
    if (!*this || !isAcceptable)
        throw BadFrame_t(frame_, location);
}

} // namespace iol
