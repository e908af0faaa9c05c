/*
 * Builds FIT files in memory: a recorded activity, a course, a fixed interval workout and the list
 * of file types a unit handles. The Encode functions start a list with a FileId message, append
 * the rest in file order and pass the list to fit::EncodeFile. Activities and courses share
 * Record, Timer and Lap, and Totals_t works out the sums that laps and sessions both carry.
 * Samples are expected in order of time, and both EncodeActivity and EncodeCourse need at least
 * one.
 */
#include "Fit.h"

#include "fit/Message.h"
#include "fit/codec/Encoder.h"
#include "fit/profile/Fields.h"
#include "ioa/UnitTime.h"

#include <algorithm>
#include <cmath>

namespace examples {
namespace {

using fit::Message_t;
using fit::MessageNumber_t;

// The fields hold whole numbers, so metres and seconds are scaled by these factors and then
// rounded.
constexpr double MillisecondsPerSecond = 1000;
constexpr double CentimetresPerMetre = 100;
constexpr double AltitudeOffset = 500; // metres below zero that the field can hold
constexpr double AltitudeScale = 5;    // steps a metre
constexpr double AthleteMass = 70;     // kilograms

/// FIT's flags of a file type on a unit.
constexpr std::uint8_t Readable = 0x02;
constexpr std::uint8_t Writable = 0x04;
constexpr std::uint8_t Erasable = 0x08;

// 180 degrees are 2^31 semicircles, one more than the type can hold, so the range is -180 up to
// but not including 180. For example, 90 degrees give 1,073,741,824.
std::int32_t Semicircles(double degrees)
{
    return static_cast<std::int32_t>(std::lround(degrees * 2147483648.0 / 180));
}

// Rounds to the nearest: 1234.567 metres give 123,457. The value must not be negative, as the
// result is unsigned.
std::uint32_t Centimetres(double metres)
{
    return static_cast<std::uint32_t>(std::lround(metres * CentimetresPerMetre));
}

// Sixteen bits reach 65.535 metres a second, about 236 km/h; faster values do not fit.
std::uint16_t MillimetresPerSecond(double metresPerSecond)
{
    return static_cast<std::uint16_t>(std::lround(metresPerSecond * MillisecondsPerSecond));
}

// Fits up to 4,294,967 seconds, a little under 50 days.
std::uint32_t Milliseconds(std::uint32_t seconds)
{
    return static_cast<std::uint32_t>(seconds * MillisecondsPerSecond);
}

// A walk has no branch of its own and becomes Generic, like whatever is neither a ride nor a run.
fit::Sport_t FitSport(Sport_t sport)
{
    return sport == Sport_t::Ride  ? fit::Sport_t::Cycling
           : sport == Sport_t::Run ? fit::Sport_t::Running
                                   : fit::Sport_t::Generic;
}

// Courses and workouts pass a default Unit_t, and the files without a time of their own pass 0 for
// `created`.
Message_t FileId(const Unit_t& unit, fit::FileType_t type, std::uint32_t created)
{
    Message_t message{MessageNumber_t::FileId};
    message.Set(fit::file_id::Type, type)
        .Set(fit::file_id::Manufacturer, fit::VelmorManufacturer)
        .Set(fit::file_id::Product, unit.product)
        .Set(fit::file_id::SerialNumber, unit.serialNumber)
        .Set(fit::file_id::TimeCreated, created);
    return message;
}

// A sample counts its seconds from the start, so `start` is added to get unit time. An altitude of
// 120 metres is stored as (120 + 500) * 5 = 3100; the field reaches from -500 to 12,607 metres.
Message_t Record(const Sample_t& sample, std::uint32_t start)
{
    Message_t record{MessageNumber_t::Record};
    record.Set(fit::record::Timestamp, start + sample.second)
        .Set(fit::record::PositionLat, Semicircles(sample.latitude))
        .Set(fit::record::PositionLong, Semicircles(sample.longitude))
        .Set(fit::record::Altitude,
             static_cast<std::uint16_t>(std::lround((sample.altitude + AltitudeOffset) * AltitudeScale)))
        .Set(fit::record::Distance, Centimetres(sample.distance))
        .Set(fit::record::Speed, MillimetresPerSecond(sample.speed));
    // A heart rate of 0 stands for none, and the field is then left out. EncodeCourse relies on
    // this when it sets the rate to 0.
    if (sample.heartRate)
        record.Set(fit::record::HeartRate, sample.heartRate);
    record.SetOptional(fit::record::Cadence, sample.cadence);
    record.SetOptional(fit::record::Power, sample.power);
    return record;
}

// A Start event before the records and a StopAll event after them bracket the time in which the
// timer runs.
Message_t Timer(std::uint32_t time, fit::EventType_t type)
{
    Message_t event{MessageNumber_t::Event};
    event.Set(fit::event::Timestamp, time).Set(fit::event::Event, fit::Event_t::Timer).Set(fit::event::EventType, type);
    return event;
}

/// What a lap and a session both sum up, over the samples from `first` to `last`.
struct Totals_t {
    std::uint32_t seconds = 0;
    double distance = 0;
    double maxSpeed = 0;
    std::uint8_t avgHeartRate = 0;
    std::uint8_t maxHeartRate = 0;
    // Stay empty when no sample has a cadence above 0, just as the power values below stay empty
    // when no sample has power.
    glo::Optional_t<std::uint8_t> avgCadence;
    glo::Optional_t<std::uint8_t> maxCadence;
    glo::Optional_t<std::uint16_t> avgPower;
    glo::Optional_t<std::uint16_t> maxPower;
    std::uint16_t calories = 0;
    double ascent = 0;
    double descent = 0;

