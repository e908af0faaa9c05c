#include "glo/doc/FileHeader.h"

#include "glo/Char.h"
#include "glo/bin/record.h"
#include "glo/win/CodePage.h"
#include "glo/win/VersionInfo.h"

#include <fmt/xchar.h>

namespace doc {
namespace {

constexpr std::uint16_t FirstVersionWithProductName = 101;

struct RecordKind_t {
    char type;
    std::wstring_view complaint;
};

constexpr RecordKind_t DataVersionRecord{'D',
                                         L"Did not read an Application Data Version Record from the Binary Stream."};
constexpr RecordKind_t BuildInfoRecord{'A', L"Did not read an Application Version Record from the Binary Stream."};

std::wstring DescribeType(char type)
{
    if (glo::IsPrintable(type))
        return glo::ToWide({&type, 1}, glo::DefaultCodePage);
    return fmt::format(L"Control Character hex value = {:x}",
                       static_cast<std::uint32_t>(static_cast<std::int8_t>(type)));
}

// The two records are read only as parts of a header, so they have no stream operators of their own: the data
// version is a plain 16-bit number, whose operator is the stream's, and a record of it would need a type only for
// that.
void ReadFields(bin::istream& stream, const RecordKind_t& kind, auto&... fields)
{
    bin::record_t record;
    if (!bin::ReadRecord(stream, record))
        return;
    if (record.GetType() != kind.type)
        throw InvalidRecordTypeException_t{record.GetType(), kind.type, kind.complaint};
    record.SetCodePage(win::GetAsciiCodePage());
    if (!(record >> ... >> fields))
        stream.SetBad();
}

void WriteFields(bin::ostream& stream, const RecordKind_t& kind, const auto&... fields)
{
    bin::record_t record{kind.type};
    record.SetCodePage(win::GetAsciiCodePage());
    (record << ... << fields);
    bin::WriteRecord(stream, record);
}

} // namespace

FileHeader_t FileHeader_t::ForThisProgram(std::uint32_t signature, std::uint16_t dataVersion)
{
    const win::VersionInfo_t& program = win::VersionInfo_t::Get();
    const auto version =
        static_cast<std::uint16_t>(program.GetFileVersion().major * 100 + program.GetFileVersion().minor);
    return {.signature = signature,
            .dataVersion = dataVersion,
            .buildInfo = {version, program.GetBuilder(), program.GetBuildDate(), program.GetBuildTime()},
            .productName = program.GetProductName()};
}

InvalidRecordTypeException_t::InvalidRecordTypeException_t(char found, char expected, std::wstring_view text,
                                                           std::source_location where)
    : Exception_t(fmt::format(L"Encountered an invalid record type. \nEncountered Type: {}\nExpected Type: {}\n{}",
                              DescribeType(found), DescribeType(expected), text),
                  where)
{
}

bin::istream& ReadFileHeader(bin::istream& stream, FileHeader_t& header)
{
    FileHeader_t read;
    AppBuildInfo_t& build = read.buildInfo;
    stream >> read.signature >> read.headerVersion;
    ReadFields(stream, DataVersionRecord, read.dataVersion);
    ReadFields(stream, BuildInfoRecord, build.version, build.builder, build.buildDate, build.buildTime);
    if (stream && read.headerVersion >= FirstVersionWithProductName) {
        stream.SetCodePage(win::GetAsciiCodePage());
        stream >> read.productName.Emplace();
    }
    if (stream)
        header = std::move(read);
    return stream;
}

// Headers are written only for the documents that our own objects write through a versioned stream, such as the
// built-in workouts; the files that other programs left are only ever read.
bin::ostream& WriteFileHeader(bin::ostream& stream, const FileHeader_t& header)
{
    const AppBuildInfo_t& build = header.buildInfo;
    stream << header.signature << header.headerVersion;
    WriteFields(stream, DataVersionRecord, header.dataVersion);
    WriteFields(stream, BuildInfoRecord, build.version, build.builder, build.buildDate, build.buildTime);
    if (header.headerVersion >= FirstVersionWithProductName) {
        stream.SetCodePage(win::GetAsciiCodePage());
        stream << header.productName.GetOr({});
    }
    return stream;
}

} // namespace doc
