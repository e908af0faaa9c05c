#pragma once

#include "glo/Exception.h"
#include "glo/Optional.h"
#include "glo/bin/istream.h"
#include "glo/bin/ostream.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace doc {

/// The newest layout of the header, and the one we write.
inline constexpr std::uint16_t CurrentHeaderVersion = 102;

/// The signature of a file that starts with these four bytes.
constexpr std::uint32_t MakeSignature(const char (&bytes)[5])
{
    std::uint32_t signature = 0;
    for (int i = 3; i >= 0; --i)
        signature = signature << 8 | static_cast<std::uint8_t>(bytes[i]);
    return signature;
}

/// The build of the program that wrote a file.
struct AppBuildInfo_t {
    /// Major times 100, plus minor.
    std::uint16_t version = 0;
    std::wstring builder;
    std::wstring buildDate;
    std::wstring buildTime;

    friend bool operator==(const AppBuildInfo_t&, const AppBuildInfo_t&) = default;
};

/// How every binary document begins. Whether it is acceptable is for its reader to say.
struct FileHeader_t {
    /// The kind of document.
    std::uint32_t signature = 0;

    /// The layout of what follows the header.
    std::uint16_t dataVersion = 0;
    AppBuildInfo_t buildInfo;

    /// Stored from header version 101 on.
    glo::Optional_t<std::wstring> productName;
    std::uint16_t headerVersion = CurrentHeaderVersion;

    /// The header of a document that the running program writes.
    static FileHeader_t ForThisProgram(std::uint32_t signature, std::uint16_t dataVersion);

    friend bool operator==(const FileHeader_t&, const FileHeader_t&) = default;
};

class InvalidRecordTypeException_t : public glo::Exception_t {
public:
    InvalidRecordTypeException_t(char found, char expected, std::wstring_view text,
                                 std::source_location where = std::source_location::current());
};

/// A header that is cut short leaves the stream unusable and `header` as it was. A record of the wrong type
/// throws `InvalidRecordTypeException_t`. A header with a product name leaves the stream's code page ASCII.
bin::istream& ReadFileHeader(bin::istream& stream, FileHeader_t& header);
bin::ostream& WriteFileHeader(bin::ostream& stream, const FileHeader_t& header);

} // namespace doc
