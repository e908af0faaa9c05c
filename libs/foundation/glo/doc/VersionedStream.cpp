/*
 * Ties header handling to construction: the input side parses the header while its base is being
 * built, the output side writes it at once.
 */
#include "glo/doc/VersionedStream.h"

namespace doc {
namespace {

FileHeader_t ReadOrDefault(bin::istream& stream)
{
    // A failed read leaves these defaults, so only the stream tells of the failure.
    FileHeader_t header;
    ReadFileHeader(stream, header);
    return header;
}

} // namespace

VersionedIstream_t::VersionedIstream_t(bin::istream& stream) : VersionedStream_t(stream, ReadOrDefault(stream)) {}

VersionedOstream_t::VersionedOstream_t(bin::ostream& stream, std::uint32_t signature, std::uint16_t dataVersion)
    : VersionedStream_t(stream, FileHeader_t::ForThisProgram(signature, dataVersion))
{
    WriteFileHeader(stream, GetHeader());
}

} // namespace doc
