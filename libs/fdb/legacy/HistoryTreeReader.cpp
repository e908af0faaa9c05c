/*
 * Reads the old activity history from a stream into one folder tree for each sport. ReadDB picks
 * the number of trees by data version, and the reader walks each one depth first, passing the
 * sport's index down so that a run can be filed under it. Runs, sessions and laps report damage
 * and cancelling by exceptions, which ReadChildNodes turns into a Result_t for the folder levels.
 * After a problem, the finished activities are kept; after a cancel, only the sports completed
 * before it are. The stream is read strictly forward, so each read must match the stored order.
 */
#include "fdb/history/BinaryActivitiesFolder.h"
#include "fdb/legacy/impl/TreeReading.h"
#include "win/CodePage.h"
#include "win/StopWatch.h"

#include <algorithm>
#include <array>
#include <utility>
#include <vector>

// The history tree of the old database: Running, Biking, Other and, from data version 102, Multisport, each a
// folder tree of weeks, activities and sessions.
namespace fdb {
namespace {

using legacy::Result_t;
using legacy::TreeReading_t;
using Tree_t = BinaryActivitiesFolder_t;

// Older data counts as complete with nothing read: version 100 gives no folders, version 101 gives
// three.
constexpr std::uint16_t FirstReadVersion = 101;
// Decides between three and four top folders. Asking version 101 for a fourth would read past the
// history into whatever follows it.
constexpr std::uint16_t FirstMultisportVersion = 102;
// Below this version a lap's track has to be cut from the track of its run or leg: data of version
// 103 is converted, that of version 104 is taken as read.
constexpr std::uint16_t FirstLapTrackVersion = 104;
/// Deeper folders are taken for damage.
constexpr int MaxFolderDepth = 64;

// Indexed by the sport number, 0 to 3. The order must stay that of the top folders in the stream,
// and the first three numbers are also what ReadRun casts to ftx::Sport_t.
constexpr std::array<const char*, 4> SportNames{"Running", "Biking", "Other", "Multisport"};
constexpr std::array<const char*, 4> LowerSportNames{"running", "biking", "other", "multisport"};

// Holds only a reference to the reading; what has been read so far lives in the objects that the
// methods pass to each other.
class HistoryReader_t {
public:
    explicit HistoryReader_t(const TreeReading_t& reading) : r_(reading) {}

