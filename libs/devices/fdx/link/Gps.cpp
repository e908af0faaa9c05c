#include "fdx/link/Gps.h"

#include "fdb/activity/Lap.h"
#include "fdb/activity/MultisportRun.h"
#include "fdb/activity/MultisportSession.h"
#include "fdb/activity/MultisportTransition.h"
#include "fdb/activity/Run.h"
#include "fdb/course/CourseData.h"
#include "fdb/creator/DeviceSource.h"
#include "fdb/goals/ActivityGoals.h"
#include "fdb/history/History.h"
#include "fdb/profile/UserProfileData.h"
#include "fdb/track/FitnessTrack.h"
#include "fdb/workout/Exception.h"
#include "fdb/workout/collection/WorkoutData.h"
#include "fdx/DeviceLimits.h"
#include "fdx/Exception.h"
#include "ftx_link/Channel.h"
#include "glo/Assert.h"
#include "glo/Optional.h"
#include "ioa/UnitTime.h"
#include "iol/Exception.h"
#include "thr/CancelRequested.h"
#include "zdx/Device.h"

namespace fdx {

namespace {

using Protocols_t = ioa::Protocols_t;

bool Has(const Protocols_t& protocols, std::uint16_t number, std::initializer_list<Protocols_t::DataTypes_t> types)
{
    return protocols.SupportsProtocol({'A', number}, types);
}

/// The laps of a run, by the indexes it names; none when they are missing or reversed.
std::vector<const ftx::Lap_t*> LapsOf(const fdb::RunWorkout_t& run, const ftx::History_t& received)
{
    std::vector<const ftx::Lap_t*> laps;
    const auto first = received.laps.find(run.firstLapIndex);
    const auto last = received.laps.find(run.lastLapIndex);
    if (first == received.laps.end() || last == received.laps.end() || run.lastLapIndex < run.firstLapIndex)
        return laps;
    for (auto lap = first; lap != std::next(last); ++lap)
        laps.push_back(&lap->second);
    return laps;
}

glo::Optional_t<fdb::FitnessTrack_t> TrackOf(const fdb::RunWorkout_t& run, const ftx::History_t& received)
{
    const auto found = received.tracks.find(run.trackIndex);
    if (found == received.tracks.end())
        return {};
    fdb::FitnessTrack_t track;
    track.FromDevice(found->second, run.sport);
    return track;
}

/// The part of the run's track that a lap covers: up to the next lap's start, and for the last to the end.
glo::Optional_t<fdb::FitnessTrack_t> LapTrack(const glo::Optional_t<fdb::FitnessTrack_t>& track,
                                              const std::vector<const ftx::Lap_t*>& laps, std::size_t index)
{
    if (!track)
        return {};
    glo::Optional_t<glo::Time_t> end;
    if (index + 1 < laps.size())
        end = laps[index + 1]->startTime;
    return track->Extract(laps[index]->startTime, end);
}

/// A running lap's cadence came from a foot pod.
fdb::Lap_t MakeLap(const ftx::Lap_t& values, std::int32_t number, glo::Optional_t<fdb::FitnessTrack_t> track,
                   ftx::Sport_t sport)
{
    ftx::Lap_t record = values;
    fdb::LapExtensionValues_t extension;
    if (sport == ftx::Sport_t::Running) {
        extension.averageRunCadence = record.cadence;
        record.cadence = ftx::Cadence_t{};
    }
    return fdb::Lap_t{record, number, std::move(track), extension};
}

template <class Work>
auto Translating(Work work, std::source_location where = std::source_location::current())
{
    try {
        return work();
    } catch (const iol::BadFrame_t& failure) {
        // The words are for the log: the transfer tells the user of a failed step in its own text.
        throw glo::CommunicationsError_t{L"The unit sent a frame that could not be read: " + failure.GetMessage(),
                                         where};
    }
}

} // namespace

void CapabilitiesFinder_t::FindCapabilities(std::set<int>& capabilities, const Protocols_t& protocols) const
{
    const Protocols_t::DataTypes_t workoutTypes{1002, 1008};
    if (Has(protocols, 1002, {workoutTypes}) && Has(protocols, 1003, {{1003}}) && Has(protocols, 1005, {{1005}}))
        capabilities.insert(zdx::CapWorkouts);
    if (Has(protocols, 1017, {workoutTypes}) && Has(protocols, 1003, {{1003}}) && Has(protocols, 1005, {{1005}}))
        capabilities.insert(zdx::CapSendWorkouts);
    const bool history = (Has(protocols, 906, {{906}}) && Has(protocols, 302, {{311}, {301}})) ||
                         (Has(protocols, 1000, {{1000, 1010}}) && Has(protocols, 906, {{1001}}) &&
                          Has(protocols, 302, {{311}, {303}})) ||
                         (Has(protocols, 1000, {{1009}}) && Has(protocols, 906, {{1011, 1015}}) &&
                          (Has(protocols, 302, {{311}, {304}}) || Has(protocols, 302, {{311}, {1018}})));
    if (history)
        capabilities.insert(zdx::CapReceiveHistory);
    if (Has(protocols, 1006, {{1006}}) && Has(protocols, 1007, {{1007}}) && Has(protocols, 302, {{311}, {304}}) &&
        Has(protocols, 1008, {{1012}}))
        capabilities.insert(zdx::CapCourses);
    if (Has(protocols, 1018, {{1006}}) && Has(protocols, 1007, {{1007}}) && Has(protocols, 302, {{311}, {1018}}) &&
        Has(protocols, 1008, {{1012}}))
        capabilities.insert(zdx::CapSendCourses);
    if (Has(protocols, 1004, {{1004}}))
        capabilities.insert(zdx::CapUserProfile);
    if (Has(protocols, 1016, {{1016}}))
        capabilities.insert(zdx::CapSendUserProfile);
    if (Has(protocols, 1013, {{1014}}))
        capabilities.insert(zdx::CapSendNewLeaf);
    if (Has(protocols, 1014, {}) && protocols.SupportsProtocol({'D', 1017}))
        capabilities.insert(zdx::CapSendActivityGoals);
}

const zdx::CapabilitiesFinderList_t& GetFitnessCapabilityFinders()
{
    static const zdx::CapabilitiesFinderList_t finders = [] {
        zdx::CapabilitiesFinderList_t list;
        list.push_back(glo::MakeAuto<zdx::CapabilitiesFinder_t>());
        list.push_back(glo::MakeAuto<CapabilitiesFinder_t>());
        return list;
    }();
    return finders;
}

void AssembleHistory(const ftx::History_t& received, const fdb::Creator_t& creator, fdb::History_t& history)
{
    using Multisport_t = fdb::RunWorkout_t::Multisport_t;
    history.Clear();
    const auto& runs = received.runs;
    for (std::size_t index = 0; index < runs.size(); ++index) {
        const fdb::RunWorkout_t& run = runs[index];
        const std::vector<const ftx::Lap_t*> laps = LapsOf(run, received);
        if (laps.empty())
            continue;
        if (run.multisport == Multisport_t::No) {
            const glo::Optional_t<fdb::FitnessTrack_t> track = TrackOf(run, received);
            const glo::Time_t start = laps.front()->startTime;
            history.AddRun(run.sport, fdb::Run_t{start, track, run, creator});
            for (std::size_t lap = 0; lap < laps.size(); ++lap)
                history.AddRunLap(start, MakeLap(*laps[lap], static_cast<std::int32_t>(lap + 1),
                                                 LapTrack(track, laps, lap), run.sport));
            continue;
        }
        std::int32_t transition = 1;
        glo::Optional_t<glo::Time_t> sessionStart;
        for (;; ++index) {
            const fdb::RunWorkout_t& leg = runs[index];
            const std::vector<const ftx::Lap_t*> legLaps = LapsOf(leg, received);
            if (!legLaps.empty()) {
                if (!sessionStart) {
                    sessionStart = legLaps.front()->startTime;
                    const fdb::MultisportSession_t session{*sessionStart};
                    if (history.FindSession(session) == history.Sessions().end())
                        history.AddSession(session);
                }
                const glo::Optional_t<fdb::FitnessTrack_t> track = TrackOf(leg, received);
                const glo::Time_t legStart = legLaps.front()->startTime;
                history.AddLeg(*sessionStart, fdb::MultisportRun_t{legStart, track, leg, creator});
                std::int32_t number = 1;
                for (std::size_t lap = 0; lap < legLaps.size(); ++lap) {
                    const bool last = lap + 1 == legLaps.size();
                    if (last && leg.programType == fdb::RunWorkout_t::Program_t::AutoMultisport &&
                        legLaps[lap]->intensity == ftx::Intensity_t::Resting) {
                        history.AddTransition(
                            *sessionStart,
                            fdb::MultisportTransition_t{*legLaps[lap], transition++, LapTrack(track, legLaps, lap)});
                    } else {
                        history.AddLegLap(legStart,
                                          MakeLap(*legLaps[lap], number++, LapTrack(track, legLaps, lap), leg.sport));
                    }
                }
            }
            if (leg.multisport == Multisport_t::LastInSession || index + 1 == runs.size() ||
                runs[index + 1].multisport == Multisport_t::No)
                break;
        }
    }
}

template <class Exchange>
auto Gps_t::Exchange(const thr::CancelRequested_t& cancel, Progress_t* progress, Exchange exchange)
{
    const std::scoped_lock lock{GetLock()};
    zdx::LinkCancel_t linkCancel{cancel};
    zdx::CheckedProgress_t<ftx::Phase_t> checked{cancel, progress};
    const std::unique_ptr<iol::Link_t> link = CreateFitnessLink(linkCancel);
    glo::Assert(link != nullptr);
    ftx::Channel_t channel{*link};
    return exchange(channel, &checked);
}

template <class Work>
auto Gps_t::Exchange(UnitData_t kind, const thr::CancelRequested_t& cancel, Progress_t* progress, Work work)
{
    glo::Optional_t<NamedMutexLock_t> named;
    if (NamedMutex_t* mutex = GetDataMutex(kind))
        named.Emplace(*mutex, cancel);
    return Exchange(cancel, progress, std::move(work));
}

NamedMutex_t* Gps_t::GetDataMutex(UnitData_t kind)
{
    const glo::Lock_t guard{dataMutexesGuard_};
    std::unique_ptr<NamedMutex_t>& mutex = dataMutexes_[static_cast<std::size_t>(kind)];
    if (!mutex) {
        const glo::Optional_t<std::uint32_t> unitId = GetFitnessUnitId();
        if (!unitId)
            return nullptr;
        mutex = std::make_unique<NamedMutex_t>(GetUnitDataMutexName(kind, *unitId));
    }
    return mutex.get();
}

fdb::Creator_t Gps_t::GetCreator()
{
    const glo::Optional_t<std::uint32_t> unitId = GetFitnessUnitId();
    if (!unitId)
        return fdb::Creator_t::Unknown();
    const ioa::ProductData_t& product = GetFitnessProductData();
    const std::int16_t version = product.softwareVersion;
    const fdb::Version_t parts{static_cast<std::uint16_t>(version / 100), static_cast<std::uint16_t>(version % 100)};
    return fdb::Creator_t{fdb::DeviceSource_t{GetFitnessDescription(), *unitId, product.productId, parts}};
}

void Gps_t::ReceiveFitnessData(fdb::History_t& history, const thr::CancelRequested_t& cancel, Progress_t* progress)
{
    ftx::History_t received;
    Translating([&] {
        Exchange(UnitData_t::Fitness, cancel, progress,
                 [&](ftx::Channel_t& channel, Progress_t* checked) { channel.ReceiveFitnessData(received, checked); });
    });
    AssembleHistory(received, GetCreator(), history);
}

void Gps_t::SendWorkouts(const fdb::WorkoutData_t& workouts, const thr::CancelRequested_t& cancel, Progress_t* progress)
{
    const fdb::WorkoutData_t fitting = workouts.SelectWithinLimits(GetWorkoutLimits());
    ftx::Workouts_t packets;
    ftx::Schedule_t occurrences;
    std::set<std::wstring> unsupported;
    for (const fdb::FitWorkoutData_t& entry : fitting) {
        try {
            packets.insert(ftx::Workout_t{entry.GetWorkout().ToDevice(entry.GetSport())});
        } catch (const fdb::UnsupportedRepeatStep_t&) {
            unsupported.insert(entry.GetName());
            continue;
        }
        for (const glo::Time_t day : entry.GetSchedule())
            occurrences.insert(ftx::WorkoutOccurrence_t{entry.GetName(), ioa::ToUnitTime(day)});
    }
    Exchange(UnitData_t::Workouts, cancel, progress, [&](ftx::Channel_t& channel, Progress_t* checked) {
        channel.SendWorkouts(packets, occurrences, checked);
    });
    if (!unsupported.empty())
        throw UnsupportedWorkouts_t{std::move(unsupported)};
}

void Gps_t::ReceiveWorkouts(fdb::WorkoutData_t& workouts, const thr::CancelRequested_t& cancel, Progress_t* progress)
{
    workouts.Clear();
    ftx::Workouts_t packets;
    ftx::Schedule_t occurrences;
    Translating([&] {
        Exchange(UnitData_t::Workouts, cancel, progress, [&](ftx::Channel_t& channel, Progress_t* checked) {
            channel.ReceiveWorkouts(packets, occurrences, checked);
        });
    });
    for (const ftx::Workout_t& packet : packets) {
        fdb::Schedule_t schedule;
        for (auto occurrence = occurrences.begin(); occurrence != occurrences.end();) {
            if (occurrence->GetName() != packet.GetContent().name) {
                ++occurrence;
                continue;
            }
            if (const auto time = ioa::FromUnitTime(occurrence->GetDate()))
                schedule.insert(glo::Time_t{time->ToUtcDateTm()});
            occurrence = occurrences.erase(occurrence);
        }
        workouts.Add(fdb::Workout_t{packet.GetContent(), fdb::Creator_t::Unknown(), std::move(schedule)},
                     packet.GetContent().sport);
    }
}

void Gps_t::SendCourses(const fdb::CourseData_t& courses, const thr::CancelRequested_t& cancel, Progress_t* progress)
{
    const fdb::CourseData_t fitting = courses.CopyWithinLimits(GetCourseLimits());
    ftx::Courses_t records;
    std::int32_t courseIndex = 0;
    std::int32_t trackIndex = 0;
    for (const fdb::CourseEntry_t& entry : fitting) {
        const fdb::Course_t& course = entry.GetCourse();
        ftx::CourseItem_t item;
        std::int32_t track = -1;
        if (course.GetTrack()) {
            track = trackIndex++;
            item.track = course.GetTrack()->ToDevice();
        }
        item.header = ftx::CoursePacket_t{courseIndex, course.GetName(), track};
        std::int32_t lapIndex = 0;
        for (const fdb::CourseLap_t& lap : course.GetLaps())
            item.laps[lapIndex++] = lap.GetValues();
        for (const fdb::CoursePoint_t& point : entry.GetPoints())
            item.points.insert_or_assign(point.GetTime(), point.ToDevice(courseIndex));
        records.emplace(courseIndex++, std::move(item));
    }
    Exchange(UnitData_t::Courses, cancel, progress,
             [&](ftx::Channel_t& channel, Progress_t* checked) { channel.SendCourses(records, checked); });
}

void Gps_t::ReceiveCourses(fdb::CourseData_t& courses, const thr::CancelRequested_t& cancel, Progress_t* progress)
{
    courses.Clear();
    ftx::Courses_t records;
    Translating([&] {
        Exchange(UnitData_t::Courses, cancel, progress,
                 [&](ftx::Channel_t& channel, Progress_t* checked) { channel.ReceiveCourses(records, checked); });
    });
    for (const auto& [index, record] : records) {
        fdb::Course_t::Laps_t laps;
        std::int32_t number = 1;
        for (const auto& [lapIndex, values] : record.laps)
            laps.emplace_back(number++, values);
        glo::Optional_t<fdb::FitnessTrack_t> track;
        if (!record.track.empty()) {
            fdb::FitnessTrack_t made;
            made.FromDevice(record.track, {});
            track = std::move(made);
        }
        fdb::Course_t course{record.header.GetName(), std::move(laps), track, L"", fdb::Creator_t::Unknown()};
        fdb::CoursePoints_t points;
        if (track) {
            for (const auto& [time, point] : record.points) {
                for (const fdb::TimedPoint_t& timed : *track) {
                    if (timed.time != time)
                        continue;
                    if (timed.point.position)
                        points.insert(fdb::CoursePoint_t{point, *timed.point.position, timed.point.altitude});
                    break;
                }
            }
        }
        courses.Add(std::move(course), std::move(points));
    }
}

void Gps_t::SendUserProfile(const fdb::UserProfileData_t& profile, const thr::CancelRequested_t& cancel,
                            Progress_t* progress)
{
    Exchange(UnitData_t::UserProfile, cancel, progress, [&](ftx::Channel_t& channel, Progress_t* checked) {
        channel.SendUserProfile(profile.ToDeviceRecord(), checked);
        if (profile.GetActivities().HasCalorieBurnData() && HasCapability(zdx::CapSendNewLeaf))
            channel.SendCalorieBurnData(profile.GetActivities().GetCalorieBurnData());
    });
}

void Gps_t::ReceiveUserProfile(fdb::UserProfileData_t& profile, const thr::CancelRequested_t& cancel,
                               Progress_t* progress)
{
    const ftx::UserProfile_t record = Translating([&] {
        return Exchange(UnitData_t::UserProfile, cancel, progress, [&](ftx::Channel_t& channel, Progress_t* checked) {
            return channel.ReceiveUserProfile(checked);
        });
    });
    profile = fdb::UserProfileData_t{record};
}

void Gps_t::SendActivityGoals(const fdb::ActivityGoals_t& goals, const thr::CancelRequested_t& cancel,
                              Progress_t* progress)
{
    Exchange(UnitData_t::ActivityGoals, cancel, progress,
             [&](ftx::Channel_t& channel, Progress_t* checked) { channel.SendActivityGoals(goals.goals, checked); });
}

void Gps_t::SendFitnessCommand(const thr::CancelRequested_t& cancel)
{
    Exchange(cancel, nullptr, [](ftx::Channel_t& channel, Progress_t*) { channel.SendFitnessCommand(); });
}

namespace {

/// The limits are asked of the unit with a cancel object that nobody sets and without progress, whichever question
/// comes first.
const thr::CancelRequested_t& NeverCancelled()
{
    static const thr::CancelRequestedFunctor_t never;
    return never;
}

} // namespace

const ftx::WorkoutLimits_t& Gps_t::GetWorkoutLimits()
{
    if (!workoutLimits_)
        workoutLimits_ = Exchange(NeverCancelled(), nullptr, [&](ftx::Channel_t& channel, Progress_t* checked) {
            return channel.GetWorkoutLimits(checked);
        });
    return *workoutLimits_;
}

const ftx::CourseLimits_t& Gps_t::GetCourseLimits()
{
    if (!courseLimits_)
        courseLimits_ = Exchange(NeverCancelled(), nullptr, [&](ftx::Channel_t& channel, Progress_t* checked) {
            return channel.GetCourseLimits(checked);
        });
    return *courseLimits_;
}

// Of the checks and selections of the workout and course data, only the course room check is long enough to take a
// cancel and a progress; the others are handed the limits alone.
bool Gps_t::WorkoutFitsLimits(const fdb::WorkoutData_t& workouts, const thr::CancelRequested_t& /*cancel*/,
                              Progress_t* /*progress*/)
{
    return workouts.FitsLimits(GetWorkoutLimits());
}

bool Gps_t::CourseFitsLimits(const fdb::CourseData_t& courses, const Names_t& names,
                             const thr::CancelRequested_t& cancel, Progress_t* progress)
{
    return courses.FitsLimits(GetCourseLimits(), InCourseOrder(names), cancel, progress);
}

void Gps_t::SelectWorkoutsWithinLimits(fdb::WorkoutData_t& selection, const fdb::WorkoutData_t& library,
                                       const Names_t& preferred, const thr::CancelRequested_t& /*cancel*/,
                                       Progress_t* /*progress*/)
{
    selection = library.SelectForDevice(GetWorkoutLimits(), preferred);
}

void Gps_t::SelectCoursesWithinLimits(const fdb::CourseData_t& courses, const Names_t& preferred, Names_t& selected,
                                      const thr::CancelRequested_t& /*cancel*/, Progress_t* /*progress*/)
{
    selected = AsNames(courses.SelectWithinLimits(GetCourseLimits(), InCourseOrder(preferred)));
}

std::wstring Gps_t::DescribeWorkoutLimits(const fdb::WorkoutData_t& selection)
{
    return fdx::DescribeWorkoutLimits(GetWorkoutLimits(), selection);
}

std::wstring Gps_t::DescribeCourseLimits(const fdb::CourseData_t&, const Names_t&)
{
    return fdx::DescribeCourseLimits(GetCourseLimits());
}

double Gps_t::WorkoutLimitValue(const fdb::WorkoutData_t& workouts, const Names_t& names)
{
    return workouts.GetUsagePercent(GetWorkoutLimits(), names);
}

double Gps_t::CourseLimitValue(const fdb::CourseData_t& courses, const Names_t& names)
{
    return courses.GetLimitUsage(GetCourseLimits(), InCourseOrder(names));
}

glo::Optional_t<std::uint32_t> UsbGps_t::GetFitnessUnitId()
{
    if (!HasCapability(zdx::CapUnitId))
        return std::nullopt;
    return zdx::UsbGps_t::GetUnitId();
}

glo::Optional_t<std::uint32_t> SerialGps_t::GetFitnessUnitId()
{
    if (!HasCapability(zdx::CapUnitId))
        return std::nullopt;
    return zdx::SerialGps_t::GetUnitId();
}

} // namespace fdx
