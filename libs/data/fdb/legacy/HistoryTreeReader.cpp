/*
 * Reads the history tree from a stream and keeps the top folders it completes. ReadDB makes one
 * TreeReading_t for the whole stream and a HistoryReader_t for each top folder; the base class
 * walks the folders and hands weeks, runs and sessions to ReadItem. An owner's record is followed
 * by the number of its children and then by the children, a type before each, so the reads have to
 * stay in this order. An activity is gathered in a History_t of its own and joins the folder when
 * it is whole, so a failure leaves no half of one behind.
 */
#include "fdb/history/BinaryActivitiesFolder.h"
#include "fdb/legacy/impl/FolderReader.h"
#include "glo/Optional.h"
#include "glo/win/ScopedTrace.h"

#include <fmt/xchar.h>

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

// ReadDB answers Complete for an older tree without taking any folder from the stream.
constexpr std::uint16_t FirstReadVersion = 101;
// Version 101 has three top folders, 102 and later four.
constexpr std::uint16_t FirstMultisportVersion = 102;
// At 103 ReadLaps still cuts the lap tracks out of the owner's; from 104 the laps keep what their
// own records gave.
constexpr std::uint16_t FirstLapTrackVersion = 104;

// Indexed by the place of the top folder in the file. ReadRun casts the same number to
// ftx::Sport_t, so the order must not change.
constexpr std::array<const char*, 4> SportNames{"Running", "Biking", "Other", "Multisport"};
constexpr std::array<const char*, 4> LowerSportNames{"running", "biking", "other", "multisport"};

// One reader serves one top folder. A run takes its sport from that folder, so `sport_` has to be
// handed down to ReadRun.
class HistoryReader_t final : public legacy::FolderReader_t<Tree_t, glo::SmartPtr_t<Tree_t>> {
public:
    HistoryReader_t(const TreeReading_t& reading, int sport)
        : FolderReader_t(reading, {.state = "Stream State", .items = "activities"}), sport_(sport)
    {
    }

private:
    Result_t ReadRecord(Tree_t& local) const override { return ReadFolderRecord(local); }
    bool HoldsItem(const Tree_t& folder) const override { return folder.HasActivities(); }
    void AddSubfolder(Tree_t& folder, Tree_t subfolder) const override { folder.AddSubfolder(std::move(subfolder)); }
    std::size_t CountSubfolders(const Tree_t& folder) const override { return folder.GetSubfolders().size(); }

    // Empty for a type that is no item of this tree, with nothing read. `child` is set before the
    // first read, so its words are there if a read throws.
    glo::Optional_t<Result_t> ReadItem(std::uint8_t type, Tree_t& folder, int depth, Child_t& child) const override
    {
        switch (type) {
        case legacy::WeekOrWorkoutNode: {
            child = {.caught = "week", .cancelled = "Week"};
            r_.Trace("ReadChildNodes: Found a week");
            Week_t week;
            week.Read(r_.Input());
            r_.ThrowIfBad();
            r_.Trace("ReadChildNodes: Read in a week: Name: ", week.GetName());
            folder.AddWeek(std::move(week));
            r_.Trace("ReadChildNodes: Read in a week: Total weeks size: ", folder.GetWeeks().size());
            // The week's children belong to the folder around it.
            r_.Trace("ReadChildNodes: Start reading in the weeks child nodes");
            // A week nests one level, as a folder does. At MaxDepth its children are not read, and
            // as the stream then still stands before them, the answer has to be Problem.
            const Result_t result = depth < MaxDepth ? ReadChildNodes(folder, depth + 1) : Result_t::Problem;
            if (result != Result_t::Complete)
                r_.Trace("ReadChildNodes: Problem during ReadChildNodes for a week: ", static_cast<int>(result));
            return result;
        }
        case legacy::RunNode: {
            child = {.caught = "Run", .cancelled = "Run"};
            r_.Trace("ReadChildNodes: Found a run");
            History_t activity;
            ReadRun(activity, sport_);
            const win::ScopedTrace_t trace{"ReadChildNodes: Add the run to output\n",
                                           "ReadChildNodes: Add the run to output ", " ms\n", r_.Log()};
            // Not reached if ReadRun throws: the folder gets the run with all its laps or not at
            // all.
            folder.AddActivities(std::move(activity));
            return Result_t::Complete;
        }
        case legacy::SessionNode: {
            child = {.caught = "Multisport Session", .cancelled = "MultisportSession"};
            r_.Trace("ReadChildNodes: Read in a multisport session");
            History_t session;
            ReadMultisportSession(session);
            const win::ScopedTrace_t trace{"ReadChildNodes: Add multisport session to output\n",
                                           "Add multisport session to output ", " ms\n", r_.Log()};
            folder.AddActivities(std::move(session));
            return Result_t::Complete;
        }
        default:
            return {};
        }
    }