    // Both ends are included, and `first` must not lie after `last`. The seconds are unsigned, so
    // samples out of order would wrap to a huge duration.
    Totals_t(const std::vector<Sample_t>& samples, std::size_t first, std::size_t last, Sport_t sport)
    {
        seconds = samples[last].second - samples[first].second;
        distance = samples[last].distance - samples[first].distance;
        double heartRates = 0, cadences = 0, powers = 0, work = 0;
        // Counts only samples with a cadence above 0, so coasting does not pull the average down:
        // 90, 0 and 80 average 85.
        std::size_t pedalling = 0;
        const std::size_t count = last - first + 1;
        for (std::size_t index = first; index <= last; ++index) {
            const Sample_t& sample = samples[index];
            maxSpeed = std::max(maxSpeed, sample.speed);
            heartRates += sample.heartRate;
            maxHeartRate = std::max(maxHeartRate, sample.heartRate);
            if (sample.cadence && *sample.cadence > 0) {
                cadences += *sample.cadence;
                ++pedalling;
                // An empty maximum counts as 0 here, and the assignment makes it present.
                maxCadence = std::max(maxCadence.GetOr(0), *sample.cadence);
            }
            if (sample.power) {
                powers += *sample.power;
                maxPower = std::max(maxPower.GetOr(0), *sample.power);
                // Watts times the seconds since the sample before give joules: 200 watts over 5
                // seconds add 1,000. The first sample is skipped, because the time before it
                // belongs to the previous lap.
                if (index > first)
                    work += *sample.power * static_cast<double>(sample.second - samples[index - 1].second);
            }
            // Both sums grow as positive numbers: altitudes of 100, 103 and 101 metres give an
            // ascent of 3 and a descent of 2.
            if (index > first) {
                const double rise = sample.altitude - samples[index - 1].altitude;
                (rise > 0 ? ascent : descent) += std::abs(rise);
            }
        }
        avgHeartRate = static_cast<std::uint8_t>(std::lround(heartRates / static_cast<double>(count)));
        // With no pedalling there is nothing to divide by, and the average stays empty.
        if (pedalling)
            avgCadence = static_cast<std::uint8_t>(std::lround(cadences / static_cast<double>(pedalling)));
        // Having a maximum shows that power was measured. The average is taken over all the
        // samples, so coasting counts here, unlike for cadence: 200, 0 and 100 watts average 100.
        if (maxPower)
            avgPower = static_cast<std::uint16_t>(std::lround(powers / static_cast<double>(count)));
        // A kilojoule of work at the pedals costs about a kilocalorie; on foot about one a kilogram and kilometre.
        const double perKilometre = sport == Sport_t::Walk ? 0.55 : 1.0;
        // Ten kilometres on foot give 1.0 * 70 * 10 = 700 for a run and 385 for a walk. A ride
        // counts its work in kilojoules, so without power data it gives 0.
        calories = static_cast<std::uint16_t>(
            std::lround(sport == Sport_t::Ride ? work / 1000 : perKilometre * AthleteMass * distance / 1000));
    }

