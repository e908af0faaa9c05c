#pragma once

#include "glo/AutoPtr.h"
#include "glo/bin/istream.h"
#include "glo/doc/VersionedStream.h"

#include <string>
#include <string_view>

namespace doc {

/// Opens a binary document and reads its header. A file that is cut short leaves the stream unusable.
class FileReader_t {
public:
    /// Throws `fil::FileError_t` when the file does not open.
    explicit FileReader_t(std::wstring_view path);

    /// The stream must outlive the reader.
    explicit FileReader_t(bin::istream& stream) : input_(stream) {}

    const FileHeader_t& GetHeader() const { return input_.GetHeader(); }

    /// Where the files that belong to the document lie. Empty when the reader was given a stream.
    const std::wstring& GetFolder() const { return folder_; }

    /// Both stand behind the header.
    bin::istream& GetStream() const { return input_.GetStream(); }
    VersionedIstream_t& GetVersionedStream() { return input_; }

private:
    std::wstring folder_;
    glo::AutoPtr_t<bin::istream> file_;
    VersionedIstream_t input_;
};

} // namespace doc
