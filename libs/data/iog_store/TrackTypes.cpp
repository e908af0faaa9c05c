/*
 * Converts track points and track headers between their stored form and the packets exchanged with
 * a unit, and finds names under which received tracks can be stored. The kind given at
 * construction decides which fields travel, and reading and writing keep the same field order.
 * Sending fills a record with FromDatabase and then writes it; receiving reads a record and then
 * calls ToDatabase, which first resets its outputs. A received name stays a narrow string until
 * StoreReceivedTrackByName turns it into a key, and a track that fails there waits in the caller's
 * list.
 */
#include "iog_store/TrackTypes.h"

#include "glo/Assert.h"
#include "glo/Encoding.h"
#include "glo/win/CodePage.h"
#include "glo/win/Error.h"
#include "glo/win/ResourceString.h"
#include "ioa/Exception.h"
#include "ioa/UnitTime.h"
#include "iog/Exception.h"
#include "iog/MapWaypointRecord.h"
#include "iog/Strings.h"
#include "iog/Tables.h"
#include "iol/FrameStream.h"
#include "zgb/Database.h"

namespace iog {

namespace {

// A pole in the integer units of a position, where 2^31 would be 180 degrees. The pole itself is
// still accepted, on both sides.
constexpr std::int32_t MaxLatitude = 1 << 30;
constexpr int TrackPointKind = 2;

// Records mark an absent number with the NoValue float, the store with an empty optional. This and
// ToFloat translate the mark, so that it does not reach the store as a measurement.
glo::Optional_t<double> FromFloat(float value)
{
    return IsNoValue(value) ? glo::Optional_t<double>{} : glo::Optional_t<double>{double{value}};
}

float ToFloat(const glo::Optional_t<double>& value)
{
    return value ? static_cast<float>(*value) : NoValue();
}

} // namespace

TrackPointRecord_t::TrackPointRecord_t(Kind_t kind)
    : iol::Packet_t(TrackPointId),
      altitude(NoValue()),
      depth(NoValue()),
      temperature(NoValue()),
      distance(NoValue()),
      kind_(kind)
{
}

// Sets just the fields that the store can supply. Distance, heart rate, cadence and sensor keep
// what the record held before, which for a new record is the constructor's defaults.
void TrackPointRecord_t::FromDatabase(const zgb::TrackPoint_t& point, bool isNewTrack)
{
    latitude = point.latitude;
    longitude = point.longitude;
    // A missing time and one before the unit epoch both become 0, so the conversion is not asked
    // for a negative offset.
    time = point.time && *point.time >= ioa::GetUnitEpoch() ? ioa::ToUnitTime(*point.time) : 0;
    altitude = ToFloat(point.altitude);
    if (kind_ == Kind_t::D301 || kind_ == Kind_t::D302)
        depth = ToFloat(point.depth);
    if (kind_ == Kind_t::D302)
        temperature = ToFloat(point.temperature);
    // This comparison, like those in ToDatabase, relies on the enumerators standing in ascending
    // order: D300 to D302 carry the new-track flag, D303 and D304 do not.
    if (kind_ <= Kind_t::D302)
        newTrack = isNewTrack ? 1 : 0;
}

void TrackPointRecord_t::ToDatabase(zgb::TrackPoint_t& point, bool& isNewTrack) const
{
    // Both outputs are reset before the checks, so after a throw the caller holds an empty point
    // and a false flag, not values from an earlier record.
    point = zgb::TrackPoint_t{};
    isNewTrack = false;
    if (latitude < -MaxLatitude || latitude > MaxLatitude) {
        if (kind_ <= Kind_t::D302)
            throw InvalidUserData_t{TrackPointKind, {}, InvalidUserData_t::DescribeLatitude(L"track point", latitude)};
        throw TrackPositionUnknown_t{false};
    }
    point.latitude = latitude;
    point.longitude = longitude;
    if (const auto when = ioa::FromUnitTime(time))
        point.time = *when;
    // D300 carries no altitude, so the point's altitude stays empty whatever the record's own
    // field holds.
    if (kind_ != Kind_t::D300)
        point.altitude = FromFloat(altitude);
    if (kind_ == Kind_t::D301 || kind_ == Kind_t::D302)
        point.depth = FromFloat(depth);
    if (kind_ == Kind_t::D302)
        point.temperature = FromFloat(temperature);
    if (kind_ <= Kind_t::D302)
        isNewTrack = newTrack != 0;
}

void TrackPointRecord_t::ReadFrom(iol::FrameStream_t& stream)
{
    // Fields go into a copy that replaces the record after the check, so a failed read leaves the
    // record as it was. Fields that this kind does not carry keep their old values through the
    // copy.
    TrackPointRecord_t read{*this};
    stream >> read.latitude >> read.longitude >> read.time;
    switch (kind_) {
    case Kind_t::D300:
        stream >> read.newTrack;
        break;
    case Kind_t::D301:
        stream >> read.altitude >> read.depth >> read.newTrack;
        break;
    case Kind_t::D302:
        stream >> read.altitude >> read.depth >> read.temperature >> read.newTrack;
        break;
    case Kind_t::D303:
        stream >> read.altitude >> read.heartRate;
        break;
    case Kind_t::D304:
        stream >> read.altitude >> read.distance >> read.heartRate >> read.cadence >> read.sensor;
        break;
    }
    stream.Check();
    *this = read;
}

void TrackPointRecord_t::WriteTo(iol::FrameStream_t& stream) const
{
    stream << latitude << longitude << time;
    switch (kind_) {
    case Kind_t::D300:
        stream << newTrack;
        break;
    case Kind_t::D301:
        stream << altitude << depth << newTrack;
        break;
    case Kind_t::D302:
        stream << altitude << depth << temperature << newTrack;
        break;
    case Kind_t::D303:
        stream << altitude << heartRate;
        break;
    // Five four-byte fields and three single bytes come to 23 bytes; the pad makes the 24.
    case Kind_t::D304:
        // The record is 24 bytes: a pad byte, written 0, follows the sensor. Reading passes over it.
        stream << altitude << distance << heartRate << cadence << sensor << std::uint8_t{0};
        break;
    }
}

TrackHeaderRecord_t::TrackHeaderRecord_t(Kind_t kind)
    : iol::Packet_t(TrackHeaderId), colour(kind == Kind_t::D310 ? 255 : 0), kind_(kind)
{
}

void TrackHeaderRecord_t::FromDatabase(const zgb::TrackId_t& key, const zgb::Track_t& track)
{
    if (kind_ == Kind_t::D311)
        return;
    display = track.display ? 1 : 0;
    colour = ToUnit(kind_ == Kind_t::D310 ? GetColor108Table() : GetTrackColor110Table(),
                    static_cast<std::int32_t>(track.color), 255);
    identifier = glo::ToNarrow(key.GetName().GetText(), win::GetUserAnsiCodePage());
}

// Gives the name as narrow text and leaves the key empty. The caller passes both on to
// StoreReceivedTrackByName, which puts the name into the key.
void TrackHeaderRecord_t::ToDatabase(std::string& name, zgb::TrackId_t& key, zgb::Track_t& track) const
{
    name.clear();
    key = zgb::TrackId_t{};
    track = zgb::Track_t{};
    if (kind_ == Kind_t::D311) {
        // An index header has no text, so its number serves as the name: index 7 gives "7".
        // Display and colour stay at the defaults of a new track.
        name = std::to_string(index);
        return;
    }
    track.display = display != 0;
    // A colour read from a unit always has a row (reading refuses or replaces the others); one that a caller set
    // by hand and the table lacks stores the default colour rather than a code that the store does not know.
    track.color = static_cast<zgb::Color_t>(
        (kind_ == Kind_t::D310 ? GetColor108Table() : GetTrackColor110Table()).FindStore(colour).GetOr(0));
    // Loaded once, on the first call that gets this far, and then shared by later calls. It stands
    // in when the unit sent an empty identifier.
    static const std::string defaultName =
        glo::ToNarrow(win::ResourceString_t{strings::DefaultTrackName}.GetText(), win::GetResourceAnsiCodePage());
    name = identifier.empty() ? defaultName : identifier;
}

// Values are held in locals until the stream has been checked, so a refused record changes no
// field.
void TrackHeaderRecord_t::ReadFrom(iol::FrameStream_t& stream)
{
    if (kind_ == Kind_t::D311) {
        const auto value = stream.Get<std::uint16_t>();
        stream.Check();
        index = value;
        return;
    }
    const auto shown = stream.Get<std::uint8_t>();
    std::int32_t code = stream.Get<std::uint8_t>();
    std::string text;
    stream.ReadString(text);
    // The two kinds treat an unlisted colour differently. D310 accepts 0 to 15 and 255 and refuses
    // the rest; D312 also accepts 16 and turns 17 to 254 into 255. Code 20 thus fails a D310 read
    // but becomes 255 in a D312 record.
    if (kind_ == Kind_t::D310)
        stream.Check(code <= 15 || code == 255);
    else if (code > 16 && code != 255)
        code = 255;
    stream.Check();
    display = shown;
    colour = code;
    identifier = std::move(text);
}

void TrackHeaderRecord_t::WriteTo(iol::FrameStream_t& stream) const
{
    if (kind_ == Kind_t::D311) {
        stream << index;
        return;
    }
    // Colour is held as 32 bits for the table lookups but takes one byte in the record, hence the
    // cast.
    stream << display << static_cast<std::uint8_t>(colour) << std::string_view{identifier};
}

// Does not return null: a data type outside 300 to 304 throws.
std::unique_ptr<TrackPointRecord_t> CreateTrackPointType(std::uint16_t dataType)
{
    using Kind_t = TrackPointRecord_t::Kind_t;
    switch (dataType) {
    case 300:
        return std::make_unique<TrackPointRecord_t>(Kind_t::D300);
    case 301:
        return std::make_unique<TrackPointRecord_t>(Kind_t::D301);
    case 302:
        return std::make_unique<TrackPointRecord_t>(Kind_t::D302);
    case 303:
        return std::make_unique<TrackPointRecord_t>(Kind_t::D303);
    case 304:
        return std::make_unique<TrackPointRecord_t>(Kind_t::D304);
    default:
        throw ioa::DataTypeNotFound_t{ioa::UnknownDataType(L"track point", dataType)};
    }
}

std::unique_ptr<TrackHeaderRecord_t> CreateTrackHeaderType(std::uint16_t dataType)
{
    using Kind_t = TrackHeaderRecord_t::Kind_t;
    switch (dataType) {
    case 310:
        return std::make_unique<TrackHeaderRecord_t>(Kind_t::D310);
    case 311:
        return std::make_unique<TrackHeaderRecord_t>(Kind_t::D311);
    case 312:
        return std::make_unique<TrackHeaderRecord_t>(Kind_t::D312);
    default:
        throw ioa::DataTypeNotFound_t{ioa::UnknownDataType(L"track header", dataType)};
    }
}

// With a counter of 0 and a store holding "Run" and "Run 001", this tries "Run", then "Run 001",
// then returns "Run 002" and leaves the counter at 3. The result is not reserved, so the caller
// has to insert it before asking again with a fresh counter.
zgb::TrackId_t MakeNumberedTrackId(const zgb::Database_t& store, const zgb::TrackId_t& base, int& counter)
{
    const std::wstring prefix = base.GetName().GetText() + L" ";
    for (;;) {
        // Starting from the base again keeps its other key parts and stops numbers piling up in
        // the name.
        zgb::TrackId_t tried = base;
        if (counter == 0) {
            counter = 1;
        } else {
            std::wstring digits = std::to_wstring(counter++);
            // Pads to three digits, so 7 becomes 007; 1000 and above are used at full length.
            if (digits.size() < 3)
                digits.insert(0, 3 - digits.size(), L'0');
            tried.GetName() = prefix + digits;
        }
        if (store.GetTracks().find(tried) == store.GetTracks().end())
            return tried;
    }
}

void StoreReceivedTrack(const ioa::Protocol_t& entry, const zgb::TrackId_t& key, int& counter,
                        const zgb::Track_t& track, zgb::Database_t& store)
{
    glo::Assert(entry.tag == 'A');
    if (entry.number == 301) {
        store.InsertTrack(MakeNumberedTrackId(store, key, counter), track);
    } else if (entry.number == 302) {
        // The key is changed only if it is taken. The counter plays no part under this protocol.
        zgb::TrackId_t unique = key;
        if (store.GetTracks().find(unique) != store.GetTracks().end())
            store.MakeUniqueTrackId(unique);
        store.InsertTrack(unique, track);
    } else {
        throw ioa::Exception_t{};
    }
}

void StoreReceivedTrackByName(const ioa::Protocol_t& entry, const std::string& name, zgb::TrackId_t key, int& counter,
                              const zgb::Track_t& track, zgb::Database_t& store, std::vector<UnstoredTrack_t>& unstored)
{
    // The try covers the storing as well as the strict conversion, so a system error from either
    // one puts the track aside. The list gets copies, which lets the caller clear its track
    // afterwards.
    try {
        key.GetName() = glo::ToWideStrict(name, win::GetUserAnsiCodePage());
        StoreReceivedTrack(entry, key, counter, track, store);
    } catch (const win::Error_t&) {
        unstored.push_back({name, key, track});
    }
}

} // namespace iog
