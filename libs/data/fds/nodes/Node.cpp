/*
 * Derives from a node's type, and where that is not enough from its id or its class, what can be
 * done with the item, what its type is called, where it sorts and which sport it has. The type is
 * asked first, because it tells which class a node may be cast to and what its id refers to.
 * Nothing here reads the database.
 */
#include "fds/nodes/Node.h"

#include "fdi/folders/SystemFolders.h"
#include "fds/Strings.h"
#include "fds/nodes/Nodes.h"
#include "glo/Assert.h"
#include "glo/win/ResourceString.h"

namespace fds {
namespace {

using enum NodeType_t;

bool IsSystemFolder(const Node_t& node)
{
    // Only a `Folder_t` is of that type, which the callers have asked: a tree asks for each of many thousands of
    // imported folders, where a checked cast shows.
    return static_cast<const Folder_t&>(node).IsSystemDefined();
}

} // namespace

std::wstring Node_t::GetTypeText() const
{
    switch (GetType()) {
    case Folder:
        return win::ResourceString_t{strings::Folder}.GetText();
    case Week:
        return win::ResourceString_t{strings::Week}.GetText();
    case Activity:
        return win::ResourceString_t{strings::Activity}.GetText();
    case MultisportSession:
        return win::ResourceString_t{strings::MultisportSession}.GetText();
    case MultisportActivity:
        return win::ResourceString_t{strings::MultisportActivity}.GetText();
    case MultisportTransition:
        return win::ResourceString_t{strings::MultisportTransition}.GetText();
    case Lap:
        return win::ResourceString_t{strings::Lap}.GetText();
    case Course:
        return win::ResourceString_t{strings::Course}.GetText();
    case CoursePoint:
        return win::ResourceString_t{strings::CoursePoint}.GetText();
    case Workout:
        return win::ResourceString_t{strings::Workout}.GetText();
    }
    // Reached only by a value that has no case above, which gets an empty text.
    return {};
}

bool Node_t::IsFolderOrWeek() const
{
    const NodeType_t type = GetType();
    return type == Folder || type == Week;
}

bool Node_t::IsMovable() const
{
    switch (GetType()) {
    case Folder:
        return !IsSystemFolder(*this);
    case Week:
    case Activity:
    case MultisportSession:
    case Course:
    case Workout:
        return true;
    case MultisportActivity:
    case MultisportTransition:
    case Lap:
    case CoursePoint:
        return false;
    }
    // A type added to NodeType_t needs a case above; without one it stops at this assertion or
    // counts as not movable.
    glo::Assert(false);
    return false;
}

bool Node_t::IsComparable() const
{
    const NodeType_t type = GetType();
    return type == Activity || type == Course;
}

bool Node_t::IsDeletable() const
{
    // The type must be asked before the id: a week carries the id of its folder, and a segment or
    // lap may have the same number as one of the three folders below.
    if (GetType() != Folder)
        return true;
    const Id_t id = GetId();
    return id != fdi::folder_id::MyActivities && id != fdi::folder_id::MyCourses && id != fdi::folder_id::MyWorkouts;
}

bool Node_t::IsRenamable() const
{
    // Other items are not renamed through their node in the tree, whatever their class stores as a
    // name.
    return GetType() == Folder && !IsSystemFolder(*this);
}

bool Node_t::HasSport() const
{
    const NodeType_t type = GetType();
    return type == Activity || type == MultisportActivity || type == Workout;
}

bool Node_t::operator<(const Node_t& other) const
{
    const NodeType_t type = GetType();
    // Types compare by their position in NodeType_t, so lap 9 comes before course 1. Ids are
    // compared only within one type, since items of different types can share a number.
    if (type != other.GetType())
        return type < other.GetType();
    if (GetId() != other.GetId())
        return GetId() < other.GetId();
    // Only a `Week_t` is of that type; a tree of years of weeks compares them often enough for a checked cast to show.
    if (type == Week)
        return static_cast<const Week_t&>(*this).GetFromDate() < static_cast<const Week_t&>(other).GetFromDate();
    // Neither node is less than the other, so a NodeSet_t keeps just one of two nodes for the same
    // item.
    return false;
}

glo::Optional_t<ftx::Sport_t> GetSportCategory(const Node_t& node)
{
    switch (node.GetType()) {
    case Activity:
    case MultisportActivity:
        // A leg is a MultisportActivity_t, which derives from Activity_t, so the checked cast
        // holds for both types.
        return node.As<Activity_t>().GetSportCategory();
    case Lap:
        return node.As<Lap_t>().GetSportCategory();
    case Workout:
        return node.As<Workout_t>().GetSportCategory();
    default:
        return {};
    }
}

} // namespace fds
