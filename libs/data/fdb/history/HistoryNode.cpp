/*
 * Sorts nodes into overlapping groups by their type and supplies the defaults for nodes that have
 * no track or no settable name. A type missing from a list here simply answers false, with no
 * warning from the compiler, so a new NodeType_t value has to be weighed against each list.
 */
#include "fdb/history/HistoryNode.h"

#include "fdb/track/FitnessTrack.h"
#include "glo/Assert.h"

#include <algorithm>
#include <initializer_list>

namespace fdb {
namespace {

using enum NodeType_t;

bool IsOneOf(NodeType_t type, std::initializer_list<NodeType_t> types)
{
    return std::ranges::find(types, type) != types.end();
}

} // namespace

bool HistoryNode_t::IsFolder() const
{
    return GetType() == Folder;
}

bool HistoryNode_t::IsFolderOrWeek() const
{
    return IsOneOf(GetType(), {Folder, Week});
}

bool HistoryNode_t::IsUserFolder() const
{
    return IsFolder() && IsNotRootFolder();
}

bool HistoryNode_t::IsFolderChild() const
{
    // The top folders drop out through IsNotRootFolder, and a MultisportRun is not listed, though
    // IsActivity counts it.
    return IsUserFolder() || IsOneOf(GetType(), {Week, Run, MultisportSession, Course});
}

bool HistoryNode_t::IsRunOrCourse() const
{
    return IsOneOf(GetType(), {Run, Course});
}

bool HistoryNode_t::IsActivityOrWeek() const
{
    return IsActivity() || GetType() == Week;
}

bool HistoryNode_t::IsRunSessionOrCourse() const
{
    return IsOneOf(GetType(), {Run, MultisportSession, Course});
}

bool HistoryNode_t::IsLapOrCourse() const
{
    return IsOneOf(GetType(), {Lap, MultisportTransition, Course});
}

bool HistoryNode_t::IsActivity() const
{
    return IsOneOf(GetType(), {Run, MultisportSession, MultisportRun});
}

bool HistoryNode_t::IsCoursePoint() const
{
    return GetType() == CoursePoint;
}

void HistoryNode_t::SetName(const std::wstring&)
{
    glo::FailAssertion();
}

const glo::Optional_t<FitnessTrack_t>& HistoryNode_t::GetTrack() const
{
    // Returned by reference, so it must outlive the call; nodes that do not override GetTrack
    // share it.
    static const glo::Optional_t<FitnessTrack_t> none;
    return none;
}

// By value, as the overrides that keep the track take it.
void HistoryNode_t::SetTrack(glo::Optional_t<FitnessTrack_t>) // NOLINT(performance-unnecessary-value-param)
{
    glo::FailAssertion();
}

} // namespace fdb
