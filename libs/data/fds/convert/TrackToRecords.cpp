/*
 * Converts recorded tracks, sports and creators of the fdb model into stored rows. ConvertTrack
 * walks the segments and passes each point to ConvertTrackPoint. GetSportId and MakeDataSource
 * both start from the creator: the first finds the sport id that suits the recording device, the
 * second finds the stored data source that matches, or fills a new row for it. They look things up
 * but write nothing here themselves.
 */
#include "fds/convert/ConvertFdbToFdi.h"

#include "fdb/creator/ApplicationSource.h"
#include "fdb/creator/Creator.h"
#include "fdb/creator/DeviceSource.h"
#include "fdb/creator/PartNumber.h"
#include "fdb/track/FitnessTrack.h"
#include "fdi/account/ApplicationDataSource.h"
#include "fdi/account/DeviceQueries.h"
#include "fdi/account/SportQueries.h"
#include "fds/impl/VersionText.h"
#include "glo/win/DebugServer.h"

#include <string>

namespace fds {
namespace {

// The number of the enum value serves directly as the category id, so renumbering Sport_t would
// change which rows are found.
fdi::Id_t ToCategoryId(ftx::Sport_t sport)
{
    return static_cast<fdi::Id_t>(sport);
}

/// The number that Velmor has among the manufacturers.
constexpr fdi::Id_t VelmorManufacturerId = 1;

// An id given by the source wins. Otherwise a part number that contains the device prefix, at any
// position, counts as Velmor's, and anything else gets 0.
fdi::Id_t GetDeviceManufacturerId(const fdb::DeviceSource_t& device)
{
    if (device.GetManufacturerId() != fdb::AbstractSource_t::UnknownManufacturer)
        return device.GetManufacturerId();
    return device.GetPartNumber().find(fdb::DevicePartNumberPrefix) != std::wstring::npos ? VelmorManufacturerId : 0;
}

fdi::Id_t GetApplicationManufacturerId(const fdb::ApplicationSource_t& application)
{
    if (application.GetManufacturerId() != fdb::AbstractSource_t::UnknownManufacturer)
        return application.GetManufacturerId();
    const std::wstring& partNumber = application.GetPartNumber();
    // The part number of the online service is compared as a whole, because it is a single value
    // and not a prefix.
    const bool isVelmor = partNumber.find(fdb::ApplicationPartNumberPrefix) != std::wstring::npos ||
                          partNumber == fdb::OnlineServicePartNumber;
    return isVelmor ? VelmorManufacturerId : 0;
}

} // namespace

fdi::Track_t ConvertFdbToFdi_t::ConvertTrack(const glo::Optional_t<fdb::FitnessTrack_t>& track)
{
    fdi::Track_t record{fdi::TrackData_t{}}; // created now
    // An absent track still gives a record, with default values and no segments, so callers need
    // not handle an empty result.
    if (!track)
        return record;
    const geo::Box_t box = track->GetBox();
    // An empty box has no corners to store, so the four columns keep their defaults.
    if (!box.IsEmpty()) {
        record.row.neLatitude = box.GetNorth();
        record.row.neLongitude = box.GetEast();
        record.row.swLatitude = box.GetSouth();
        record.row.swLongitude = box.GetWest();
    }
    win::DebugServer_t::Instance() << "fds::ConvertFdbToFdi_t::Start Convert Activity Track\n";
    bool isFirstPoint = true;
    for (const fdb::TrackSegment_t& segment : track->GetSegments()) {
        // The reference points into the vector and would dangle after another emplace_back; it is
        // used just within this pass of the loop.
        fdi::TrackSegment_t& segmentRecord = record.segments.emplace_back();
        segmentRecord.points.reserve(segment.size());
        for (const auto& [time, point] : segment) {
            // The first point of the whole track sets the creation date in place of the time of
            // conversion. An empty first segment does not count: if the second one starts at
            // 10:00, the date is 10:00. A track without points keeps the date that it was
            // constructed with.
            if (isFirstPoint) {
                record.row.dateCreated = time;
                record.row.modified = true;
                isFirstPoint = false;
            }
            segmentRecord.points.push_back(ConvertTrackPoint(time, point));
        }
    }
    return record;
}

fdi::TrackPointData_t ConvertFdbToFdi_t::ConvertTrackPoint(glo::Time_t time, const fdb::TrackPoint_t& point)
{
    using Sensor_t = fdb::TrackPoint_t::Sensor_t;

    fdi::TrackPointData_t row;
    row.pointTime = time;
    // Latitude and longitude are set together or not at all, so a point without a position never
    // stores half of one.
    if (point.position) {
        row.latitude = point.position->GetLatitude();
        row.longitude = point.position->GetLongitude();
    }
    row.altitude = point.altitude;
    if (point.distance)
        row.distanceFromStart = static_cast<double>(*point.distance);
    row.powerValue = point.power;
    row.temperature = point.temperature;
    row.heartRate = point.heartRate;
    row.cadence = point.cadence.ToOptional();
    if (point.speed)
        row.speed = static_cast<double>(*point.speed);
    // Three states map to an optional flag: Unknown leaves it unset, Present gives true, and any
    // other state gives false.
    if (point.sensorState != Sensor_t::Unknown)
        row.hasSensorLegacy = point.sensorState == Sensor_t::Present;
    if (point.cadenceSensor)
        row.legacySensorType = static_cast<fdi::LegacySensorType_t>(*point.cadenceSensor);
    return row;
}

// A device that is found in the tables can have its own sport for the category. A creator without
// a source, a source that is not a device, and a device that is not found all end at the default
// sport of the category.
fdi::Id_t ConvertFdbToFdi_t::GetSportId(ftx::Sport_t sport, const fdb::Creator_t& creator)
{
    const fdi::Id_t category = ToCategoryId(sport);
    if (creator.HasSource() && creator.GetSource().IsDevice()) {
        const auto& device = dynamic_cast<const fdb::DeviceSource_t&>(creator.GetSource());
        const auto deviceId =
            fdi::FindDeviceId(device.GetManufacturerId(), std::to_wstring(device.GetUnitId()), device.GetPartNumber());
        if (deviceId)
            return fdi::GetDeviceSportForCategory(category, *deviceId);
    }
    return fdi::GetCategoryDefaultSportId(category);
}

glo::Optional_t<fdi::DataSourceData_t> ConvertFdbToFdi_t::MakeDataSource(const fdb::Creator_t& creator)
{
    if (!creator.HasSource())
        return {};
    const fdb::AbstractSource_t& source = creator.GetSource();
    if (const auto* device = dynamic_cast<const fdb::DeviceSource_t*>(&source)) {
        const fdi::Id_t manufacturerId = GetDeviceManufacturerId(*device);
        const std::wstring serialNumber = std::to_wstring(device->GetUnitId());
        const std::wstring productId = device->GetPartNumber();
        // Manufacturer, serial number and product id identify a device. The version is not part of
        // the search, so a device with newer software finds its existing row, which is returned as
        // stored, without the new name or version.
        if (auto stored = fdi::FindDataSource(fdi::DataSourceType_t::Device, manufacturerId, serialNumber, productId))
            return stored;
        fdi::DataSourceData_t row;
        row.dataSourceType = fdi::DataSourceType_t::Device;
        row.name = device->GetName();
        row.serialNumber = serialNumber;
        row.productId = productId;
        row.version = FormatVersion(device->GetVersion());
        row.manufacturerId = manufacturerId;
        return row;
    }
    if (const auto* application = dynamic_cast<const fdb::ApplicationSource_t*>(&source)) {
        const fdi::Id_t manufacturerId = GetApplicationManufacturerId(*application);
        // The same text is used for the search and for the new row. If they were formatted
        // differently, a stored row would not be found again the next time.
        const std::wstring version = FormatVersion(application->GetVersion());
        // Unlike for a device, the version, language and build details are part of the search, so
        // two versions of one application get separate rows.
        if (auto stored = fdi::FindApplicationDataSource(fdi::DataSourceType_t::Application, manufacturerId,
                                                         application->GetPartNumber(), version,
                                                         application->GetLanguageId(), application->GetBuildTime(),
                                                         application->GetBuilder(), application->GetBuildType()))
            return stored;
        fdi::DataSourceData_t row;
        row.dataSourceType = fdi::DataSourceType_t::Application;
        row.name = application->GetName();
        row.productId = application->GetPartNumber();
        row.version = version;
        row.buildTime = application->GetBuildTime();
        row.builder = application->GetBuilder();
        row.buildType = application->GetBuildType();
        row.dataSourceLanguage = application->GetLanguageId();
        row.manufacturerId = manufacturerId;
        return row;
    }
    // A source that is neither a device nor an application gives no row, just like a creator
    // without a source.
    return {};
}

} // namespace fds
