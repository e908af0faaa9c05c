#include "glo/bin/record.h"

#include "glo/Exception.h"
#include "glo/Numeric.h"

#include <utility>

namespace bin {
namespace {

/// To be called once the record's first field has been read: any failure from there on is a damaged record. A payload
/// cut short makes the stream bad rather than being filled with zeros, which would read as good values.
istream& ReadPayload(istream& stream, char type, std::size_t length, basic_record_t& record)
{
    glo::Bytes_t payload = stream.ReadBytes(length);
    if (!stream) {
        stream.SetBad();
        return stream;
    }
    record.SetType(type);
    // A record read into again starts afresh, old and new layout alike: its bytes are the payload alone (none for
    // a length of 0) and it is read from their start, so that nothing of the record read before it is left over.
    record.Assign(std::move(payload));
    record.SetCodePage(stream.GetCodePage());
    return stream;
}

} // namespace

istream& ReadRecord(istream& stream, record_t& record)
{
    const auto length = stream.Get<std::uint32_t>();
    return stream ? ReadPayload(stream, stream.Get<char>(), length, record) : stream;
}

istream& ReadOldRecord(istream& stream, oldrecord_t& record)
{
    const auto type = stream.Get<char>();
    return stream ? ReadPayload(stream, type, stream.Get<std::uint16_t>(), record) : stream;
}

// Writing only reads the record: its state and read position stay as they were, so that it can be written again or
// read on.
ostream& WriteRecord(ostream& stream, const record_t& record)
{
    const auto length = glo::NarrowCast<std::uint32_t>(record.GetBytes().size());
    return (stream << length << record.GetType()).Write(record.GetBytes());
}

ostream& WriteOldRecord(ostream& stream, const oldrecord_t& record)
{
    if (!std::in_range<std::uint16_t>(record.GetBytes().size()))
        throw glo::OutOfRange_t{};
    const auto length = static_cast<std::uint16_t>(record.GetBytes().size());
    return (stream << record.GetType() << length).Write(record.GetBytes());
}

} // namespace bin