    void ReadRun(History_t& activity, int sport) const
    {
        r_.Trace("ReadRun: Start read in a run");
        Run_t run;
        run.Read(r_.Input());
        r_.Trace("ReadRun: Read in a run: Name:", run.GetName());
        r_.ThrowIfBad();
        // The start is the key under which the laps are filed, so a run without one cannot be
        // kept. The dereference below relies on Refuse not returning.
        if (!run.GetStartTime())
            r_.Refuse(L"Run", L"no start time");
        // Must precede the SportNames lookup and the cast. The Multisport folder has number 3, so
        // a run lying directly in it is refused here.
        if (sport < 0 || sport > 2) {
            r_.Trace("ReadRun: Unexpected Folder Type: ", sport);
            r_.Refuse(L"Run", fmt::format(L"sport {} of its folder, expected 0 to 2", sport));
        }
        r_.Trace("ReadRun: Run sport: ", SportNames[sport]);
        r_.Trace("ReadRun: Run sport: ", sport);
        // The start and the track are copied out before `run` is moved away; the laps need them
        // afterwards.
        const glo::Time_t start = *run.GetStartTime();
        const glo::Optional_t<FitnessTrack_t> legacyTrack = run.GetLegacyTrack();
        activity.AddRun(static_cast<ftx::Sport_t>(sport), std::move(run));
        r_.Trace("ReadRun: Start reading laps");
        for (Lap_t& lap : ReadLaps(legacyTrack))
            activity.AddRunLap(start, std::move(lap));
        r_.Trace("ReadRun: Done Reading Run: ");
    }

    /// In the order of their start times, one for each.
    std::vector<Lap_t> ReadLaps(const glo::Optional_t<FitnessTrack_t>& ownerTrack) const
    {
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
                r_.Refuse(fmt::format(L"Lap {}: node type", i),
                          fmt::format(L"{}, expected {}", type, static_cast<int>(legacy::LapNode)));
            Lap_t lap;
            lap.Read(r_.Input());
            // Numbered by place in the file, before the sorting below: the third record is lap 3
            // even if it starts earliest or an earlier record was dropped.
            lap.SetLapNumber(static_cast<std::int32_t>(i + 1));
            r_.ThrowIfBad();
            r_.Trace("ReadLaps: Lap Name: ", lap.GetName());
            const glo::Time_t start = *lap.GetStartTime();
            // Finds the first lap that does not start before this one. With laps at 0 and 600, a
            // start of 300 goes before 600; another start of 600 finds its equal and is dropped,
            // so the first record for a time stays.
            const auto later =
                std::ranges::find_if(laps, [&](const Lap_t& other) { return start <= *other.GetStartTime(); });
            if (later == laps.end() || *later->GetStartTime() != start)
                laps.insert(later, std::move(lap));
            r_.Trace("ReadLaps: Lap Inserted Total Laps Size: ", laps.size());
            r_.ThrowIfCancelled("ReadLaps: Cancel was called after child number: ", i);
            r_.ReportPosition();
            // A lap is a leaf, but its child count is stored and has to be consumed, for a dropped
            // lap too, or the next type would be read from it.
            const std::uint32_t children = r_.ReadCount();
            r_.Trace("ReadLaps: TempNum Children: ", children);
            if (!r_.IsUsable() || children != 0)
                r_.Refuse(fmt::format(L"Lap {}: children", i), fmt::format(L"{}, expected none", children));
        }
        // Done after the loop, because a lap's part ends at the start of the next one, which is
        // known only once all are sorted.
        if (r_.DataVersion() < FirstLapTrackVersion) {
            r_.Trace("ReadLaps: Legacy Data Convert Tracks required");
            ConvertLegacyTracks(ownerTrack, laps);
        }
        return laps;
    }

    /// Gives each lap the part of its owner's track from its start to the next lap's start, both included.
    static void ConvertLegacyTracks(const glo::Optional_t<FitnessTrack_t>& ownerTrack, std::vector<Lap_t>& laps)
    {
        // Without an owner's track the laps keep what they had.
        if (!ownerTrack || laps.empty())
            return;
        // Starts of 0, 300 and 700 give the parts 0 to 300, 300 to 700, and from 700 with no end.
        // A point at 300 falls in both parts that meet there.
        for (std::size_t i = 0; i < laps.size(); ++i) {
            glo::Optional_t<glo::Time_t> end;
            if (i + 1 < laps.size())
                end = laps[i + 1].GetStartTime();
            laps[i].SetTrack(ownerTrack->Extract(*laps[i].GetStartTime(), end));
        }
    }

    void ReadMultisportSession(History_t& collection) const
    {
        MultisportSession_t session;
        session.Read(r_.Input());
        r_.Trace("ReadMultisportSession: Read in a session");
        r_.ThrowIfBad();
        // Copied before the move below; the children are filed under it.
        const glo::Optional_t<glo::Time_t> start = session.GetStartTime();
        r_.Trace("ReadMultisportSession: Add session to output");
        collection.AddSession(std::move(session));
        const std::uint32_t count = r_.ReadCount();
        r_.Trace("ReadMultisportSession: Number of children ", count);
        if (!r_.IsUsable())
            r_.Refuse(L"Multisport session: the number of children");
        // Tested before the loop, where the first child already needs `*start`.
        if (!start)
            r_.Refuse(L"Multisport session", L"no start time");
        for (std::uint32_t i = 0; i < count; ++i) {
            const std::uint8_t type = r_.ReadType();
            r_.Trace("ReadMultisportSession: Child number: ", i, "-Type: ", static_cast<int>(type));
            // A leg consumes its own child count and laps in ReadMultisportRun; a transition is a
            // leaf, so its count is read here and must be 0.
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
                const std::uint32_t children = r_.ReadCount();
                r_.Trace("ReadMultisportSession: Multisport Transition TempNum Children: ", children);
                if (!r_.IsUsable() || children != 0)
                    r_.Refuse(fmt::format(L"Transition {} of a multisport session: children", i),
                              fmt::format(L"{}, expected none", children));
                r_.ThrowIfCancelled("ReadMultisportSession: Cancel was called after child number: ", i);
                r_.ReportPosition();
            } else {
                r_.Trace("ReadMultisportSession: Unexpected Node Type: ", static_cast<char>(type));
                r_.Refuse(fmt::format(L"Child {} of a multisport session: node type", i),
                          fmt::format(L"{}, expected {} or {}", type, static_cast<int>(legacy::LegNode),
                                      static_cast<int>(legacy::TransitionNode)));
            }
        }
    }

    // Works as ReadRun does, but files the leg under the session's start and the laps under the
    // leg's own. No sport is passed in, so legs are not held to the range 0 to 2.
    void ReadMultisportRun(History_t& collection, glo::Time_t sessionStart) const
    {
        r_.Trace("ReadMultisportRun: Read in a run");
        MultisportRun_t leg;
        leg.Read(r_.Input());
        r_.Trace("ReadMultisportRun: Read in a run: Name: ", leg.GetName());
        r_.ThrowIfBad();
        if (!leg.GetStartTime())
            r_.Refuse(L"Leg of a multisport session", L"no start time");
        const glo::Time_t start = *leg.GetStartTime();
        const glo::Optional_t<FitnessTrack_t> legacyTrack = leg.GetLegacyTrack();
        collection.AddLeg(sessionStart, std::move(leg));
        r_.Trace("ReadMultisportRun: Start reading laps");
        for (Lap_t& lap : ReadLaps(legacyTrack))
            collection.AddLegLap(start, std::move(lap));
        r_.Trace("ReadMultisportRun: Done Reading run: ");
    }

    int sport_;
};

} // namespace

