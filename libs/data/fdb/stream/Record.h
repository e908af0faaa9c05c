#pragma once

#include "fdb/stream/NodeType.h"
#include "glo/Optional.h"
#include "glo/bin/istream.h"
#include "glo/bin/ostream.h"
#include "glo/doc/OptionalValue.h"
#include "glo/doc/VersionedStream.h"

#include <cstdint>
#include <source_location>
#include <string_view>
#include <type_traits>

namespace ftx {
class Cadence_t;
}
namespace geo {
class Position_t;
class PositionWithAlt_t;
} // namespace geo
namespace glo {
class Time_t;
class TimeSpan_t;
} // namespace glo

// How model objects are stored in binary documents.
//
// `Write` always produces the newest layout and leaves failures in the state of the stream. `Read` follows the layout
// of the document's data version. It fills a temporary, so that its target is untouched when it throws BadStream_t:
//
//     BeginRead(document);
//     Folder_t read;
//     ReadFields(document, read.name_, read.notes_, read.isRoot_);
//     CheckStream(document);
//     *this = std::move(read);
namespace fdb {

/// The layout that `Write` produces, and the newest that `Read` knows.
inline constexpr std::uint16_t CurrentDataVersion = 114;

/// Throws BadStream_t unless all reads so far succeeded.
void CheckStream(const doc::VersionedIstream_t& document, std::source_location where = std::source_location::current());

/// Throws BadStream_t that says `what` was wrong, and at which offset the document's stream stands when it has one.
[[noreturn]] void RefuseRecord(const doc::VersionedIstream_t& document, std::wstring_view what,
                               std::source_location where = std::source_location::current());

/// Fails the stream and throws BadStream_t for the byte just read, whose value lies beyond `last`.
[[noreturn]] void RefuseEnum(doc::VersionedIstream_t& document, unsigned value, unsigned last,
                             std::source_location where);

/// Checks the stream and gives it the code page of the model's texts.
void BeginRead(doc::VersionedIstream_t& document, std::source_location where = std::source_location::current());

/// Gives the stream the code page of the model's texts.
void BeginWrite(doc::VersionedOstream_t& document);

/// The same, and writes the tag with which the record of a node begins.
void BeginWrite(doc::VersionedOstream_t& document, NodeType_t tag);

/// Throws glo::OutOfRange_t for a time after 2038.
void ReadField(doc::VersionedIstream_t& document, glo::Time_t& time);
void ReadField(doc::VersionedIstream_t& document, glo::TimeSpan_t& span);
void ReadField(doc::VersionedIstream_t& document, ftx::Cadence_t& cadence);
void ReadField(doc::VersionedIstream_t& document, geo::PositionWithAlt_t& position);

void WriteField(doc::VersionedOstream_t& document, const glo::Time_t& time);
void WriteField(doc::VersionedOstream_t& document, const glo::TimeSpan_t& span);
void WriteField(doc::VersionedOstream_t& document, const ftx::Cadence_t& cadence);
void WriteField(doc::VersionedOstream_t& document, const geo::PositionWithAlt_t& position);

/// An optional position with an optional altitude inside it: an altitude without a position is not stored.
/// Reading an absent one leaves both targets as they are.
void ReadPlace(doc::VersionedIstream_t& document, glo::Optional_t<geo::Position_t>& position,
               glo::Optional_t<double>& altitude);
void WritePlace(doc::VersionedOstream_t& document, const glo::Optional_t<geo::Position_t>& position,
                const glo::Optional_t<double>& altitude);

/// A nested record, or anything that the stream takes by itself. For enumerations see ReadEnum.
template <class T>
void ReadField(doc::VersionedIstream_t& document, T& value)
{
    if constexpr (requires { value.Read(document); })
        value.Read(document);
    else
        document.GetStream() >> value;
}

/// An enumeration takes one byte.
template <class T>
void WriteField(doc::VersionedOstream_t& document, const T& value)
{
    if constexpr (requires { value.Write(document); })
        value.Write(document);
    else if constexpr (std::is_enum_v<T>)
        document.GetStream() << static_cast<std::uint8_t>(value);
    else
        document.GetStream() << value;
}

template <class T>
void ReadField(doc::VersionedIstream_t& document, glo::Optional_t<T>& optional)
{
    doc::ReadOptional(document, optional, [&](T& value) { ReadField(document, value); });
}

template <class T>
void WriteField(doc::VersionedOstream_t& document, const glo::Optional_t<T>& optional)
{
    doc::WriteOptional(document, optional, [&](const T& value) { WriteField(document, value); });
}

/// Reads them in order. The caller checks the stream afterwards.
template <class... Fields>
void ReadFields(doc::VersionedIstream_t& document, Fields&... fields)
{
    (ReadField(document, fields), ...);
}

template <class... Fields>
void WriteFields(doc::VersionedOstream_t& document, const Fields&... fields)
{
    (WriteField(document, fields), ...);
}

/// One byte. Throws BadStream_t when it cannot be read or lies beyond `last`.
template <class Enum>
    requires std::is_enum_v<Enum>
Enum ReadEnum(doc::VersionedIstream_t& document, Enum last,
              std::source_location where = std::source_location::current())
{
    const auto value = static_cast<Enum>(document.GetStream().Get());
    CheckStream(document, where);
    if (value > last)
        RefuseEnum(document, static_cast<unsigned>(value), static_cast<unsigned>(last), where);
    return value;
}

} // namespace fdb
