#include "dsk/FileBufStream.h"

#include "dsk/FileBuffer.h"

namespace dsk {

IFileBufStream_t::IFileBufStream_t(FileBuffer_t& buffer, std::uint32_t position) : buffer_(&buffer)
{
    // A stream made on a closed buffer is bad from the start: every slot then answers as for a stream that cannot
    // be used (nothing read, -1 told and peeked), and the reader sees the failure in its state rather than in a
    // throw from its first read.
    if (!buffer_->IsOpen())
        SetBad();
    SeekG(position);
}

std::size_t IFileBufStream_t::GetInputSize() const
{
    return buffer_->GetSize();
}

glo::ByteView_t IFileBufStream_t::GetInput(std::size_t position)
{
    return buffer_->View(static_cast<std::uint32_t>(position));
}

OFileBufStream_t::OFileBufStream_t(FileBuffer_t& buffer, std::uint32_t position) : buffer_(&buffer)
{
    // Likewise bad from the start on a closed buffer: nothing is written, and the writer sees it in the state.
    if (!buffer_->IsOpen())
        SetBad();
    SeekP(position);
}

std::size_t OFileBufStream_t::GetOutputSize() const
{
    return buffer_->GetSize();
}

std::size_t OFileBufStream_t::PutOutput(std::size_t position, glo::ByteView_t bytes)
{
    auto at = static_cast<std::uint32_t>(position);
    buffer_->WriteAt(bytes.data(), static_cast<std::uint32_t>(bytes.size()), at);
    return at;
}

} // namespace dsk
