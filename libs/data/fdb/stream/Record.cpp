/*
 * Moves the basic values of binary records between a document stream and the model's types, and
 * turns a failed stream into a BadStream_t with an offset. The readers assign their target only
 * while the stream is good and do not throw on a failed read, so a caller runs a series of them
 * and then calls CheckStream once. Each writer puts down the same values in the same order as the
 * reader of its type, and the two have to change together.
 */
#include "fdb/stream/Record.h"

#include "fdb/Exception.h"
#include "ftx/Cadence.h"
#include "geo/PositionWithAlt.h"
#include "geo/Streams.h"
#include "glo/Time.h"
#include "glo/win/CodePage.h"

#include <fmt/xchar.h>

namespace fdb {

void CheckStream(const doc::VersionedIstream_t& document, std::source_location where)
{
    if (!document)
        RefuseRecord(document, L"Record unreadable: cut short, or a count in it beyond the bytes left", where);
}

void RefuseRecord(const doc::VersionedIstream_t& document, std::wstring_view what, std::source_location where)
{
    // A negative position means that the stream cannot tell where it stands, so the message then
    // goes without an offset.
    const std::int64_t offset = document.GetStream().TellG();
    if (offset < 0)
        throw BadStream_t{what, where};
    throw BadStream_t{fmt::format(L"{}, at offset {}", what, offset), where};
}

void RefuseEnum(doc::VersionedIstream_t& document, unsigned value, unsigned last, std::source_location where)
{
    // The byte is already consumed, so it lies one before the current position: a bad byte at
    // offset 7 leaves the stream at 8.
    const std::int64_t offset = document.GetStream().TellG() - 1;
    // Whoever catches the exception still finds the stream failed, so a later CheckStream on it
    // throws as well.
    document.GetStream().SetFailed();
    throw BadStream_t{fmt::format(L"Value {} at offset {}, expected at most {}", value, offset, last), where};
}

void BeginRead(doc::VersionedIstream_t& document, std::source_location where)
{
    // A nested record that begins after a failed read stops here, before it takes any bytes.
    CheckStream(document, where);
    document.GetStream().SetCodePage(win::GetUserAnsiCodePage());
}

void BeginWrite(doc::VersionedOstream_t& document)
{
    document.GetStream().SetCodePage(win::GetUserAnsiCodePage());
}

void BeginWrite(doc::VersionedOstream_t& document, NodeType_t tag)
{
    // The tag comes after the code page and goes through the WriteField template, which gives an
    // enumeration one byte: NodeType_t::Course is written as 7.
    BeginWrite(document);
    WriteField(document, tag);
}

void ReadField(doc::VersionedIstream_t& document, glo::Time_t& time)
{
    const auto seconds = document.GetStream().Get<std::uint32_t>();
    // After a failed read `seconds` is no value from the document, so it must not reach Set.
    if (document)
        time.Set(seconds);
}

void ReadField(doc::VersionedIstream_t& document, glo::TimeSpan_t& span)
{
    const auto seconds = document.GetStream().Get<double>();
    if (document)
        span = glo::TimeSpan_t{seconds};
}

void ReadField(doc::VersionedIstream_t& document, ftx::Cadence_t& cadence)
{
    cadence.ReadOptional(document);
}

void ReadField(doc::VersionedIstream_t& document, geo::PositionWithAlt_t& position)
{
    geo::Position_t horizontal;
    geo::PositionWithAlt_t::Altitude_t altitude;
    // The horizontal position comes first and the altitude second, as WriteField below writes
    // them.
    ReadFields(document, horizontal, altitude);
    if (document)
        position = geo::PositionWithAlt_t{horizontal, altitude};
}

void WriteField(doc::VersionedOstream_t& document, const glo::Time_t& time)
{
    document.GetStream() << static_cast<std::uint32_t>(time.GetSeconds());
}

void WriteField(doc::VersionedOstream_t& document, const glo::TimeSpan_t& span)
{
    document.GetStream() << span.GetSeconds();
}

void WriteField(doc::VersionedOstream_t& document, const ftx::Cadence_t& cadence)
{
    cadence.WriteOptional(document);
}

void WriteField(doc::VersionedOstream_t& document, const geo::PositionWithAlt_t& position)
{
    WriteFields(document, position.GetPosition(), position.GetAltitude());
}

void ReadPlace(doc::VersionedIstream_t& document, glo::Optional_t<geo::Position_t>& position,
               glo::Optional_t<double>& altitude)
{
    glo::Optional_t<geo::PositionWithAlt_t> place;
    ReadField(document, place);
    if (place) {
        position = place->GetPosition();
        altitude = place->GetAltitude();
    }
}

void WritePlace(doc::VersionedOstream_t& document, const glo::Optional_t<geo::Position_t>& position,
                const glo::Optional_t<double>& altitude)
{
    glo::Optional_t<geo::PositionWithAlt_t> place;
    if (position)
        place.Emplace(*position, altitude);
    WriteField(document, place);
}

} // namespace fdb
