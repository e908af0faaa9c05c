#pragma once

#include "fdi/tables/Codes.h"
#include "fdi/tables/TableManager.h"
#include "glo/Optional.h"
#include "glo/Time.h"

#include <cstdint>

namespace fdi {

/// The path of an activity or a course, with the corners of its bounding box in semicircles.
struct TrackData_t : Row_t {
    glo::Optional_t<Id_t> dataSourceId;
    glo::Optional_t<std::int32_t> neLatitude;
    glo::Optional_t<std::int32_t> neLongitude;
    glo::Optional_t<std::int32_t> swLatitude;
    glo::Optional_t<std::int32_t> swLongitude;
    glo::Time_t dateCreated;

    static const Table_t& Table();
    bool operator==(const TrackData_t&) const = default;
};

using TrackDataManager_t = TableManager_t<TrackData_t, offers::Save | offers::Select>;

/// A stretch of a track that was recorded without a pause.
struct TrackSegmentData_t : Row_t {
    Id_t trackId = 0;

    static const Table_t& Table();
    bool operator==(const TrackSegmentData_t&) const = default;
};

using TrackSegmentDataManager_t = TableManager_t<TrackSegmentData_t, offers::Save | offers::ReadRow>;

/// One sample of a track.
struct TrackPointData_t : Row_t {
    Id_t trackSegmentId = 0;
    glo::Time_t pointTime;
    glo::Optional_t<std::int32_t> latitude;    ///< Semicircles.
    glo::Optional_t<std::int32_t> longitude;   ///< Semicircles.
    glo::Optional_t<double> altitude;          ///< Metres.
    glo::Optional_t<double> distanceFromStart; ///< Metres; the table refuses a negative one.
    glo::Optional_t<std::uint16_t> powerValue; ///< Watts.
    glo::Optional_t<double> temperature;
    glo::Optional_t<std::uint8_t> heartRate;
    glo::Optional_t<std::uint8_t> cadence;
    glo::Optional_t<double> speed; ///< Metres a second.
    glo::Optional_t<bool> hasSensorLegacy;
    glo::Optional_t<LegacySensorType_t> legacySensorType;

    static const Table_t& Table();
    bool operator==(const TrackPointData_t&) const = default;
};

using TrackPointDataManager_t =
    TableManager_t<TrackPointData_t, offers::Save | offers::SaveAll | offers::Listing | offers::ReadRowByPosition>;

} // namespace fdi
