// Makes the sample files of the examples folder: scripts/examples writes them again after a change of format.
//
//     make_examples FOLDER

#include "Fit.h"
#include "Map.h"
#include "Track.h"

#include "fdb/course/CourseData.h"
#include "fdb/course/CourseEntry.h"
#include "fdb/history/History.h"
#include "fdb/workout/collection/FitWorkoutData.h"
#include "fdb/workout/collection/WorkoutData.h"
#include "fdb/workout/collection/WorkoutFolder.h"
#include "fit/MessageParser.h"
#include "glo/Encoding.h"
#include "glo/Exception.h"
#include "glo/win/DebugServer.h"
#include "glo/win/FileSystem.h"
#include "glo/win/Path.h"
#include "glo/win/SafeFile.h"
#include "glo/win/SmartTempFile.h"
#include "kwx/convert/Stylesheets.h"
#include "kwx/write/ActivityList.h"
#include "kwx/write/Courses.h"
#include "kwx/write/Root.h"
#include "kwx/write/Workouts.h"
#include "kwx/write/Writers.h"
#include "xsl/TransformXml.h"

#include <QCoreApplication>

#include <fmt/format.h>

#include <chrono>
#include <exception>
#include <iostream>

namespace examples {
namespace {

using namespace std::chrono;

/// The unit that recorded the samples, and whose folder the examples hold.
constexpr Unit_t Watch{2301, 3912'345'678, 410};
constexpr const wchar_t* WatchName = L"Stride 230";

/// The hills to the south of the town, where the runs and the walk go, and the lake road of the rides.
constexpr Loop_t Woods{47.0412, 8.3104, 400, 42, 512, 0};
constexpr Loop_t LakeRoad{47.0655, 8.2712, 3100, 95, 470, 1.1};
constexpr Loop_t Ridge{47.0327, 8.3268, 900, 110, 590, 2.3};

constexpr double Kilometre = 1000;

/// Every outing starts and ends at home, after whole rounds of its loop.
double Rounds(const Loop_t& loop, int count)
{
    return count * LoopLength(loop);
}

glo::Time_t At(year_month_day day, hours hour, minutes minute)
{
    return glo::Time_t{duration_cast<seconds>((sys_days{day} + hour + minute).time_since_epoch()).count()};
}

fit::MessageParser_t Parse(const glo::Bytes_t& bytes)
{
    return fit::MessageParser_t{bytes};
}

fdb::History_t ToHistory(const glo::Bytes_t& fit)
{
    return fdb::History_t{Parse(fit), 0, WatchName, win::DebugServer_t::Instance()};
}

void WriteBytes(const std::wstring& path, const glo::Bytes_t& bytes)
{
    win::CreateParentDirectories(path);
    win::WriteFileSafely(path, bytes);
}

/// Version 2 of the description, with the fitness data as FIT files in the folders of their types, and where an update
/// of the unit's software would go.
std::string Description()
{
    constexpr std::string_view DataType =
        "    <DataType>\n"
        "      <Name>{}</Name>\n"
        "      <File>\n"
        "        <Specification><Identifier>{}</Identifier></Specification>\n"
        "        <Location><Path>{}</Path>{}<FileExtension>fit</FileExtension></Location>\n"
        "        <TransferDirection>{}</TransferDirection>\n"
        "      </File>\n"
        "    </DataType>\n";
    std::string types = fmt::format(DataType, "FITBinary", "FIT", "Velmor", "<BaseName>*</BaseName>", "InputOutput");
    const struct {
        int type;
        const char* folder;
        const char* direction;
    } folders[] = {
        {4, "Activities", "OutputFromUnit"}, {5, "Workouts", "InputOutput"}, {6, "Courses", "InputOutput"},
        {7, "Schedules", "InputToUnit"},     {3, "Settings", "InputOutput"},
    };
    for (const auto& folder : folders) {
        const std::string name = fmt::format("FIT_TYPE_{}", folder.type);
        types += fmt::format(DataType, name, name, fmt::format("Velmor/{}", folder.folder), "", folder.direction);
    }
    return fmt::format("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                       "<Device xmlns=\"http://velmor.example/xmlschemas/VelmorDevice/v2\">\n"
                       "  <Model>\n"
                       "    <PartNumber>006-B{:04}-00</PartNumber>\n"
                       "    <SoftwareVersion>{}</SoftwareVersion>\n"
                       "    <Description>Stride 230</Description>\n"
                       "  </Model>\n"
                       "  <Id>{}</Id>\n"
                       "  <MassStorageMode>\n"
                       "{}"
                       "    <UpdateFile>\n"
                       "      <PartNumber>006-B{:04}-00</PartNumber>\n"
                       "      <Version><Major>{}</Major><Minor>{}</Minor></Version>\n"
                       "      <Path>Velmor/RemoteSW</Path>\n"
                       "      <FileName>Update.rgn</FileName>\n"
                       "    </UpdateFile>\n"
                       "  </MassStorageMode>\n"
                       "</Device>\n",
                       Watch.product, Watch.softwareVersion, Watch.serialNumber, types, Watch.product,
                       Watch.softwareVersion / 100, Watch.softwareVersion % 100);
}

/// The name that the unit gives an activity's file.
std::wstring DeviceFileName(glo::Time_t start)
{
    const sys_seconds time{seconds{start.GetSeconds()}};
    const year_month_day day{floor<days>(time)};
    const hh_mm_ss clock{time - floor<days>(time)};
    return glo::ToWide(fmt::format("{:04}-{:02}-{:02}-{:02}-{:02}-{:02}.fit", static_cast<int>(day.year()),
                                   static_cast<unsigned>(day.month()), static_cast<unsigned>(day.day()),
                                   clock.hours().count(), clock.minutes().count(), clock.seconds().count()),
                       glo::AsciiCodePage);
}

void WriteAll(const std::wstring& folder)
{
    // A tempo run and a ride on the lake road, as files copied from the unit.
    const glo::Bytes_t run = EncodeActivity(Watch, Simulate({Woods, Sport_t::Run, Rounds(Woods, 3), 3.25, 2, 11}),
                                            Sport_t::Run, At(2026y / November / 21, 7h, 42min), Kilometre);
    WriteBytes(folder + L"tempo-run.fit", run);
    const glo::Bytes_t ride =
        EncodeActivity(Watch, Simulate({LakeRoad, Sport_t::Ride, Rounds(LakeRoad, 2), 8.1, 3, 12}), Sport_t::Ride,
                       At(2026y / November / 22, 9h, 15min), 10 * Kilometre);
    WriteBytes(folder + L"lake-ride.fit", ride);

    // A walk over the ridge, exported as GPX as the program exports it.
    {
        const std::vector<Sample_t> walk = Simulate({Ridge, Sport_t::Walk, Rounds(Ridge, 1), 1.35, 20, 13});
        const fdb::History_t history =
            ToHistory(EncodeActivity(Watch, walk, Sport_t::Walk, At(2026y / November / 28, 14h, 5min), 2 * Kilometre));
        const win::SmartTempFile_t kwx{L"kwx"};
        kwx::WriteActivitiesFile(kwx.GetPath(), history);
        xsl::TransformXml(kwx.GetPath(), folder + L"ridge-walk.gpx", kwx::stylesheets::ToGpx);
    }

    // A run of October, as another installation exported it, with a workout and a course.
    {
        const fdb::History_t history =
            ToHistory(EncodeActivity(Watch, Simulate({Woods, Sport_t::Run, Rounds(Woods, 3), 3.0, 20, 21}),
                                     Sport_t::Run, At(2026y / October / 18, 8h, 30min), Kilometre));
        fdb::WorkoutData_t workouts;
        workouts.Insert(fdb::FitWorkoutData_t{Parse(EncodeIntervalWorkout()), L""});
        const std::vector<Sample_t> loop = Simulate({LakeRoad, Sport_t::Ride, Rounds(LakeRoad, 1), 7.5, 30, 23});
        const std::vector<Landmark_t> landmarks{
            {L"Harbour", 3, 2.1 * Kilometre}, // water
            {L"Top", 1, 8.8 * Kilometre},     // summit
            {L"Bend", 6, 12.4 * Kilometre},   // left
            {L"Cafe", 4, 16.9 * Kilometre},   // food
        };
        fdb::CourseData_t courses;
        courses.Insert(fdb::CourseEntry_t{
            Parse(EncodeCourse(L"Lake Loop", loop, Sport_t::Ride, At(2026y / October / 1, 9h, 0min), landmarks)), L""});

        ko2::KorrimoDatabase_t root = kwx::MakeRoot();
        root.folders.Emplace();
        root.activities = kwx::MakeActivityList(history);
        fdb::IncludeSchedule_t includeSchedule;
        kwx::MakeWorkoutFolder(fdb::WorkoutFolder_t{{}, workouts}, includeSchedule, root.workouts.Emplace());
        root.courses = kwx::MakeCourseList(courses);
        kwx::WriteRootFile(folder + L"history.kwx", root);
    }

    // The map of the area, which the tour installs in the map folder.
    WriteMap(win::ToSystemPath(folder), {Woods, LakeRoad, Ridge});

    // The unit's own folder, with three activities that are not yet in any account.
    const std::wstring unit = folder + L"device/";
    win::CreateParentDirectories(unit + L"Velmor/VelmorDevice.xml");
    win::WriteFileSafely(unit + L"Velmor/VelmorDevice.xml", Description());
    WriteBytes(unit + L"Velmor/DeviceCapabilities.fit", EncodeCapabilities(Watch));
    const struct {
        Outing_t outing;
        glo::Time_t start;
        double lapDistance;
    } received[] = {
        {{Woods, Sport_t::Run, Rounds(Woods, 2), 2.9, 3, 31}, At(2026y / December / 1, 18h, 20min), Kilometre},
        {{Woods,
          Sport_t::Run,
          Rounds(Woods, 3),
          3.1,
          3,
          32,
          {{720, 180, 1.3}, {1020, 180, 1.3}, {1320, 180, 1.3}, {1620, 180, 1.3}, {1920, 180, 1.3}}},
         At(2026y / December / 3, 18h, 5min),
         Kilometre},
        {{LakeRoad, Sport_t::Ride, Rounds(LakeRoad, 1), 7.8, 4, 33},
         At(2026y / December / 6, 10h, 30min),
         5 * Kilometre},
    };
    for (const auto& item : received) {
        const Sport_t sport = item.outing.sport;
        WriteBytes(unit + L"Velmor/Activities/" + DeviceFileName(item.start),
                   EncodeActivity(Watch, Simulate(item.outing), sport, item.start, item.lapDistance));
    }
}

} // namespace
} // namespace examples

int main(int argc, char** argv)
{
    QCoreApplication application{argc, argv};
    if (argc != 2) {
        std::cerr << "Usage: make_examples FOLDER\n";
        return 2;
    }
    try {
        examples::WriteAll(win::WithTrailingSlash(win::FromSystemPath(argv[1])));
    } catch (const glo::Exception_t& error) {
        std::wcerr << error.GetMessage() << L'\n';
        return 1;
    } catch (const std::exception& error) {
        std::cerr << error.what() << '\n';
        return 1;
    }
    return 0;
}
