#include "kwx/write/HistoryFolders.h"

#include "fdb/history/BinaryActivitiesFolder.h"
#include "kwx/Strings.h"
#include "kwx/impl/FolderElements.h"

#include <algorithm>
#include <ctime>
#include <vector>

namespace kwx {
namespace {

using References_t = std::vector<ko2::ActivityReference_t>;
using RunIndex_t = ListIndex_t<ko2::Activity_t, glo::Time_t>;
using SessionIndex_t = ListIndex_t<ko2::MultiSportSession_t, glo::Time_t>;

constexpr glo::TimeSpan_t MidnightToNoon{12 * glo::SecondsPerHour};
constexpr glo::TimeSpan_t OneWeek{7 * glo::SecondsPerDay};

/// Only to what the file's activity list holds: a run without laps or a session left unfinished is not written, and
/// a reference to it would lead nowhere. Every node has its start time here, a session too: the model's collections
/// are ordered by it and cannot hold a node without one, so there is no such run to report nor session to skip.
void AddReferences(References_t& references, const auto& nodes, const auto& written)
{
    for (const fdb::HistoryNode_t& node : nodes) {
        if (written.Contains(*node.GetStartTime()))
            references.push_back({*node.GetStartTime()});
    }
}

References_t MakeReferences(const fdb::History_t& history, const RunIndex_t& written)
{
    References_t references;
    for (const auto& [sport, runs] : history.RunsBySport())
        AddReferences(references, runs, written);
    return references;
}

References_t MakeReferences(const fdb::History_t& history, const SessionIndex_t& written)
{
    References_t references;
    AddReferences(references, history.Sessions(), written);
    return references;
}

/// The span runs from the midnight that begins the week's first day, in UTC or in the local zone, whichever comes
/// first, to 12:00 UTC seven days on, both included. A span that began only at the stored 12:00 UTC would miss an
/// activity of the week's first morning, and the week's notes would then be left out of the file; one that began only
/// at UTC midnight would miss it east of UTC, and one that began only at local midnight would drop, west of UTC, an
/// activity of the first UTC hours that a file of the week has always been kept for. The end is the latest that the
/// week's last local day reaches in any zone, so that an activity of a Sunday evening west of UTC keeps them too;
/// where the day ends sooner, the span also takes in a few hours of the following week, and the worst that does is to
/// write notes that a stricter end would have lost.
bool WeekHasReference(const fdb::Week_t& week, const References_t& references)
{
    const glo::Time_t noonUtc = week.GetWeekStart();
    std::tm midnight = noonUtc.ToUtcTm();
    midnight.tm_hour = 0;
    const glo::TimeSpan_t localOffset = glo::Time_t::GetLocalUtcOffsetAt(midnight);
    const glo::TimeSpan_t earliest = -(MidnightToNoon + std::max(localOffset, glo::TimeSpan_t{}));
    return std::ranges::any_of(references, [&](const ko2::ActivityReference_t& reference) {
        const glo::TimeSpan_t sinceNoon = reference.id - noonUtc;
        return sinceNoon >= earliest && sinceNoon <= OneWeek;
    });
}

/// The same for a history folder and a multisport folder, which differ only in the list that their references go to.
/// The references come first, since a week is written only when one of them falls within it.
template <class Element>
void Fill(Element& element, const fdb::BinaryActivitiesFolder_t& tree, const auto& written)
{
    ReferencesOf(element) = MakeReferences(tree.GetActivities(), written);
    for (const fdb::Week_t& week : tree.GetWeeks()) {
        if (!week.GetNotes().empty() && WeekHasReference(week, ReferencesOf(element)))
            element.weeks.push_back({week.GetNotes(), glo::Date_t{week.GetWeekStart().ToUtcTm()}});
    }
    for (const auto& subtree : tree.GetSubfolders()) {
        if (!subtree->IsEmpty())
            Fill(element.folders.emplace_back(MakeFolderElement<Element>(subtree->GetFolder())), *subtree, written);
    }
}

} // namespace

ko2::History_t MakeHistoryFolders(const fdb::BinaryActivitiesFolder_t& root, const ko2::ActivityList_t& list)
{
    ko2::History_t top;
    top.running = MakeFolderElement<ko2::HistoryFolder_t>(strings::Running);
    top.biking = MakeFolderElement<ko2::HistoryFolder_t>(strings::Biking);
    top.other = MakeFolderElement<ko2::HistoryFolder_t>(root.GetFolder());
    top.multiSport = MakeFolderElement<ko2::MultiSportFolder_t>(root.GetFolder());
    if (!list.activities.empty())
        Fill(top.other, root, RunIndex_t{list.activities, &ko2::Activity_t::id});
    if (!list.multiSportSessions.empty())
        Fill(top.multiSport, root, SessionIndex_t{list.multiSportSessions, &ko2::MultiSportSession_t::id});
    return top;
}

} // namespace kwx
