#pragma once

#include "glo/bin/istream.h"
#include "glo/bin/ostream.h"

#include <cstddef>
#include <cstdint>

namespace dsk {

class FileBuffer_t;

/// Reads a file buffer as a binary stream from a position. Bad data never throws; a closed buffer throws its own
/// `fil::FileNotOpen_t`.
///
/// The slots follow the rules that every binary stream of the program keeps, which the directory and record
/// readers rely on, where these differ in small ways: a skip at the end moves nothing and does not fail; a seek
/// sets the end bit when it lands on the end, so that a stream moved back from its end reads again; a string
/// without its zero byte fails and leaves the text and the position as they were, rather than taking the bytes
/// up to the end; and a buffer closed under a live stream throws from any slot that fetches bytes, the peek
/// included, since no reader keeps using a stream past the closing of its buffer.
class IFileBufStream_t : public bin::istream {
public:
    IFileBufStream_t(FileBuffer_t& buffer, std::uint32_t position);

private:
    std::size_t GetInputSize() const override;
    glo::ByteView_t GetInput(std::size_t position) override;

    FileBuffer_t* buffer_;
};

/// Writes a file buffer from a position; the buffer's failures pass through.
class OFileBufStream_t : public bin::ostream {
public:
    OFileBufStream_t(FileBuffer_t& buffer, std::uint32_t position);

private:
    std::size_t GetOutputSize() const override;
    std::size_t PutOutput(std::size_t position, glo::ByteView_t bytes) override;

    FileBuffer_t* buffer_;
};

} // namespace dsk
