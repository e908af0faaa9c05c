/*
 * Adds cadence, power, speed and step values to the shared lap totals and streams the whole lap.
 * The constants give the first document version that has each group of fields, and Read tests them
 * one by one. Write has no such tests, and must put the fields out in the order in which Read
 * takes them from the newest version. The cadence getters choose between bike and run values.
 */
#include "fdb/activity/Lap.h"

#include "fdb/activity/Strings.h"
#include "fdb/stream/Record.h"
#include "glo/NumberText.h"
#include "glo/win/LocalizedTime.h"

#include <algorithm>
#include <utility>

namespace fdb {
namespace {

constexpr std::uint16_t TrackSince = 104;
constexpr std::uint16_t CadenceAndTriggerSince = 106;
constexpr std::uint16_t FatCaloriesSince = 110;
constexpr std::uint16_t SpeedAndStepsSince = 111;
constexpr std::uint16_t PowerSince = 112;
constexpr std::uint16_t FitTriggersSince = 114;

} // namespace

Lap_t::Lap_t(const ftx::Lap_t& values, std::int32_t lapNumber, glo::Optional_t<FitnessTrack_t> track,
             const LapExtensionValues_t& extension)
    : AbstractLap_t(values, lapNumber, std::move(track)), extension_(extension)
{
}

glo::AutoPtr_t<HistoryNode_t> Lap_t::Clone() const
{
    return glo::MakeAuto<Lap_t>(*this);
}

std::wstring Lap_t::GetTypeName() const
{
    return win::ResourceString_t{strings::LapTypeName}.GetText();
}

std::wstring Lap_t::GetName() const
{
    // The user's locale is looked up at each call rather than kept from the first, as for an activity's name: nothing
    // changes the program's default locale while it runs.
    return win::ResourceString_t{strings::LapNamePrefix}.GetText() + glo::ToWString(lapNumber_) + L" - " +
           win::LocalizedTime_t{values_.startTime}.FormatTime();
}

ftx::Cadence_t Lap_t::GetCadence() const
{
    // A bike cadence wins if there is one, so a lap with 85 from the bike and 80 from running
    // reports 85. With neither, the result is the empty run cadence.
    return GetBikeCadence().HasValue() ? GetBikeCadence() : GetAverageRunCadence();
}

ftx::Cadence_t Lap_t::GetMaximumCadence() const
{
    return GetMaximumBikeCadence().HasValue() ? GetMaximumBikeCadence() : GetMaximumRunCadence();
}

glo::Optional_t<std::uint16_t> Lap_t::GetMaximumPower() const
{
    // The track is searched only when the lap has no maximum of its own. The result is kept in
    // `extension_`, although the method is const, so later calls and Write get it too. The
    // comparison relies on an absent power ordering below a present one: points with 210, none and
    // 250 give 250.
    if (!extension_.maximumPower && track_) {
        for (const auto& [time, point] : *track_)
            extension_.maximumPower = std::max(extension_.maximumPower, point.power);
    }
    return extension_.maximumPower;
}

void Lap_t::Read(doc::VersionedIstream_t& document)
{
    BeginRead(document);
    const std::uint16_t version = document.GetDataVersion();
    // Reading into a new lap leaves this one untouched if the record turns out to be bad. It also
    // gives the fields that an old version lacks their defaults, not what this lap held before.
    Lap_t read;
    LapExtensionValues_t& extension = read.extension_;

    ReadFields(document, read.lapNumber_, read.notes_);
    read.ReadTotals(document);
    if (version >= CadenceAndTriggerSince) {
        ReadField(document, read.values_.cadence);
        // The second argument is the highest trigger that the version may hold. Before version 114
        // anything beyond HeartRate is refused.
        read.values_.triggerMethod = ReadEnum(document, version >= FitTriggersSince ? TriggerMethod_t::AutoMultisport
                                                                                    : TriggerMethod_t::HeartRate);
    }
    // The order of these reads is that of the record, not of the versions: a record of version 105
    // has a track but no cadence, though cadence comes first where both exist.
    if (version >= TrackSince)
        ReadField(document, read.track_);
    if (version >= FatCaloriesSince)
        ReadField(document, read.values_.fatCalories);
    if (version >= SpeedAndStepsSince) {
        ReadFields(document, extension.averageSpeed, extension.maximumBikeCadence, extension.averageRunCadence,
                   extension.maximumRunCadence, extension.steps);
    }
    if (version >= PowerSince)
        ReadFields(document, extension.averagePower, extension.maximumPower);
    // This check has to come before the assignment, which is the first change to this lap's
    // fields.
    CheckStream(document);
    *this = std::move(read);
}

void Lap_t::Write(doc::VersionedOstream_t& document) const
{
    BeginWrite(document, GetType());
    WriteFields(document, lapNumber_, notes_);
    WriteTotals(document);
    WriteFields(document, values_.cadence, values_.triggerMethod, track_, values_.fatCalories);
    WriteFields(document, extension_.averageSpeed, extension_.maximumBikeCadence, extension_.averageRunCadence,
                extension_.maximumRunCadence, extension_.steps, extension_.averagePower, extension_.maximumPower);
}

} // namespace fdb
