/*
 * Rebuilds the three sport folders from a versioned stream, in the fixed order of SportNames, and
 * appends them to the folder that ReadDB is called on. ReadDB makes one reader and asks it for
 * each top folder; below that, ReadFolder and ReadChildNodes call each other, one pair of calls
 * for each level of nesting. The node type is consumed by the caller, so ReadFolder starts at the
 * name, which is followed by a child count and the children. A Problem result can still carry a
 * partly filled folder upwards, so that workouts read before the damage are kept, while Cancelled
 * carries none.
 */
#include "fdb/creator/ApplicationSource.h"
#include "fdb/legacy/impl/TreeReading.h"
#include "fdb/workout/collection/WorkoutFolder.h"
#include "glo/AutoPtr.h"
#include "win/CodePage.h"

#include <array>
#include <utility>

// The workout tree of the old database: Running, Biking and Other, each a tree of named folders and workouts.
namespace fdb {
namespace {

using legacy::Result_t;
using legacy::TreeReading_t;

// Bounds the recursion, so that a damaged file can't use up the stack. A top folder has depth 0,
// so depth 64 is still read and depth 65 is a Problem.
constexpr int MaxFolderDepth = 64;
// Indexed by sport number, which is also the order of the top folders in the stream.
constexpr std::array<const char*, 3> SportNames{"Running", "Biking", "Other"};
constexpr std::array<const char*, 3> LowerSportNames{"running", "biking", "other"};

class WorkoutReader_t {
public:
    WorkoutReader_t(const TreeReading_t& reading, bool setCreator) : r_(reading), setCreator_(setCreator) {}

    Result_t ReadTopFolder(int sport, glo::AutoPtr_t<WorkoutFolder_t>& folder) const
    {
        // Returns before the out parameter is cleared, so a caller must pass an empty pointer, as
        // ReadDB does for each sport.
        if (!r_.IsUsable()) {
            r_.Trace("ReadTopFolder: Problem with Stream State at start");
            return Result_t::Problem;
        }
        folder = {};
        // Has to come before the first name is read, since the names are stored as code page text
        // and come out as wide strings.
        r_.Stream().SetCodePage(win::GetUserAnsiCodePage());
        const std::uint8_t type = r_.ReadType();
        if (!r_.IsUsable()) {
            r_.Trace("ReadTopFolder: Problem with Stream State after reading in node type");
            return Result_t::Problem;
        }
        if (type != legacy::FolderNode) {
            r_.Trace("ReadTopFolder: Problem with unexpected node type ", static_cast<char>(type));
            return Result_t::Problem;
        }
        return ReadFolder(sport, folder, 0);
    }

private:
    // Sets out when the result is Complete, and also on a Problem if the folder already has
    // workouts. In the other cases out stays as it was, so callers test it before using it after a
    // Problem.
    Result_t ReadFolder(int sport, glo::AutoPtr_t<WorkoutFolder_t>& out, int depth) const
    {
        r_.Trace("Start Read Folder");
        WorkoutFolder_t folder;
        if (depth > MaxFolderDepth)
            return Result_t::Problem;
        std::wstring name;
        r_.Stream() >> name;
        if (!r_.IsUsable()) {
            r_.Trace("ReadFolder: Problem with Stream State after reading in Folder members");
            return Result_t::Problem;
        }
        folder.SetName(name);
        r_.Trace("Read Folder: Name: ", name);

        // The folder is built as a local and moved out only once its fate is known, so a cancelled
        // read leaves nothing behind in out.
        switch (ReadChildNodes(sport, folder, depth)) {
        case Result_t::Complete:
            out = glo::MakeAuto<WorkoutFolder_t>(std::move(folder));
            return Result_t::Complete;
        case Result_t::Cancelled:
            r_.Trace("ReadFolder: ReadChildNodes call returned Canceled");
            return Result_t::Cancelled;
        case Result_t::Problem:
            r_.Trace("ReadFolder: Problem with call to read child nodes");
            if (folder.HasWorkouts()) {
                r_.Trace("\nReadFolder: Already added some workouts, so will add completed part of folder to output");
                out = glo::MakeAuto<WorkoutFolder_t>(std::move(folder));
            }
            return Result_t::Problem;
        }
        // Not reached for the three results above; it gives every path a return value.
        return Result_t::Problem;
    }

