#include "fdb/creator/AbstractSource.h"

#include "fdb/stream/Record.h"

namespace fdb {
namespace {

constexpr std::uint16_t NameSince = 112;
constexpr std::uint16_t ManufacturerSince = 114;

} // namespace

Version_t Version_t::FromHundredths(std::uint16_t version)
{
    return {static_cast<std::uint16_t>(version / 100), static_cast<std::uint16_t>(version % 100)};
}

void Version_t::Read(doc::VersionedIstream_t& document)
{
    ReadFields(document, versionMajor, versionMinor, buildMajor, buildMinor);
}

void Version_t::Write(doc::VersionedOstream_t& document) const
{
    WriteFields(document, versionMajor, versionMinor, buildMajor, buildMinor);
}

void AbstractSource_t::ReadCommonFields(doc::VersionedIstream_t& document)
{
    // Each group is checked as it ends, so that the refusal names the field in which the record was cut.
    ReadField(document, version_);
    CheckStream(document);
    if (document.GetDataVersion() >= NameSince) {
        ReadField(document, name_);
        CheckStream(document);
    }
    if (document.GetDataVersion() >= ManufacturerSince) {
        ReadField(document, manufacturerId_);
        CheckStream(document);
    }
}

void AbstractSource_t::WriteCommonFields(doc::VersionedOstream_t& document) const
{
    WriteFields(document, version_, name_, manufacturerId_);
}

} // namespace fdb
