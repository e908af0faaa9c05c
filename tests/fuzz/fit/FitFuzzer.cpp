#include "fdb/course/CourseEntry.h"
#include "fdb/history/History.h"
#include "fdb/profile/UserProfileActivity.h"
#include "fdb/workout/collection/FitWorkoutData.h"
#include "fit/File.h"
#include "glo/bin/memstream.h"
#include "glo/win/DebugServer.h"
#include "support/Fuzz.h"

#include <cstddef>
#include <cstdint>

// A FIT file, as an import or a transfer from a unit reads it: decoded, then made into activities, a workout, a course
// and a sport's profile, each of which is then used as the program uses it. The program's own exceptions are how bad
// data is refused; anything else that escapes is a fault.

namespace {

void UseActivities(const fdb::History_t& history)
{
    glo::Optional_t<glo::Time_t> previousLapEnd;
    for (const auto& [sport, runs] : history.RunsBySport())
        for (const fdb::Run_t& run : runs) {
            const glo::Time_t start = *run.GetStartTime();
            history.GetRunTrack(start);
            fdb::History_t::MergeLapTracks(history.GetRunLaps(start), previousLapEnd);
            history.MakeCourse(start, sport, L"Course");
        }
    for (const fdb::MultisportSession_t& session : history.Sessions())
        history.CombineMultisportTrack(session);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    bin::imemstream stream{data, size};
    fit::File_t file;
    file.SetData(stream);
    const fit::MessageParser_t& parser = file.GetParser();
    const double timeOffset = file.GetTimeOffset().GetOr(0);

    parser.GetCapabilities();
    parser.GetSessionSport(timeOffset, {});
    parser.GetSourceDeviceTypes(glo::Time_t{0});
    support::Refusing([&] {
        UseActivities(fdb::History_t{parser, timeOffset, L"Unit", win::DebugServer_t::Instance()});
    });
    support::Refusing([&] {
        // The file stands for the unit's schedules file too.
        const fdb::FitWorkoutData_t workout{parser, L"Unit", &parser};
        workout.GetMessages();
    });
    support::Refusing([&] {
        const fdb::CourseEntry_t course{parser, L"Unit", timeOffset};
        course.GetUsage();
        course.GetFitFiles();
    });
    support::Refusing([&] {
        // As a sport file, and as the settings file beside it.
        const fdb::UserProfileActivity_t sport{parser, 60, parser.GetCapabilities().GetSportMetZoneCount(), &parser};
        sport.GetValues();
    });
    return 0;
}
