#pragma once

#include "glo/Optional.h"

#include <cstdint>

namespace bin {
class ostream;
}

namespace doc {
class VersionedIstream_t;
class VersionedOstream_t;
} // namespace doc

namespace ftx {

/// Revolutions or strides per minute, in the one byte that units use for it.
class Cadence_t {
public:
    static constexpr std::uint8_t None = 255;

    constexpr Cadence_t() = default;
    constexpr explicit Cadence_t(std::uint8_t byte) : byte_(byte) {}
    explicit Cadence_t(const glo::Optional_t<std::uint8_t>& value) : byte_(value.GetOr(None)) {}

    constexpr bool HasValue() const { return byte_ != None; }
    /// There must be a value.
    std::uint8_t GetValue() const;
    /// The value, or None.
    constexpr std::uint8_t GetByte() const { return byte_; }
    glo::Optional_t<std::uint8_t> ToOptional() const;

    /// As packets carry it: the byte itself.
    void Write(bin::ostream& stream) const;

    /// As the model's documents store it: an optional byte. A failed read leaves the cadence as it was.
    void WriteOptional(doc::VersionedOstream_t& document) const;
    void ReadOptional(doc::VersionedIstream_t& document);

    bool operator==(const Cadence_t&) const = default;

private:
    std::uint8_t byte_ = None;
};

} // namespace ftx
