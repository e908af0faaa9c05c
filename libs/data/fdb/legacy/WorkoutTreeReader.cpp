/*
 * Reads the old workout tree into the children of a WorkoutFolder_t. ReadDB takes the three top
 * folders in a fixed order, with a new WorkoutReader_t for each, and the reader supplies the steps
 * particular to workouts on top of the shared FolderReader_t. The sport of a workout follows from
 * the top folder being read, not from its record. All three readers share one TreeReading_t, so
 * each goes on in the stream where the last one stopped.
 */
#include "fdb/creator/ApplicationSource.h"
#include "fdb/legacy/impl/FolderReader.h"
#include "fdb/workout/collection/WorkoutFolder.h"
#include "glo/AutoPtr.h"
#include "glo/Optional.h"

#include <array>
#include <utility>

// The workout tree of the old database: Running, Biking and Other, each a tree of named folders and workouts.
namespace fdb {
namespace {

using legacy::Result_t;
using legacy::TreeReading_t;

// Indexed by the sport number that ReadDB counts, as is the lower-case list, so both must keep the
// same order. They serve the traces.
constexpr std::array<const char*, 3> SportNames{"Running", "Biking", "Other"};
constexpr std::array<const char*, 3> LowerSportNames{"running", "biking", "other"};

class WorkoutReader_t final : public legacy::FolderReader_t<WorkoutFolder_t, glo::AutoPtr_t<WorkoutFolder_t>> {
public:
    WorkoutReader_t(const TreeReading_t& reading, int sport, bool setCreator)
        : FolderReader_t(reading, {.state = "Stream State", .items = "workouts", .tracesTopType = false}),
          sport_(sport),
          setCreator_(setCreator)
    {
    }

private:
    /// A workout folder has a name and nothing else.
    Result_t ReadRecord(WorkoutFolder_t& local) const override
    {
        r_.Trace("Start Read Folder");
        std::wstring name;
        r_.Stream() >> name;
        if (!r_.IsUsable()) {
            r_.Trace("ReadFolder: Problem with Stream State after reading in Folder members");
            return Result_t::Problem;
        }
        r_.Trace("Read Folder: Name: ", name);
        local.SetName(std::move(name));
        return Result_t::Complete;
    }

    bool HoldsItem(const WorkoutFolder_t& folder) const override { return folder.HasWorkouts(); }
    void AddSubfolder(WorkoutFolder_t& folder, WorkoutFolder_t subfolder) const override
    {
        folder.AddChild(std::move(subfolder));
    }
    std::size_t CountSubfolders(const WorkoutFolder_t& folder) const override { return folder.GetChildren().size(); }

    glo::Optional_t<Result_t> ReadItem(std::uint8_t type, WorkoutFolder_t& folder, int, Child_t& child) const override
    {
        // An empty result says that this type is no workout; nothing has been taken from the
        // stream by then.
        if (type != legacy::WeekOrWorkoutNode)
            return {};
        // Filled in before the workout is read, so that it is already set if Read raises.
        child = {.caught = "Workout", .cancelled = "Workout"};
        r_.Trace("ReadChildNodes: Found a workout");
        Workout_t workout;
        workout.Read(r_.Input());
        if (!r_.IsUsable()) {
            r_.Trace("ReadChildNodes: Bad stream state after reading in a workout");
            r_.Refuse(L"Workout: its record");
        }
        // A source recorded in the file is kept; this program is entered only where there is none
        // and the caller asked for it.
        if (setCreator_ && !workout.GetCreator().HasSource())
            workout.SetCreatorSource(ApplicationSource_t::ThisApplication());
        // 0 and 1 stay as they are and anything else becomes 2, which keeps the index inside
        // SportNames. The cast below ties this numbering to that of ftx::Sport_t.
        const int kind = sport_ == 0 ? 0 : sport_ == 1 ? 1 : 2;
        r_.Trace("ReadChildNodes: Run sport: ", SportNames[kind]);
        folder.AddWorkout(std::move(workout), static_cast<ftx::Sport_t>(kind));
        return Result_t::Complete;
    }

    int sport_;
    bool setCreator_;
};

} // namespace

// Appends to children_ one folder per sport when complete, and also after a problem. With a
// problem in Biking, it gains Running, the part of Biking that was read or an empty folder, and an
// empty Other.
LegacyReadResult_t WorkoutFolder_t::ReadDB(doc::VersionedIstream_t& input, bool setCreator,
                                           const thr::CancelRequested_t& cancel, thr::Progress_t* progress)
{
    const TreeReading_t reading{input, cancel, progress};
    reading.Trace("ReadDB app data version: ", input.GetDataVersion());
    for (int sport = 0; sport < 3; ++sport) {
        reading.Trace("ReadDB: reading in a top level folder, type: ", SportNames[sport]);
        glo::AutoPtr_t<WorkoutFolder_t> folder;
        switch (WorkoutReader_t{reading, sport, setCreator}.ReadTopFolder(folder)) {
        case Result_t::Complete:
            children_.push_back(std::move(*folder));
            break;
        case Result_t::Problem:
            reading.Trace("ReadDB: Problem reading in the ", LowerSportNames[sport], " folder");
            // The pointer may be null if reading failed early, so it is tested before the folder
            // is.
            if (folder && folder->HasWorkouts()) {
                reading.Trace("\nReadDB: Adding the part of the ", LowerSportNames[sport], " folder that was read");
                children_.push_back(std::move(*folder));
            } else {
                children_.emplace_back();
            }
            // Keeps the positions of the sports: a problem at sport 0 adds two empty folders here,
            // one at sport 2 adds none.
            for (int left = sport + 1; left < 3; ++left)
                children_.emplace_back();
            return LegacyReadResult_t::Problem;
        // Neither the folder in progress nor a later one is added, so a cancel during Biking
        // leaves just Running appended.
        case Result_t::Cancelled:
            reading.Trace(sport == 0 ? "ReadDB: Canceled during ReadTopFolder call for "
                                     : "ReadDB: Caneled during ReadTopFolder call for ",
                          LowerSportNames[sport]);
            return LegacyReadResult_t::Cancelled;
        }
    }
    return LegacyReadResult_t::Complete;
}

} // namespace fdb
