/*
 * Builds each legacy file in memory with the program's own record classes, then writes it to disk
 * in one piece. A versioned stream over the buffer is constructed first in every writer, before
 * any record. Trees are stored depth first: a folder, run, lap, course or point is followed by a
 * 32-bit count of its children, then by the children themselves. A count must therefore match what
 * is written next, except where damage is wanted.
 */
#include "accounts/testing/LegacyFiles.h"

#include "fdb/activity/Lap.h"
#include "fdb/activity/Run.h"
#include "fdb/course/Course.h"
#include "fdb/course/CoursePoint.h"
#include "fdb/creator/Creator.h"
#include "fdb/history/Folder.h"
#include "fdb/legacy/Input.h"
#include "fdb/workout/Workout.h"
#include "fdb_records/RunWorkout.h"
#include "glo/bin/stringstream.h"
#include "glo/doc/VersionedStream.h"
#include "glo/win/CodePage.h"
#include "support/Sandbox.h"

namespace ko::testing {
namespace {

constexpr std::uint16_t DataVersion = 114;

glo::Time_t At(int seconds)
{
    return glo::Time_t{LegacyStartSeconds + seconds};
}

// The length goes along with the pointer, since the binary data may hold zero bytes that would
// otherwise end the text early.
void Save(const std::filesystem::path& path, const bin::stringstream& stream)
{
    const auto& bytes = stream.GetBytes();
    support::WriteFile(path, {reinterpret_cast<const char*>(bytes.data()), bytes.size()});
}

void WriteFolder(doc::VersionedOstream_t& document, const std::wstring& name, std::uint32_t children)
{
    fdb::Folder_t{false, name}.Write(document);
    document.GetStream() << children;
}

// Writes a run with one lap of 60 seconds, both starting at the same time. A `lastLapChildren`
// other than 0 is a promise that nothing here keeps, as no child follows the count.
void WriteRun(doc::VersionedOstream_t& document, int start, std::uint32_t lastLapChildren = 0)
{
    fdb::Run_t{At(start), {}, fdb::RunWorkout_t{}, fdb::Creator_t{}}.Write(document);
    document.GetStream() << std::uint32_t{1};
    ftx::Lap_t values;
    values.startTime = At(start);
    values.totalTime = glo::TimeSpan_t{60};
    values.distance = 200;
    fdb::Lap_t{values, 1}.Write(document);
    document.GetStream() << lastLapChildren;
}

} // namespace

// Starts of {0, 3600} give "Running" a count of 2 and runs at 10:00 and 11:00 UTC.
void WriteLegacyHistory(const std::filesystem::path& path, const std::vector<int>& runStarts, bool damaged)
{
    bin::stringstream stream;
    doc::VersionedOstream_t document{stream, fdb::HistoryTreeId, DataVersion};
    WriteFolder(document, L"Running", static_cast<std::uint32_t>(runStarts.size()));
    for (const int start : runStarts)
        WriteRun(document, start);
    if (damaged) {
        // The damage comes after the intact "Running" folder. The lap of this run, a day after the
        // base time, claims one child, but the next bytes are those of the folder "Other".
        WriteFolder(document, L"Biking", 1);
        WriteRun(document, 86'400, 1);
    } else {
        WriteFolder(document, L"Biking", 0);
    }
    WriteFolder(document, L"Other", 0);
    WriteFolder(document, L"Multisport", 0);
    Save(path, stream);
}

void WriteLegacyCourses(const std::filesystem::path& path, const std::vector<std::wstring>& names)
{
    bin::stringstream stream;
    doc::VersionedOstream_t document{stream, fdb::CourseTreeId, DataVersion};
    WriteFolder(document, L"Courses", static_cast<std::uint32_t>(names.size()));
    for (const std::wstring& name : names) {
        fdb::Course_t{name, {}, {}, L"", fdb::Creator_t{}}.Write(document);
        // One point follows the course, and the point's own count of 0 closes it.
        stream << std::uint32_t{1};
        fdb::CoursePoint_t{At(0), geo::Position_t{}, {}, L"Start", fdb::CoursePoint_t::PointType_t{}}.Write(document);
        stream << std::uint32_t{0};
    }
    Save(path, stream);
}

void WriteLegacyWorkouts(const std::filesystem::path& path, const std::vector<std::wstring>& runningNames)
{
    bin::stringstream stream;
    doc::VersionedOstream_t document{stream, fdb::WorkoutTreeId, DataVersion};
    // Here a leading byte tells the kinds apart, 0 for a folder and 1 for a workout. Workouts get
    // no child count after them.
    const auto folder = [&](const std::wstring& name, std::uint32_t children) {
        stream << std::uint8_t{0} << name << children;
    };
    folder(L"Running", static_cast<std::uint32_t>(runningNames.size()));
    for (const std::wstring& name : runningNames) {
        stream << std::uint8_t{1};
        fdb::Workout_t workout;
        workout.SetName(name);
        workout.Write(document);
    }
    folder(L"Biking", 0);
    folder(L"Other", 0);
    Save(path, stream);
}

void WriteLegacyUserData(const std::filesystem::path& path, const std::wstring& name,
                         const std::map<std::uint32_t, std::wstring>& devices)
{
    bin::stringstream stream;
    const doc::VersionedOstream_t document{stream, fdb::UserDataId, DataVersion};
    // The code page has to be set before the first name is streamed, as it governs how the names
    // after it are encoded.
    stream.SetCodePage(win::GetUserAnsiCodePage());
    stream << std::wstring_view{name} << static_cast<std::uint32_t>(devices.size());
    // The map yields the devices in ascending order of unit id, whatever order the caller listed
    // them in.
    for (const auto& [unitId, deviceName] : devices)
        stream << unitId << std::wstring_view{deviceName};
    Save(path, stream);
}

void WriteLegacyTooNew(const std::filesystem::path& path, std::uint32_t id)
{
    bin::stringstream stream;
    // One above the highest version known, so the file stays too new when that limit rises. The
    // sum is an int, which the braces would not narrow without the cast.
    const doc::VersionedOstream_t document{stream, id, static_cast<std::uint16_t>(fdb::MaxLegacyDataVersion() + 1)};
    Save(path, stream);
}

} // namespace ko::testing
