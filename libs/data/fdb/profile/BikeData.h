#pragma once

#include "fdb/Forward.h"

#include <cstdint>
#include <string>
#include <vector>

// Each `Read` raises BadStream_t and then changes nothing.

namespace fdb {

/// Its FIT fields and its KWX element are filled and read by the bike's conversions, within the bike_profile message
/// and the bike element that hold them: a wheel never travels alone.
struct WheelData_t {
    std::uint32_t size = 0;   ///< The circumference in millimetres.
    bool isAutomatic = false; ///< The device measures the size itself.

    /// Two measured sizes are not compared.
    bool Matches(const WheelData_t& other) const;
    bool operator==(const WheelData_t&) const = default;

    void Read(doc::VersionedIstream_t& document);
    void Write(doc::VersionedOstream_t& document) const;
};

struct BikeData_t {
    std::wstring name{};
    double odometer = 0; ///< Metres.
    double weight = 0;   ///< Kilograms.
    WheelData_t wheel{};
    bool hasCadenceSensor = false;
    bool hasPowerSensor = false;

    /// Odometer and weight may differ by less than a tenth.
    bool Matches(const BikeData_t& other) const;
    bool operator==(const BikeData_t&) const = default;

    void Read(doc::VersionedIstream_t& document);
    void Write(doc::VersionedOstream_t& document) const;

    /// From and to a bike_profile message; the index is left to the list.
    static BikeData_t FromFit(const fit::Message_t& message);
    fit::Message_t ToFit() const;
};

/// The user's bikes. A bike is known by its position, here and on devices.
struct BikeProfileActivityData_t {
    std::vector<BikeData_t> bikes{};

    /// Compares the positions that both lists have.
    bool Matches(const BikeProfileActivityData_t& other) const;
    bool operator==(const BikeProfileActivityData_t&) const = default;

    /// Each bike takes the greater of the two odometers at its position.
    void MergeOdometers(const BikeProfileActivityData_t& other);

    void Read(doc::VersionedIstream_t& document);
    void Write(doc::VersionedOstream_t& document) const;

    void AppendFitMessages(std::vector<fit::Message_t>& messages) const;
};

} // namespace fdb