    // Writes the totals into a lap or a session message. `Fields` supplies that message's field
    // for each name used here, and a name it lacks stops the build.
    template <class Fields>
    void Fill(Message_t& message) const
    {
        // A span of one sample lasts 0 seconds, and its speed is then 0 instead of a division by
        // zero.
        const double speed = seconds ? distance / seconds : 0;
        // Elapsed and timer time are the same, because the timer is started once and stopped once,
        // with no pause between.
        message.Set(Fields::TotalElapsedTime, Milliseconds(seconds))
            .Set(Fields::TotalTimerTime, Milliseconds(seconds))
            .Set(Fields::TotalDistance, Centimetres(distance))
            .Set(Fields::TotalCalories, calories)
            .Set(Fields::AvgSpeed, MillimetresPerSecond(speed))
            .Set(Fields::MaxSpeed, MillimetresPerSecond(maxSpeed))
            .Set(Fields::AvgHeartRate, avgHeartRate)
            .Set(Fields::MaxHeartRate, maxHeartRate)
            .SetOptional(Fields::AvgCadence, avgCadence)
            .SetOptional(Fields::MaxCadence, maxCadence)
            .SetOptional(Fields::AvgPower, avgPower)
            .SetOptional(Fields::MaxPower, maxPower);
    }
};

// Gives the fields of a lap message the names that Totals_t::Fill asks for. The members are `auto`
// so that each keeps the type of its own field.
struct LapFields_t {
    static constexpr auto TotalElapsedTime = fit::lap::TotalElapsedTime;
    static constexpr auto TotalTimerTime = fit::lap::TotalTimerTime;
    static constexpr auto TotalDistance = fit::lap::TotalDistance;
    static constexpr auto TotalCalories = fit::lap::TotalCalories;
    static constexpr auto AvgSpeed = fit::lap::AvgSpeed;
    static constexpr auto MaxSpeed = fit::lap::MaxSpeed;
    static constexpr auto AvgHeartRate = fit::lap::AvgHeartRate;
    static constexpr auto MaxHeartRate = fit::lap::MaxHeartRate;
    static constexpr auto AvgCadence = fit::lap::AvgCadence;
    static constexpr auto MaxCadence = fit::lap::MaxCadence;
    static constexpr auto AvgPower = fit::lap::AvgPower;
    static constexpr auto MaxPower = fit::lap::MaxPower;
};

// The session's counterpart of LapFields_t. A total added to Fill needs a member of the same name
// in both structs.
struct SessionFields_t {
    static constexpr auto TotalElapsedTime = fit::session::TotalElapsedTime;
    static constexpr auto TotalTimerTime = fit::session::TotalTimerTime;
    static constexpr auto TotalDistance = fit::session::TotalDistance;
    static constexpr auto TotalCalories = fit::session::TotalCalories;
    static constexpr auto AvgSpeed = fit::session::AvgSpeed;
    static constexpr auto MaxSpeed = fit::session::MaxSpeed;
    static constexpr auto AvgHeartRate = fit::session::AvgHeartRate;
    static constexpr auto MaxHeartRate = fit::session::MaxHeartRate;
    static constexpr auto AvgCadence = fit::session::AvgCadence;
    static constexpr auto MaxCadence = fit::session::MaxCadence;
    static constexpr auto AvgPower = fit::session::AvgPower;
    static constexpr auto MaxPower = fit::session::MaxPower;
};

// Makes the lap message for the samples from `first` to `last`, both included. `start` is the unit
// time of the whole recording and not of the lap; the seconds of the two end samples are added to
// it.
Message_t Lap(const std::vector<Sample_t>& samples, std::size_t first, std::size_t last, std::uint16_t index,
              Sport_t sport, std::uint32_t start, fit::LapTrigger_t trigger)
{
    const Totals_t totals{samples, first, last, sport};
    Message_t lap{MessageNumber_t::Lap};
    // The message is stamped with the end of the lap, while StartTime carries its beginning.
    lap.Set(fit::lap::Timestamp, start + samples[last].second)
        .Set(fit::lap::MessageIndex, index)
        .Set(fit::lap::Event, fit::Event_t::Lap)
        .Set(fit::lap::EventType, fit::EventType_t::Stop)
        .Set(fit::lap::StartTime, start + samples[first].second)
        .Set(fit::lap::StartPositionLat, Semicircles(samples[first].latitude))
        .Set(fit::lap::StartPositionLong, Semicircles(samples[first].longitude))
        .Set(fit::lap::EndPositionLat, Semicircles(samples[last].latitude))
        .Set(fit::lap::EndPositionLong, Semicircles(samples[last].longitude))
        .Set(fit::lap::TotalAscent, static_cast<std::uint16_t>(std::lround(totals.ascent)))
        .Set(fit::lap::TotalDescent, static_cast<std::uint16_t>(std::lround(totals.descent)))
        .Set(fit::lap::Intensity, fit::Intensity_t::Active)
        .Set(fit::lap::Trigger, trigger)
        .Set(fit::lap::Sport, FitSport(sport));
    // Adds times, distance, speeds, heart rate, cadence, power and calories; ascent and descent
    // are set above because Fill does not write them.
    totals.Fill<LapFields_t>(lap);
    return lap;
}

} // namespace

// Lays the activity out in the order of its recording: the timer starts, records follow with each
// lap right after the record that closes it, the timer stops, and the session and activity
// messages sum it all up.
glo::Bytes_t EncodeActivity(const Unit_t& unit, const std::vector<Sample_t>& samples, Sport_t sport, glo::Time_t start,
                            double lapDistance)
{
    const std::uint32_t unitStart = ioa::ToUnitTime(start);
    // Reads the last sample, so an empty list is not allowed.
    const std::uint32_t end = unitStart + samples.back().second;
    std::vector<Message_t> messages{FileId(unit, fit::FileType_t::Activity, unitStart)};
    Message_t creator{MessageNumber_t::FileCreator};
    creator.Set(fit::file_creator::SoftwareVersion, unit.softwareVersion);
    messages.push_back(creator);
    messages.push_back(Timer(unitStart, fit::EventType_t::Start));

    // Kept beside the messages because its size serves as the index of the next lap and, at the
    // end, as the session's number of laps.
    std::vector<Message_t> laps;
    std::size_t lapStart = 0;
    double nextLap = lapDistance;
    for (std::size_t index = 0; index < samples.size(); ++index) {
        messages.push_back(Record(samples[index], unitStart));
        const bool last = index + 1 == samples.size();
        // A lap closes at the first sample on or past the mark, and the last sample closes
        // whatever is left. The test against lapStart keeps a leftover of a single sample from
        // becoming a lap.
        if (samples[index].distance >= nextLap || (last && index > lapStart)) {
            // When the last sample also reaches the mark, only one lap is written, with SessionEnd
            // as its trigger.
            laps.push_back(Lap(samples, lapStart, index, static_cast<std::uint16_t>(laps.size()), sport, unitStart,
                               last ? fit::LapTrigger_t::SessionEnd : fit::LapTrigger_t::Distance));
            messages.push_back(laps.back());
            // The closing sample also opens the next lap, so the time and distance between the two
            // laps are not lost.
            lapStart = index;
            // Moves the mark on and not the distance reached: with laps of 1,000 metres, one
            // closed at 1,004 is followed by a mark at 2,000, so overshoot does not add up. One
            // sample closes at most one lap.
            nextLap += lapDistance;
        }
    }
    messages.push_back(Timer(end, fit::EventType_t::StopAll));

    // Worked out from all the samples again and not from the laps, whose averages could not simply
    // be added.
    const Totals_t totals{samples, 0, samples.size() - 1, sport};
    Message_t session{MessageNumber_t::Session};
    session.Set(fit::session::Timestamp, end)
        .Set(fit::session::MessageIndex, 0)
        .Set(fit::session::Event, fit::Event_t::Session)
        .Set(fit::session::EventType, fit::EventType_t::Stop)
        .Set(fit::session::StartTime, unitStart)
        .Set(fit::session::StartPositionLat, Semicircles(samples.front().latitude))
        .Set(fit::session::StartPositionLong, Semicircles(samples.front().longitude))
        .Set(fit::session::Sport, FitSport(sport))
        .Set(fit::session::FirstLapIndex, 0)
        .Set(fit::session::NumLaps, static_cast<std::uint16_t>(laps.size()))
        .Set(fit::session::Trigger, fit::SessionTrigger_t::ActivityEnd);
    totals.Fill<SessionFields_t>(session);
    messages.push_back(session);

    Message_t activity{MessageNumber_t::Activity};
    activity.Set(fit::activity::Timestamp, end)
        .Set(fit::activity::TotalTimerTime, Milliseconds(totals.seconds))
        .Set(fit::activity::NumSessions, 1)
        .Set(fit::activity::Type, fit::ActivityType_t::Manual)
        .Set(fit::activity::Event, fit::Event_t::Activity)
        .Set(fit::activity::EventType, fit::EventType_t::Stop);
    messages.push_back(activity);
    return fit::EncodeFile(messages);
}

// Writes the samples as a track to follow, with one lap over its whole length placed before the
// records, and then a course point for each landmark.
glo::Bytes_t EncodeCourse(const std::wstring& name, const std::vector<Sample_t>& samples, Sport_t sport,
                          glo::Time_t start, const std::vector<Landmark_t>& landmarks)
{
    const std::uint32_t unitStart = ioa::ToUnitTime(start);
    std::vector<Message_t> messages{FileId({}, fit::FileType_t::Course, unitStart)};
    Message_t course{MessageNumber_t::Course};
    course.Set(fit::course::Sport, FitSport(sport)).SetText(fit::course::Name, name);
    messages.push_back(course);
    // The index of the last sample would wrap around for an empty list, so there has to be at
    // least one sample.
    messages.push_back(Lap(samples, 0, samples.size() - 1, 0, sport, unitStart, fit::LapTrigger_t::SessionEnd));
    messages.push_back(Timer(unitStart, fit::EventType_t::Start));
    for (const Sample_t& sample : samples) {
        // Works on a copy, so the caller's samples keep their values. With heart rate, cadence and
        // power cleared, the record is left with time, place, altitude, distance and speed.
        Sample_t plain = sample;
        plain.heartRate = 0;
        plain.cadence.Reset();
        plain.power.Reset();
        messages.push_back(Record(plain, unitStart));
    }
    messages.push_back(Timer(unitStart + samples.back().second, fit::EventType_t::StopAll));
    std::uint16_t index = 0;
    for (const Landmark_t& landmark : landmarks) {
        // Finds the sample whose distance is closest to the landmark's; the first wins a tie. With
        // samples at 0, 10 and 20 metres, a landmark at 14 or 15 goes to the one at 10.
        const auto nearest = std::ranges::min_element(
            samples, {}, [&](const Sample_t& sample) { return std::abs(sample.distance - landmark.distance); });
        Message_t point{MessageNumber_t::CoursePoint};
        // Time, place and distance come from the sample and not from the landmark, so the point
        // lies exactly on the track.
        point.Set(fit::course_point::MessageIndex, index++)
            .Set(fit::course_point::Timestamp, unitStart + nearest->second)
            .Set(fit::course_point::PositionLat, Semicircles(nearest->latitude))
            .Set(fit::course_point::PositionLong, Semicircles(nearest->longitude))
            .Set(fit::course_point::Distance, Centimetres(nearest->distance))
            .Set(fit::course_point::Type, landmark.type)
            .SetText(fit::course_point::Name, landmark.name);
        messages.push_back(point);
    }
    return fit::EncodeFile(messages);
}

glo::Bytes_t EncodeIntervalWorkout()
{
    // What `value` and `targetValue` mean depends on `duration`. A timed step has milliseconds and
    // a heart rate zone or 0; the repeat step has the index of the step to go back to and the
    // number of rounds.
    struct Step_t {
        const wchar_t* name;
        fit::DurationType_t duration;
        std::uint32_t value;
        fit::TargetType_t target;
        std::uint32_t targetValue;
        fit::Intensity_t intensity;
    };
    constexpr std::uint32_t Minute = 60'000;
    constexpr std::uint32_t HardZone = 4;
    constexpr std::uint32_t Repeats = 5;
    // The repeat step goes back to index 1, Hard, so a step inserted before Hard would need that 1
    // changed. Played through, this is 12 + 5 * (3 + 2) + 10 = 47 minutes.
    const Step_t steps[] = {
        {L"Warm up", fit::DurationType_t::Time, 12 * Minute, fit::TargetType_t::Open, 0, fit::Intensity_t::Warmup},
        {L"Hard", fit::DurationType_t::Time, 3 * Minute, fit::TargetType_t::HeartRate, HardZone,
         fit::Intensity_t::Active},
        {L"Jog", fit::DurationType_t::Time, 2 * Minute, fit::TargetType_t::Open, 0, fit::Intensity_t::Rest},
        {nullptr, fit::DurationType_t::RepeatUntilStepsComplete, 1, fit::TargetType_t::Open, Repeats,
         fit::Intensity_t::Active},
        {L"Cool down", fit::DurationType_t::Time, 10 * Minute, fit::TargetType_t::Open, 0, fit::Intensity_t::Cooldown},
    };
    std::vector<Message_t> messages{FileId({}, fit::FileType_t::Workout, 0)};
    Message_t workout{MessageNumber_t::Workout};
    // The count includes the repeat step, so it is 5 here.
    workout.Set(fit::workout::Sport, fit::Sport_t::Running)
        .Set(fit::workout::NumValidSteps, static_cast<std::uint16_t>(std::size(steps)))
        .SetText(fit::workout::Name, L"5x3 min hills");
    messages.push_back(workout);
    std::uint16_t index = 0;
    for (const Step_t& step : steps) {
        Message_t message{MessageNumber_t::WorkoutStep};
        // The index follows the order of the table, which is what the repeat step counts on.
        message.Set(fit::workout_step::MessageIndex, index++)
            .Set(fit::workout_step::DurationType, step.duration)
            .Set(fit::workout_step::DurationValue, step.value)
            .Set(fit::workout_step::TargetType, step.target)
            .Set(fit::workout_step::TargetValue, step.targetValue)
            .Set(fit::workout_step::Intensity, step.intensity);
        // The repeat step has no name, and a null pointer must not reach SetText.
        if (step.name)
            message.SetText(fit::workout_step::Name, step.name);
        messages.push_back(message);
    }
    return fit::EncodeFile(messages);
}

glo::Bytes_t EncodeCapabilities(const Unit_t& unit)
{
    std::vector<Message_t> messages{FileId(unit, fit::FileType_t::Device, 0)};
    // Activities can be read and erased, which makes 0x02 | 0x08 = 0x0A. Workouts and courses can
    // be written as well, which makes 0x0E.
    const struct {
        fit::FileType_t type;
        std::uint8_t flags;
    } kinds[] = {
        {fit::FileType_t::Activity, Readable | Erasable},
        {fit::FileType_t::Workout, Readable | Writable | Erasable},
        {fit::FileType_t::Course, Readable | Writable | Erasable},
    };
    // Adds one message for each file type, so another type needs only a new row in the table.
    for (const auto& kind : kinds) {
        Message_t message{MessageNumber_t::FileCapabilities};
        message.Set(fit::file_capabilities::Type, kind.type).Set(fit::file_capabilities::Flags, kind.flags);
        messages.push_back(message);
    }
    return fit::EncodeFile(messages);
}

} // namespace examples
