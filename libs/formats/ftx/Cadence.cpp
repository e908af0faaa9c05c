/*
 * Converts a cadence between its single byte, where 255 means no value, and the optional that
 * documents store.
 */
#include "ftx/Cadence.h"

#include "glo/Assert.h"
#include "glo/bin/ostream.h"
#include "glo/doc/OptionalValue.h"

namespace ftx {

std::uint8_t Cadence_t::GetValue() const
{
    glo::Assert(HasValue());
    return byte_;
}

glo::Optional_t<std::uint8_t> Cadence_t::ToOptional() const
{
    if (!HasValue())
        return {};
    return byte_;
}

void Cadence_t::Write(bin::ostream& stream) const
{
    stream << byte_;
}

void Cadence_t::WriteOptional(doc::VersionedOstream_t& document) const
{
    doc::WriteOptional(document, ToOptional());
}

void Cadence_t::ReadOptional(doc::VersionedIstream_t& document)
{
    // Starts from the current cadence, so a read that leaves value untouched assigns the same
    // cadence back.
    glo::Optional_t<std::uint8_t> value = ToOptional();
    doc::ReadOptional(document, value);
    *this = Cadence_t{value};
}

} // namespace ftx