    Result_t ReadChildNodes(int sport, WorkoutFolder_t& folder, int depth) const
    {
        if (!r_.IsUsable()) {
            r_.Trace("ReadChildNodes: Problem with Stream State at start");
            return Result_t::Problem;
        }
        // Nothing is reserved from this number, which comes straight from the file. A count of 0
        // skips the loop and gives Complete, so an empty folder is valid.
        const std::uint32_t count = r_.ReadCount();
        r_.Trace("ReadChildNodes: Number of children ", count);
        if (!r_.IsUsable()) {
            r_.Trace("ReadChildNodes: Problem with Stream State after reading the number of child nodes");
            return Result_t::Problem;
        }
        for (std::uint32_t i = 0; i < count; ++i) {
            const std::uint8_t type = r_.ReadType();
            r_.Trace("ReadChildNodes: Child number: ", i, "-Type: ", static_cast<int>(type));
            if (!r_.IsUsable()) {
                r_.Trace("ReadChildNodes: Problem with Stream State after reading the node type");
                return Result_t::Problem;
            }
            // Lives outside the try block so that the handler can tell whether a workout or a
            // subfolder was being read.
            bool isWorkout = false;
            try {
                if (type == legacy::FolderNode) {
                    r_.Trace("ReadChildNodes: Found a subfolder");
                    glo::AutoPtr_t<WorkoutFolder_t> subfolder;
                    const Result_t result = ReadFolder(sport, subfolder, depth + 1);
                    if (result == Result_t::Problem) {
                        r_.Trace("ReadChildNodes: Problem in function reading the subfolder");
                        if (subfolder && subfolder->HasWorkouts()) {
                            r_.Trace("\nReadChildNodes: Already added some workouts, so will add completed part of "
                                     "folder to output");
                            // Each level on the way up makes the same test. If the third workout
                            // of Running/A/B is damaged, B goes into A with two workouts, A into
                            // Running, and Running reaches ReadDB.
                            folder.AddChild(std::move(*subfolder));
                        }
                        return Result_t::Problem;
                    }
                    if (result == Result_t::Cancelled) {
                        r_.Trace("ReadChildNodes: Canceled during ReadFolder under a Folder");
                        return Result_t::Cancelled;
                    }
                    if (!r_.IsUsable()) {
                        r_.Trace("ReadChildNodes: Problem with Stream State after reading the subfolder");
                        return Result_t::Problem;
                    }
                    // The pointer is set here, because ReadFolder fills it whenever it returns
                    // Complete.
                    folder.AddChild(std::move(*subfolder));
                    r_.Trace("ReadChildNodes: Read in a subfolder: Total Subfolders size: ",
                             folder.GetChildren().size());
                } else if (type == legacy::WeekOrWorkoutNode) {
                    isWorkout = true;
                    r_.Trace("ReadChildNodes: Found a workout");
                    Workout_t workout;
                    workout.Read(r_.Input());
                    if (!r_.IsUsable()) {
                        r_.Trace("ReadChildNodes: Bad stream state after reading in a workout");
                        // Joins the path of a stream that throws by itself: the handler below logs
                        // the child number, and the workout that was cut short is not added.
                        throw BadStream_t{};
                    }
                    // A source that came with the workout is kept; only a missing one is filled
                    // in, and only when the caller asked for it.
                    if (setCreator_ && !workout.GetCreator().HasSource())
                        workout.SetCreatorSource(ApplicationSource_t::ThisApplication());
                    // The sport comes from the top folder and is passed down unchanged, so a
                    // workout's place in the tree decides it. Any number but 0 and 1 becomes 2,
                    // which keeps the index inside SportNames; the cast relies on Sport_t using
                    // the same order.
                    const int kind = sport == 0 ? 0 : sport == 1 ? 1 : 2;
                    r_.Trace("ReadChildNodes: Run sport: ", SportNames[kind]);
                    folder.AddWorkout(std::move(workout), static_cast<ftx::Sport_t>(kind));
                } else {
                    r_.Trace("ReadChildNodes: Unexpected Node Type: ", static_cast<char>(type));
                    return Result_t::Problem;
                }
            } catch (const BadStream_t& error) {
                legacy::TraceCaught(r_,
                                    isWorkout ? "ReadChildNodes: BadStream Exception caught reading in Workout in "
                                              : "ReadChildNodes: BadStream Exception caught reading in Folder in ",
                                    error, i);
                return Result_t::Problem;
            } catch (const glo::Terminate_t&) {
                r_.Trace("ReadChildNodes: Cancel was called during Workout read of child number: ", i);
                return Result_t::Cancelled;
            }
            if (!r_.IsUsable()) {
                r_.Trace("ReadChildNodes: Problem with Stream State at end");
                return Result_t::Problem;
            }
            // Catches a cancel request that did not interrupt the read itself. The child was
            // already added, but ReadFolder drops the whole folder.
            if (r_.IsCancelled()) {
                r_.Trace("ReadChildNodes: Cancel called during read of child number ", i);
                return Result_t::Cancelled;
            }
            r_.ReportPosition();
        }
        return Result_t::Complete;
    }

    // Held by reference, so the reading must outlive the reader; ReadDB declares it first.
    const TreeReading_t& r_;
    bool setCreator_;
};

} // namespace

// Appends to children_ without clearing it. Complete and Problem both add exactly three folders,
// so that a folder's place tells its sport; Cancelled adds only those finished before it.
LegacyReadResult_t WorkoutFolder_t::ReadDB(doc::VersionedIstream_t& input, bool setCreator,
                                           const thr::CancelRequested_t& cancel, thr::Progress_t* progress)
{
    const TreeReading_t reading{input, cancel, progress};
    const WorkoutReader_t reader{reading, setCreator};
    reading.Trace("ReadDB app data version: ", input.GetDataVersion());
    for (int sport = 0; sport < 3; ++sport) {
        reading.Trace("ReadDB: reading in a top level folder, type: ", SportNames[sport]);
        glo::AutoPtr_t<WorkoutFolder_t> folder;
        switch (reader.ReadTopFolder(sport, folder)) {
        case Result_t::Complete:
            children_.push_back(std::move(*folder));
            break;
        case Result_t::Problem:
            reading.Trace("ReadDB: Problem reading in the ", LowerSportNames[sport], " folder");
            if (folder && folder->HasWorkouts()) {
                reading.Trace("\nReadDB: Adding the part of the ", LowerSportNames[sport], " folder that was read");
                children_.push_back(std::move(*folder));
            } else {
                // An empty folder holds the place of the sport that could not be read.
                children_.emplace_back();
            }
            // The stream holds no folder lengths, so the start of the next folder can't be found
            // after a failure. A Problem in Biking (1) adds one empty folder, for Other.
            for (int left = sport + 1; left < 3; ++left)
                children_.emplace_back();
            return LegacyReadResult_t::Problem;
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
