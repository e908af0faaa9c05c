/*
 * Holds the bytes of a frame behind a shared pointer to constant data. The other two constructors
 * delegate to the first, which makes the pointer non-null, as Dump and GetData dereference it
 * unchecked.
 */
#include "iol/Frame.h"

#include "iol/FrameStream.h"
#include "iol/HexDump.h"

#include <ostream>
#include <string>
#include <utility>

namespace iol {

Frame_t::Frame_t(PacketId_t id, Data_t data) : id_(id), data_(std::make_shared<const Data_t>(std::move(data))) {}

Frame_t::Frame_t(PacketId_t id, const std::uint8_t* bytes, std::size_t count)
    : Frame_t(id, Data_t(bytes, bytes + count))
{
}

Frame_t::Frame_t(PacketId_t id, FrameStream_t& stream) : Frame_t(id, stream.ReadBytes(stream.Available())) {}

void Frame_t::Dump(std::wostream& out) const
{
    out << L"Frame: (ID,DATA)\nID: " << std::to_wstring(id_) << L'\n';
    WriteHexDump(*data_, out, TextColumn_t::Shown);
}

} // namespace iol
