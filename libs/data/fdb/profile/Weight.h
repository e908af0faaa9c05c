#pragma once

#include "fdb/Forward.h"
#include "glo/Optional.h"

namespace fdb {

/// Kilograms, or unknown.
class Weight_t {
public:
    /// Weights that differ by less are the same to an athlete, and to a device.
    static constexpr float Tolerance = 0.1F;

    Weight_t() = default;
    explicit Weight_t(glo::Optional_t<float> kilograms) : value_(kilograms) {}

    bool IsSet() const { return value_.IsPresent(); }
    /// Asserts IsSet().
    float GetValue() const { return *value_; }
    float GetValueOrZero() const { return value_.GetOr(0); }

    /// An unknown weight matches every weight.
    bool Matches(const Weight_t& other) const;
    bool operator==(const Weight_t&) const = default;

    /// Raises BadStream_t, and then changes nothing.
    void Read(doc::VersionedIstream_t& document);
    void Write(doc::VersionedOstream_t& document) const;

private:
    glo::Optional_t<float> value_;
};

} // namespace fdb
