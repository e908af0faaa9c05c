/*
 * Makes the starts and names in a converted database unique, then writes the new keys wherever
 * folders refer to them. Activities and multisport sessions get separate starts, workouts and
 * courses get separate names, and the folders are relinked last. References are matched to items
 * by position alone, so no step may reorder a list.
 */
#include "kwx/convert/DistinctKeys.h"

#include "glo/Assert.h"
#include "ko2/KorrimoDatabase.h"
#include "kwx_common/Names.h"

#include <cstdint>
#include <set>
#include <vector>

namespace kwx {
namespace {

enum class Direction_t { Earlier = -1, Later = 1 };

/// Turns about at the end of the range of times.
glo::Time_t FindFreeSecond(const std::set<glo::Time_t>& taken, glo::Time_t from, Direction_t direction)
{
    std::int64_t step = static_cast<int>(direction);
    // The counter is signed and wide so that it can step to -1 before turning. Going earlier from
    // 0 with 0 and 1 taken, it runs 0, -1, 0, 1, 2 and gives 2.
    for (std::int64_t seconds = from.GetSeconds();; seconds += step) {
        if (seconds < 0 || seconds > glo::Time_t::MaxSeconds)
            step = -step;
        else if (!taken.contains(glo::Time_t{seconds}))
            return glo::Time_t{seconds};
    }
}

/// Moves each start that an earlier item has too.
template <class Item>
void SeparateStarts(std::vector<Item>& items, glo::Time_t Item::*start, Direction_t direction)
{
    // The starts are gathered before one is moved, so that a moved item cannot take the second of
    // an item further down. Moving later, 10, 10, 11 becomes 10, 12, 11.
    std::set<glo::Time_t> taken;
    std::vector<Item*> repeats;
    for (Item& item : items) {
        if (!taken.insert(item.*start).second)
            repeats.push_back(&item);
    }
    for (Item* item : repeats) {
        item->*start = FindFreeSecond(taken, item->*start, direction);
        taken.insert(item->*start);
    }
}

/// The model takes the start of an activity from its first lap.
void StartAt(ko2::Activity_t& activity, glo::Time_t start)
{
    // Needs at least one lap. The first lap is also the first into the set below, so it keeps this
    // start and stays equal to the id; the laps after it give way.
    activity.id = activity.laps.front().startTime = start;
    SeparateStarts(activity.laps, &ko2::ActivityLap_t::startTime, Direction_t::Later);
}

// An activity moves earlier, so that none of its points comes to lie before its start.
void SeparateActivities(ko2::ActivityList_t& list)
{
    SeparateStarts(list.activities, &ko2::Activity_t::id, Direction_t::Earlier);
    for (ko2::Activity_t& activity : list.activities)
        StartAt(activity, activity.id);

    SeparateStarts(list.multiSportSessions, &ko2::MultiSportSession_t::id, Direction_t::Earlier);
    for (ko2::MultiSportSession_t& session : list.multiSportSessions)
        StartAt(session.firstSport.activity, session.id);
}

void SeparateNames(auto& items)
{
    common::UniqueNames_t names;
    for (auto& item : items)
        item.name = ko2::RestrictedToken_t{names.Claim(item.name.Get())};
}

/// Gives the references of the folders, taken in document order, the keys of the items.
template <class Item, class Key, class Folder, class Reference, std::same_as<Folder>... Folders>
void Relink(const std::vector<Item>& items, Key Item::*key, std::vector<Reference> Folder::*references,
            Folders&... topFolders)
{
    // One iterator runs on through all the top folders: with two references under the first and
    // one under the second, the latter gets the third item. The old keys could not guide this, as
    // repeated items shared one.
    auto next = items.begin();
    const auto visit = [&](const auto& self, Folder& folder) -> void {
        for (Folder& subfolder : folder.folders)
            self(self, subfolder);
        for (Reference& reference : folder.*references) {
            glo::Assert(next != items.end());
            reference.id = (*next++).*key;
        }
    };
    (visit(visit, topFolders), ...);
}

void RelinkFolders(ko2::Folders_t& folders, const ko2::KorrimoDatabase_t& root)
{
    if (auto& top = folders.history) {
        Relink(root.activities->activities, &ko2::Activity_t::id, &ko2::HistoryFolder_t::activityRefs, top->running,
               top->biking, top->other);
        Relink(root.activities->multiSportSessions, &ko2::MultiSportSession_t::id,
               &ko2::MultiSportFolder_t::multisportActivityRefs, top->multiSport);
    }
    if (auto& top = folders.workouts) {
        Relink(root.workouts->workouts, &ko2::Workout_t::name, &ko2::WorkoutFolder_t::workoutNameRefs, top->running,
               top->biking, top->other);
    }
    if (auto& top = folders.courses)
        Relink(root.courses->courses, &ko2::Course_t::name, &ko2::CourseFolder_t::courseNameRefs, top->courseFolder);
}

} // namespace

void MakeKeysDistinct(ko2::KorrimoDatabase_t& root)
{
    if (root.activities)
        SeparateActivities(*root.activities);
    if (root.workouts)
        SeparateNames(root.workouts->workouts);
    if (root.courses)
        SeparateNames(root.courses->courses);
    // Comes last because the references copy the final keys.
    if (root.folders)
        RelinkFolders(*root.folders, root);
}

} // namespace kwx
