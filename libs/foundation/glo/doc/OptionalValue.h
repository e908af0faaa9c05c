#pragma once

#include "glo/Optional.h"
#include "glo/bin/istream.h"
#include "glo/bin/ostream.h"
#include "glo/doc/VersionedStream.h"

#include <cstdint>
#include <utility>

namespace doc {

/// A document stores an optional value as a presence byte and the value. Before this header version, a default
/// value stood in for an absent one; since then, nothing does.
inline constexpr std::uint16_t FirstCompactOptionalVersion = 102;

/// `write(value)` stores one value.
template <class T, class Write_t>
void WriteOptional(VersionedOstream_t& document, const glo::Optional_t<T>& optional, Write_t write)
{
    document.GetStream() << optional.IsPresent();
    if (optional)
        write(*optional);
    else if (document.GetHeaderVersion() < FirstCompactOptionalVersion)
        write(T{});
}

/// `read(value)` fills one value. When the stream fails, `optional` stays as it was.
template <class T, class Read_t>
void ReadOptional(VersionedIstream_t& document, glo::Optional_t<T>& optional, Read_t read)
{
    const bool isPresent = document.GetStream().Get<bool>();
    if (!document)
        return;
    glo::Optional_t<T> value;
    if (isPresent || document.GetHeaderVersion() < FirstCompactOptionalVersion)
        read(value.Emplace());
    if (document)
        optional = isPresent ? std::move(value) : glo::Optional_t<T>{};
}

/// For the values that a stream takes by itself.
template <class T>
void WriteOptional(VersionedOstream_t& document, const glo::Optional_t<T>& optional)
{
    WriteOptional(document, optional, [&](const T& value) { document.GetStream() << value; });
}

template <class T>
void ReadOptional(VersionedIstream_t& document, glo::Optional_t<T>& optional)
{
    ReadOptional(document, optional, [&](T& value) { document.GetStream() >> value; });
}

} // namespace doc
