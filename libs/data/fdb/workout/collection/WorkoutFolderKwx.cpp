/*
 * Converts folder trees from three KWX-style schemas and writes them back in the v2 form. In v2
 * the workouts lie in one flat list and folders refer to them by name, so the reader resolves
 * names to list positions and the writer makes names unique before it refers to them. In the two
 * older schemas folders hold their workouts directly, and one template reads both.
 */
#include "fdb/workout/collection/WorkoutFolder.h"
#include "glo/NumberText.h"
#include "glo/Text.h"
#include "ko1/Workouts.h"
#include "ko2/Folders.h"
#include "ko2/Workouts.h"
#include "wd1/WorkoutDatabase.h"

#include <map>
#include <set>

namespace fdb {

namespace {

/// Hands out each workout of a KWX v2 document once, to the first folder that refers to it.
class FolderReader_t {
public:
    // The list must keep its size and order while the tree is read: the flags and the index go by
    // position, and Take returns pointers into it.
    explicit FolderReader_t(std::vector<ko2::Workout_t>& workouts) : workouts_(workouts), isTaken_(workouts.size())
    {
        // A multimap, so that workouts sharing a name each stay available. With "Tempo" at
        // positions 0 and 3, the first reference gets 0, the second 3, and a third is skipped.
        for (std::size_t i = 0; i < workouts.size(); ++i)
            untaken_.emplace(workouts[i].name.Get(), i);
    }

    WorkoutFolder_t Read(std::wstring name, const ko2::WorkoutFolder_t& element)
    {
        // A folder's own references are resolved before its children's, so a workout named by both
        // goes to the parent.
        WorkoutFolder_t folder{std::move(name)};
        for (const ko2::NameKeyReference_t& reference : element.workoutNameRefs) {
            if (const ko2::Workout_t* workout = Take(reference.id))
                folder.AddEntry(FitWorkoutData_t{*workout});
        }
        for (const ko2::WorkoutFolder_t& child : element.folders)
            folder.AddChild(Read(child.name, child));
        return folder;
    }

    void RemoveTakenWorkouts()
    {
        // Keeps the order of the workouts that are left. Positions change here, so the reader
        // cannot be used for another tree afterwards.
        std::vector<ko2::Workout_t> left;
        for (std::size_t i = 0; i < workouts_.size(); ++i) {
            if (!isTaken_[i])
                left.push_back(std::move(workouts_[i]));
        }
        workouts_ = std::move(left);
    }

private:
    const ko2::Workout_t* Take(const std::wstring& name)
    {
        const auto [first, end] = untaken_.equal_range(name);
        if (first == end)
            return nullptr;
        // Equal keys stay in the order of insertion, so this is the earliest one left. Extracting
        // it keeps it from being handed out again.
        const std::size_t index = untaken_.extract(first).mapped();
        isTaken_[index] = true;
        return &workouts_[index];
    }

    std::vector<ko2::Workout_t>& workouts_;
    std::vector<bool> isTaken_;
    std::multimap<std::wstring, std::size_t> untaken_;
};

// Appends the workouts of a tree to the document's list while building the folders that refer to
// them. The names in use are tracked for the list as a whole, not for each folder.
class FolderWriter_t {
public:
    FolderWriter_t(IncludeSchedule_t& includeSchedule, std::vector<ko2::Workout_t>& workouts)
        : includeSchedule_(includeSchedule), workouts_(workouts)
    {
        // Names already in the list are claimed first, so a newcomer is numbered and existing
        // references stay valid.
        for (const ko2::Workout_t& workout : workouts)
            Claim(workout.name);
    }

    ko2::WorkoutFolder_t Write(const WorkoutFolder_t& folder)
    {
        ko2::WorkoutFolder_t element;
        element.name = folder.GetName();
        for (const FitWorkoutData_t& entry : folder.GetWorkouts()) {
            // This reference holds only until the next append to the list, so it is not used past
            // this pass, and the children are written after the loop.
            ko2::Workout_t& workout = workouts_.emplace_back(entry.ToKwx(includeSchedule_));
            // The name is the key that folders refer to: two workouts whose names agree in their first 15 characters
            // would give the file one key twice, which a reader refuses, so the later one is numbered.
            workout.name = ko2::RestrictedToken_t{MakeUnique(workout.name)};
            // Taken after the renaming, so that the reference carries the final name.
            element.workoutNameRefs.push_back({workout.name});
        }
        for (const WorkoutFolder_t& child : folder.GetChildren())
            element.folders.push_back(Write(child));
        return element;
    }

private:
    /// False when the name is in use. White space at its ends, which a cut can leave, makes no difference to a reader.
    bool Claim(const std::wstring& name) { return names_.insert(glo::Trim(name)).second; }

    std::wstring MakeUnique(const std::wstring& name)
    {
        std::wstring candidate = name;
        // Each try starts again from the full name: "Tempo" becomes "Tempo 2", then "Tempo 3", not
        // "Tempo 2 3". The cut makes room for the suffix: at a limit of 15, "Threshold Run A"
        // becomes "Threshold Run 2". Trimming avoids a double space where the cut falls after one.
        for (int number = 2; !Claim(candidate); ++number) {
            const std::wstring suffix = L" " + glo::ToWString(number);
            candidate = glo::Trim(xml::CutToLength(name, kwx::common::MaxNameLength - suffix.size())) + suffix;
        }
        return candidate;
    }

    // One variable for the whole tree, so what is settled at one workout holds for the next.
    IncludeSchedule_t& includeSchedule_;
    std::vector<ko2::Workout_t>& workouts_;
    std::set<std::wstring> names_;
};

/// For the schemas whose folders hold the workouts themselves.
template <class Element>
WorkoutFolder_t ReadOldFolder(std::wstring name, const Element& element, IncludeSchedule_t& includeSchedule)
{
    WorkoutFolder_t folder{std::move(name)};
    for (const auto& workout : element.workouts) {
        // Asked before the workout is built, which takes the answer. Workouts without dates raise
        // no question.
        if (!workout.scheduledOn.empty())
            AskToImportSchedule(includeSchedule);
        folder.AddWorkout(Workout_t{workout, includeSchedule});
    }
    for (const Element& child : element.folders)
        folder.AddChild(ReadOldFolder(child.name, child, includeSchedule));
    return folder;
}

} // namespace

WorkoutFolder_t WorkoutFolder_t::CreateFromKwx(std::wstring name, const ko2::WorkoutFolder_t& element,
                                               std::vector<ko2::Workout_t>& workouts)
{
    FolderReader_t reader{workouts};
    WorkoutFolder_t folder = reader.Read(std::move(name), element);
    reader.RemoveTakenWorkouts();
    return folder;
}

WorkoutFolder_t WorkoutFolder_t::CreateFromKwxV1(std::wstring name, const ko1::WorkoutFolder_t& element,
                                                 IncludeSchedule_t& includeSchedule)
{
    return ReadOldFolder(std::move(name), element, includeSchedule);
}

WorkoutFolder_t WorkoutFolder_t::CreateFromWorkoutDatabase(std::wstring name, const wd1::Folder_t& element,
                                                           IncludeSchedule_t& includeSchedule)
{
    return ReadOldFolder(std::move(name), element, includeSchedule);
}

ko2::WorkoutFolder_t WorkoutFolder_t::ToKwx(IncludeSchedule_t& includeSchedule,
                                            std::vector<ko2::Workout_t>& workouts) const
{
    // A new writer for each call claims the list's names afresh, so several trees can be appended
    // to one list in turn.
    return FolderWriter_t{includeSchedule, workouts}.Write(*this);
}

} // namespace fdb
