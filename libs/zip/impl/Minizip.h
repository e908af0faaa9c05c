#pragma once

#include "glo/Bytes.h"
#include "glo/NonCopyable.h"
#include "glo/Optional.h"
#include "zip/impl/EntryCodec.h"

#include <cstdint>
#include <string>
#include <string_view>

/// The calls of the zip library. Each failure raises `InvalidZipFileFormatException_t`; an empty password means none.
namespace zip::impl {

struct Entry_t {
    std::wstring name;
    std::uint32_t dosDateTime = 0;
    std::uint64_t size = 0;
};

class ArchiveWriter_t : glo::NonCopyable_t {
public:
    explicit ArchiveWriter_t(std::wstring_view path);
    ~ArchiveWriter_t();

    /// Encryption needs the content's CRC beforehand.
    void OpenEntry(const Entry_t& entry, int level, std::wstring_view password, std::uint32_t crc);
    void Write(glo::ByteView_t block);
    void CloseEntry();
    /// The archive is complete only once this has returned.
    void Close();

private:
    void* handle_;
    glo::Optional_t<Encoder_t> encoder_;
};

class ArchiveReader_t : glo::NonCopyable_t {
public:
    explicit ArchiveReader_t(std::wstring_view path);
    ~ArchiveReader_t();

    /// Moves to the first entry, then to each following one. False after the last.
    bool Next();
    Entry_t GetEntry() const;
    /// Decompresses the entry, and checks its length and CRC after the last block. A failure names the entry.
    void ReadEntry(std::wstring_view password, const BlockSink_t& sink);

private:
    void ReadCurrent(std::wstring_view password, const BlockSink_t& sink);
    /// The entry's name for a failure's message; what stands in for it when even that cannot be read.
    std::wstring NameForFailure() const;

    void* handle_;
    std::uint64_t visited_ = 0;
};

} // namespace zip::impl
