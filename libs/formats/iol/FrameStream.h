#pragma once

#include "glo/bin/stringstream.h"
#include "iol/Frame.h"

#include <source_location>

namespace iol {

/// The stream through which a packet reads or writes the bytes of a frame: packed and little-endian.
class FrameStream_t : public bin::stringstream {
public:
    /// Over a copy of the frame's bytes, positioned at the first. Without a frame, it is for encoding.
    explicit FrameStream_t(const Frame_t& frame = Frame_t{});

    /// Throws BadFrame_t when a read so far has failed, or when the caller finds what it read unacceptable.
    void Check(bool isAcceptable = true, std::source_location location = std::source_location::current()) const;

private:
    Frame_t frame_;
};

} // namespace iol