    // Checks that a folder node comes next and hands over to ReadFolder at depth 0. `sport` is not
    // judged here, only passed down to the runs.
    Result_t ReadTopFolder(int sport, glo::SmartPtr_t<Tree_t>& folder) const
    {
        if (!r_.IsUsable()) {
            r_.Trace("ReadTopFolder: Problem with Stream State at start");
            return Result_t::Problem;
        }
        folder = {};
        // Must precede the first folder, whose name and notes are text from this stream.
        r_.Stream().SetCodePage(win::GetUserAnsiCodePage());
        const std::uint8_t type = r_.ReadType();
        r_.Trace("ReadTopFolder: Type: ", static_cast<int>(type));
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
    // Sets `out` only for a complete folder, or for one that had activities when a problem came.
    // In the other cases it is null, so callers must look at it before use unless the result is
    // Complete.
    Result_t ReadFolder(int sport, glo::SmartPtr_t<Tree_t>& out, int depth) const
    {
        Tree_t local;
        out = {};
        // The top folder has depth 0, so depth 64 is the last one accepted. `out` is already
        // cleared and the caller gets no partial folder.
        if (depth > MaxFolderDepth)
            return Result_t::Problem;
        try {
            Folder_t folder;
            folder.Read(r_.Input());
            local.SetFolder(std::move(folder));
        } catch (const BadStream_t&) {
            r_.Trace("ReadFolder: Problem with Stream State after reading in Folder members");
            return Result_t::Problem;
        } catch (const glo::Terminate_t&) {
            r_.Trace("ReadFolder: Cancel was called during read");
            return Result_t::Cancelled;
        }
        const Folder_t& folder = local.GetFolder();
        r_.Trace("Read Folder: Name: ", folder.GetName());
        if (folder.GetNotes().empty())
            r_.Trace("Read Folder: Notes: are empty");
        else
            r_.Trace("Read Folder: Notes: ", folder.GetNotes());
        r_.Trace("Read Folder: IsMainFolder: ", folder.IsNotRootFolder() ? "false" : "true");

        switch (ReadChildNodes(local, sport, depth)) {
        case Result_t::Complete:
            out = glo::MakeSmart<Tree_t>(std::move(local));
            return Result_t::Complete;
        case Result_t::Cancelled:
            r_.Trace("ReadFolder: ReadChildNodes call returned Canceled");
            return Result_t::Cancelled;
        case Result_t::Problem:
            r_.Trace("ReadFolder: Problem with call to read child nodes");
            // Saves what was read before the damage. The result remains Problem, so each level
            // above attaches this part to its own folder and stops as well.
            if (local.HasActivities()) {
                r_.Trace("\nReadFolder: Already added some activities, so will add completed part of folder to output");
                out = glo::MakeSmart<Tree_t>(std::move(local));
            }
            return Result_t::Problem;
        }
        return Result_t::Problem;
    }

    /// The children of a week belong to the folder around it, so `folder` is that folder for both.
    Result_t ReadChildNodes(Tree_t& folder, int sport, int depth) const
    {
        // Tested on entry too, since this also runs straight after a week's members have been
        // read.
        if (!r_.IsUsable()) {
            r_.Trace("ReadChildNodes: Problem with Stream State at start");
            return Result_t::Problem;
        }
        // Taken from the data and so possibly damaged; it only limits the loop, which ends at the
        // first read that fails, and reserves no memory.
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
            // Names the node for the handlers below. The cases change it before their first read,
            // so an exception is traced under the right kind.
            const char* kind = "Folder";
            try {
                // A `break` leaves only the switch: a finished child of any type goes on to the
                // checks of stream and cancelling after the handlers.
                switch (type) {
                case legacy::FolderNode: {
                    r_.Trace("ReadChildNodes: Found a subfolder");
                    glo::SmartPtr_t<Tree_t> subfolder;
                    const Result_t result = ReadFolder(sport, subfolder, depth + 1);
                    // Handled before the other results, because it is the one where the pointer
                    // may or may not be set.
                    if (result == Result_t::Problem) {
                        r_.Trace("ReadChildNodes: Problem in function reading the subfolder");
                        if (subfolder && subfolder->HasActivities()) {
                            r_.Trace("\nReadChildNodes: Already added some activities, so will add completed part of "
                                     "folder to output");
                            folder.AddSubfolder(std::move(*subfolder));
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
                    // Only Complete gets this far, and ReadFolder sets the pointer for it, so no
                    // null test is needed.
                    folder.AddSubfolder(std::move(*subfolder));
                    r_.Trace("ReadChildNodes: Read in a subfolder: Total Subfolders size: ",
                             folder.GetSubfolders().size());
                    break;
                }
                case legacy::WeekOrWorkoutNode: {
                    kind = "week";
                    r_.Trace("ReadChildNodes: Found a week");
                    Week_t week;
                    week.Read(r_.Input());
                    // Stands before AddWeek, so that a week read from a failing stream is not
                    // kept.
                    r_.ThrowIfBad();
                    r_.Trace("ReadChildNodes: Read in a week: Name: ", week.GetName());
                    folder.AddWeek(std::move(week));
                    r_.Trace("ReadChildNodes: Read in a week: Total weeks size: ", folder.GetWeeks().size());
                    r_.Trace("ReadChildNodes: Start reading in the weeks child nodes");
                    // The week is already in `folder` and its children go there too, so a failure
                    // has nothing to hand over and the result is passed on as it is. A week counts
                    // as a level: a folder in a week of the top folder is read at depth 2.
                    if (const Result_t result = ReadChildNodes(folder, sport, depth + 1);
                        result != Result_t::Complete) {
                        r_.Trace("ReadChildNodes: Problem during ReadChildNodes for a week: ",
                                 static_cast<int>(result));
                        return result;
                    }
                    break;
                }
                case legacy::RunNode: {
                    kind = "Run";
                    r_.Trace("ReadChildNodes: Found a run");
                    // The run and its laps gather in a collection of their own. If ReadRun throws,
                    // that collection is dropped, and `folder` never gets a run with only some of
                    // its laps.
                    History_t activity;
                    ReadRun(activity, sport);
                    r_.Trace("ReadChildNodes: Add the run to output");
                    const win::StopWatch_t watch;
                    folder.AddActivities(std::move(activity));
                    r_.Trace("ReadChildNodes: Add the run to output ", watch.GetElapsed(), " ms");
                    break;
                }
                case legacy::SessionNode: {
                    kind = "Multisport Session";
                    r_.Trace("ReadChildNodes: Read in a multisport session");
                    // Works as for a run: the session reaches `folder` only when all its legs and
                    // transitions have been read.
                    History_t session;
                    ReadMultisportSession(session);
                    r_.Trace("ReadChildNodes: Add multisport session to output");
                    const win::StopWatch_t watch;
                    folder.AddActivities(std::move(session));
                    r_.Trace("Add multisport session to output ", watch.GetElapsed(), " ms");
                    break;
                }
                // The length of an unknown node cannot be told, so there is no way to find the
                // next one.
                default:
                    r_.Trace("ReadChildNodes: Unexpected Node Type: ", static_cast<char>(type));
                    return Result_t::Problem;
                }
            } catch (const BadStream_t& error) {
                legacy::TraceCaught(
                    r_, std::string{"ReadChildNodes: BadStream Exception caught reading in "} + kind + " in ", error,
                    i);
                return Result_t::Problem;
            } catch (const glo::Terminate_t&) {
                r_.Trace("ReadChildNodes: Cancel was called during ",
                         kind == std::string_view{"Multisport Session"} ? "MultisportSession" : kind,
                         " read of child number: ", i);
                return Result_t::Cancelled;
            }
            // Catches a stream that went bad without an exception, before another type is read
            // from it.
            if (!r_.IsUsable()) {
                r_.Trace("ReadChildNodes: Problem with Stream State at end");
                return Result_t::Problem;
            }
            // Cancelled outranks what has been read: ReadFolder passes nothing up for it, not even
            // finished activities.
            if (r_.IsCancelled()) {
                r_.Trace("ReadChildNodes: Cancel called during read of child number ", i);
                return Result_t::Cancelled;
            }
            r_.ReportPosition();
        }
        return Result_t::Complete;
    }

    // Reads the run's members, adds the run to `activity`, then reads its laps and adds them one
    // by one. Throws BadStream_t for data it cannot use.
    void ReadRun(History_t& activity, int sport) const
    {
        r_.Trace("ReadRun: Start read in a run");
        Run_t run;
        run.Read(r_.Input());
        r_.Trace("ReadRun: Read in a run: Name:", run.GetName());
        r_.ThrowIfBad();
        // The start time is what ties the laps to their run below, so a run without one counts as
        // damage.
        if (!run.GetStartTime())
            throw BadStream_t{};
        // Plain runs belong to the first three sports; under Multisport, index 3, they come as
        // legs of a session. The test also keeps the array index and the cast below in range.
        if (sport < 0 || sport > 2) {
            r_.Trace("ReadRun: Unexpected Folder Type: ", sport);
            throw BadStream_t{};
        }
        r_.Trace("ReadRun: Run sport: ", SportNames[sport]);
        // Start and track are copied out first, because the run is moved away two lines on while
        // the laps still need both.
        const glo::Time_t start = *run.GetStartTime();
        const glo::Optional_t<FitnessTrack_t> legacyTrack = run.GetLegacyTrack();
        activity.AddRun(static_cast<ftx::Sport_t>(sport), std::move(run));
        r_.Trace("ReadRun: Start reading laps");
        // The run has to be in `activity` before its laps, as AddRunLap is told only the start
        // time of the run they belong to.
        for (Lap_t& lap : ReadLaps(legacyTrack))
            activity.AddRunLap(start, std::move(lap));
        r_.Trace("ReadRun: Done Reading Run: ");
    }

    /// In the order of their start times, one for each.
    std::vector<Lap_t> ReadLaps(const glo::Optional_t<FitnessTrack_t>& ownerTrack) const
    {
        // A lap count of 0 is valid and gives an empty list.
        const std::uint32_t count = r_.ReadCount();
        r_.Trace("Read Laps: Number of Children: ", count);
        r_.ThrowIfBad();
        std::vector<Lap_t> laps;
        for (std::uint32_t i = 0; i < count; ++i) {
            if (r_.IsCancelled()) {
                r_.Trace("ReadLaps: Cancel was called after child number: ", i);
                throw glo::Terminate_t{};
            }
            const std::uint8_t type = r_.ReadType();
            r_.Trace("ReadLaps: Child number: ", i, "-Type: ", static_cast<int>(type));
            if (!r_.IsUsable() || type != legacy::LapNode)
                throw BadStream_t{};
            Lap_t lap;
            lap.Read(r_.Input());
            // Numbers follow the place in the stream, from 1, and not the sorted order: laps
            // stored with starts 10:05 and 10:00 get numbers 1 and 2 and are returned as 2, 1.
            lap.SetLapNumber(static_cast<std::int32_t>(i + 1));
            r_.ThrowIfBad();
            r_.Trace("ReadLaps: Lap Name: ", lap.GetName());
            const glo::Time_t start = *lap.GetStartTime();
            // Finds the first lap that does not start earlier, which is the place to insert. With
            // laps at 10:00 and 10:10, one at 10:05 goes before 10:10, while a second one at 10:10
            // meets its equal and is dropped, so the first read wins.
            const auto later =
                std::ranges::find_if(laps, [&](const Lap_t& other) { return start <= *other.GetStartTime(); });
            // The test for the end must come first, since there is no lap to look at there.
            // Inserting at the end simply appends.
            if (later == laps.end() || *later->GetStartTime() != start)
                laps.insert(later, std::move(lap));
            r_.Trace("ReadLaps: Lap Inserted Total Laps Size: ", laps.size());
            r_.ThrowIfCancelled("ReadLaps: Cancel was called after child number: ");
            r_.ReportPosition();
            // Laps have no children, but their count is stored and must be read to reach the next
            // lap. Anything but 0 means that the position or the data is wrong.
            const std::uint32_t children = r_.ReadCount();
            r_.Trace("ReadLaps: TempNum Children: ", children);
            if (!r_.IsUsable() || children != 0)
                throw BadStream_t{};
        }
        // Waits until all laps are read and sorted, because each lap's track ends where the next
        // lap starts.
        if (r_.DataVersion() < FirstLapTrackVersion) {
            r_.Trace("ReadLaps: Legacy Data Convert Tracks required");
            ConvertLegacyTracks(ownerTrack, laps);
        }
        return laps;
    }

    /// Gives each lap the part of its owner's track from its start to the next lap's start, both included.
    static void ConvertLegacyTracks(const glo::Optional_t<FitnessTrack_t>& ownerTrack, std::vector<Lap_t>& laps)
    {
        // Without a track to cut from, the laps keep what they were read with.
        if (!ownerTrack || laps.empty())
            return;
        for (std::size_t i = 0; i < laps.size(); ++i) {
            // Stays absent for the last lap, which has no next start to stop at. Laps at 10:00,
            // 10:05 and 10:12 get 10:00 to 10:05, 10:05 to 10:12, and from 10:12 on; a point at
            // exactly 10:05 is in the first two.
            glo::Optional_t<glo::Time_t> end;
            if (i + 1 < laps.size())
                end = laps[i + 1].GetStartTime();
            laps[i].SetTrack(ownerTrack->Extract(*laps[i].GetStartTime(), end));
        }
    }

    // Reads a session's members, a child count, then legs and transitions in whatever order they
    // are stored. `collection` holds this session alone, so the caller can drop it whole when an
    // exception comes.
    void ReadMultisportSession(History_t& collection) const
    {
        MultisportSession_t session;
        session.Read(r_.Input());
        r_.Trace("ReadMultisportSession: Read in a session");
        r_.ThrowIfBad();
        // Taken before the session is moved away; every leg and transition is added under this
        // time.
        const glo::Optional_t<glo::Time_t> start = session.GetStartTime();
        r_.Trace("ReadMultisportSession: Add session to output");
        collection.AddSession(std::move(session));
        const std::uint32_t count = r_.ReadCount();
        r_.Trace("ReadMultisportSession: Number of children ", count);
        // A session without a start time is refused even when it has no children, as the loop
        // below relies on the value.
        if (!r_.IsUsable() || !start)
            throw BadStream_t{};
        for (std::uint32_t i = 0; i < count; ++i) {
            // The stream state is not tested here: both known branches test it after their own
            // read, and any other type throws.
            const std::uint8_t type = r_.ReadType();
            r_.Trace("ReadMultisportSession: Child number: ", i, "-Type: ", static_cast<int>(type));
            if (type == legacy::LegNode) {
                r_.Trace("ReadMultisportSession: Found a MultisportRun");
                ReadMultisportRun(collection, *start);
            } else if (type == legacy::TransitionNode) {
                r_.Trace("ReadMultisportSession: Found a Transition");
                MultisportTransition_t transition;
                transition.Read(r_.Input());
                r_.ThrowIfBad();
                r_.Trace("ReadMultisportSession: Add Transition to output");
                collection.AddTransition(*start, std::move(transition));
                // A transition is followed by a child count that must be 0. A leg has real
                // children instead, its laps, and ReadMultisportRun reads those.
                const std::uint32_t children = r_.ReadCount();
                r_.Trace("ReadMultisportSession: Multisport Transition TempNum Children: ", children);
                if (!r_.IsUsable() || children != 0)
                    throw BadStream_t{};
                r_.ThrowIfCancelled("ReadMultisportSession: Cancel was called after child number: ");
                r_.ReportPosition();
            } else {
                r_.Trace("ReadMultisportSession: Unexpected Node Type: ", static_cast<char>(type));
                throw BadStream_t{};
            }
        }
    }

    // Does for a leg what ReadRun does for a run, with two times in play: the session's start
    // places the leg, and the leg's own start places its laps.
    void ReadMultisportRun(History_t& collection, glo::Time_t sessionStart) const
    {
        r_.Trace("ReadMultisportRun: Read in a run");
        MultisportRun_t leg;
        leg.Read(r_.Input());
        r_.Trace("ReadMultisportRun: Read in a run: Name: ", leg.GetName());
        r_.ThrowIfBad();
        // Tested before the value is taken below; a leg without a start time ends the whole
        // session as damaged.
        if (!leg.GetStartTime())
            throw BadStream_t{};
        const glo::Time_t start = *leg.GetStartTime();
        // Copied before the leg is moved away, for laps of data older than version 104.
        const glo::Optional_t<FitnessTrack_t> legacyTrack = leg.GetLegacyTrack();
        collection.AddLeg(sessionStart, std::move(leg));
        r_.Trace("ReadMultisportRun: Start reading laps");
        for (Lap_t& lap : ReadLaps(legacyTrack))
            collection.AddLegLap(start, std::move(lap));
        r_.Trace("ReadMultisportRun: Done Reading run: ");
    }

    // Must outlive the reader; in ReadDB the reading is declared before it and so destroyed after
    // it.
    const TreeReading_t& r_;
};

} // namespace

// Appends one folder for each sport to subfolders_, in stream order, and stops at the first one
// that is not complete. Folders appended by then stay, whatever the result.
LegacyReadResult_t BinaryActivitiesFolder_t::ReadDB(doc::VersionedIstream_t& input,
                                                    const thr::CancelRequested_t& cancel, thr::Progress_t* progress)
{
    const TreeReading_t reading{input, cancel, progress};
    const HistoryReader_t reader{reading};
    const std::uint16_t version = input.GetDataVersion();
    reading.Trace("ReadDB app data version: ", version);
    if (version < FirstReadVersion) {
        reading.Trace("ReadDB app data version <= 100, ignore these folders");
        return LegacyReadResult_t::Complete;
    }
    const int sports = version >= FirstMultisportVersion ? 4 : 3;
    for (int sport = 0; sport < sports; ++sport) {
        reading.Trace("ReadDB: reading in a top level folder, type: ", SportNames[sport]);
        // A fresh pointer for each sport, so nothing of the previous one can be taken for a
        // partial result.
        glo::SmartPtr_t<Tree_t> folder;
        switch (reader.ReadTopFolder(sport, folder)) {
        case Result_t::Complete:
            subfolders_.push_back(std::move(folder));
            reading.Trace("ReadDB: Total Subfolders: ", subfolders_.size());
            break;
        // The start of the next top folder cannot be found after damage, so the remaining sports
        // are not tried. With damage in Biking, Running stays whole, Biking is kept if it has
        // activities, and Other and Multisport are not read.
        case Result_t::Problem:
            reading.Trace("ReadDB: Problem reading in the ", LowerSportNames[sport], " folder");
            if (folder && folder->HasActivities()) {
                reading.Trace("\nReadDB: Already added some ", LowerSportNames[sport],
                              " activities, so will add completed part of folder to output");
                subfolders_.push_back(std::move(folder));
            }
            return LegacyReadResult_t::Problem;
        // The sport being read is dropped even if it already had activities.
        case Result_t::Cancelled:
            reading.Trace(sport == 0 ? "ReadDB: Canceled during ReadTopFolder call for "
                                     : "ReadDB: Caneled during ReadTopFolder call for ",
                          LowerSportNames[sport]);
            return LegacyReadResult_t::Cancelled;
        }
    }
    reading.Trace("ReadDB: Done");
    return LegacyReadResult_t::Complete;
}

} // namespace fdb
