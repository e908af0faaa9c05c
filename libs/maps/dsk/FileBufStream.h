#pragma once

#include "glo/bin/istream.h"
#include "glo/bin/ostream.h"

#include <cstddef>
#include <cstdint>

namespace dsk {

class FileBuffer_t;

/// Reads a file buffer as a binary stream from a position. Bad data never throws; a closed buffer throws its own
/// `fil::FileNotOpen_t`.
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