// Folders completed before a problem or a cancel stay in subfolders_, so the caller can find some
// sports filled whichever result it gets.
LegacyReadResult_t BinaryActivitiesFolder_t::ReadDB(doc::VersionedIstream_t& input,
                                                    const thr::CancelRequested_t& cancel, thr::Progress_t* progress)
{
    const TreeReading_t reading{input, cancel, progress};
    const std::uint16_t version = input.GetDataVersion();
    reading.Trace("ReadDB app data version: ", version);
    if (version < FirstReadVersion) {
        reading.Trace("ReadDB app data version <= 100, ignore these folders");
        return LegacyReadResult_t::Complete;
    }
    const int sports = version >= FirstMultisportVersion ? 4 : 3;
    for (int sport = 0; sport < sports; ++sport) {
        reading.Trace("ReadDB: reading in a top level folder, type: ", SportNames[sport]);
        glo::SmartPtr_t<Tree_t> folder;
        switch (HistoryReader_t{reading, sport}.ReadTopFolder(folder)) {
        case Result_t::Complete:
            subfolders_.push_back(std::move(folder));
            reading.Trace("ReadDB: Total Subfolders: ", subfolders_.size());
            break;
        case Result_t::Problem:
            reading.Trace("ReadDB: Problem reading in the ", LowerSportNames[sport], " folder");
            if (folder && folder->HasActivities()) {
                reading.Trace("\nReadDB: Already added some ", LowerSportNames[sport],
                              " activities, so will add completed part of folder to output");
                subfolders_.push_back(std::move(folder));
            }
            // The next folder starts where this one ends. After a problem that place is unknown,
            // so the remaining sports are not tried.
            return LegacyReadResult_t::Problem;
        // The folder being read is dropped here, even if it already has activities.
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
