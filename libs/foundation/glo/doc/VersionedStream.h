#pragma once

#include "glo/bin/istream.h"
#include "glo/bin/ostream.h"
#include "glo/doc/FileHeader.h"

#include <cstdint>
#include <utility>

namespace doc {

/// A stream, which must outlive it, together with the header of the document in it.
template <class Stream>
class VersionedStream_t {
public:
    Stream& GetStream() const { return stream_; }
    const FileHeader_t& GetHeader() const { return header_; }
    std::uint32_t GetSignature() const { return header_.signature; }
    std::uint16_t GetHeaderVersion() const { return header_.headerVersion; }
    std::uint16_t GetDataVersion() const { return header_.dataVersion; }

    /// Whether the stream is usable.
    explicit operator bool() const { return static_cast<bool>(stream_); }

protected:
    VersionedStream_t(Stream& stream, FileHeader_t header) : stream_(stream), header_(std::move(header)) {}

private:
    Stream& stream_;
    FileHeader_t header_;
};

/// What every stored object reads itself from.
class VersionedIstream_t : public VersionedStream_t<bin::istream> {
public:
    /// Reads the header (see `ReadFileHeader`), which keeps its defaults when the stream fails.
    explicit VersionedIstream_t(bin::istream& stream);

    /// For data without a header of its own: reads nothing.
    VersionedIstream_t(bin::istream& stream, FileHeader_t header) : VersionedStream_t(stream, std::move(header)) {}
};

/// What every stored object writes itself to.
class VersionedOstream_t : public VersionedStream_t<bin::ostream> {
public:
    /// Writes the running program's header.
    VersionedOstream_t(bin::ostream& stream, std::uint32_t signature, std::uint16_t dataVersion);

    /// For data without a header of its own: writes nothing.
    VersionedOstream_t(bin::ostream& stream, FileHeader_t header) : VersionedStream_t(stream, std::move(header)) {}
};

} // namespace doc
