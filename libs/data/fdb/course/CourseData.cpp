#include "fdb/course/CourseData.h"

#include "fdb/files/DataSizeFunctor.h"
#include "glo/NoCase.h"
#include "glo/Numeric.h"
#include "thr/CancelRequested.h"
#include "thr/PhasedProgress.h"

#include <algorithm>
#include <utility>

namespace fdb {
namespace {

/// Reports a walk through courses, and ends it on request.
class Preparation_t {
public:
    Preparation_t(std::size_t total, const thr::CancelRequested_t& cancel, CourseData_t::Progress_t* progress)
        : cancel_(cancel), progress_(progress)
    {
        if (progress_)
            progress_->SetPhase(ftx::Phase_t::PreparingCourses, glo::NarrowCast<std::uint32_t>(total));
    }

    void Step() const
    {
        thr::ThrowIfCancelled(cancel_);
        if (progress_)
            progress_->Advance(1);
    }

private:
    const thr::CancelRequested_t& cancel_;
    CourseData_t::Progress_t* progress_;
};

bool AddIfFits(DataSizeFunctor_t& measure, const CourseEntry_t& entry)
{
    if (!measure.CourseFits(entry))
        return false;
    measure.AddCourse(entry);
    return true;
}

} // namespace

void CourseData_t::Add(Course_t course, CoursePoints_t points)
{
    Insert({std::move(course), std::move(points)});
}

void CourseData_t::Insert(CourseEntry_t entry)
{
    entries_.insert(std::move(entry));
}

void CourseData_t::Merge(CourseData_t other)
{
    entries_.merge(other.entries_);
}

const CourseEntry_t* CourseData_t::Find(const std::wstring& name) const
{
    // The exact spelling first, as for workouts: names handed in come from this collection, and "hill loop" must
    // not stand for "Hill Loop" when both are there.
    auto found = entries_.find(name);
    if (found == entries_.end()) {
        found = std::ranges::find_if(
            entries_, [&](const CourseEntry_t& entry) { return glo::NoCaseEqual(entry.GetCourse().GetName(), name); });
    }
    return found == entries_.end() ? nullptr : &*found;
}

std::vector<const CourseEntry_t*> CourseData_t::FindAll(const Names_t& names) const
{
    std::vector<const CourseEntry_t*> found;
    for (const std::wstring& name : names) {
        if (const CourseEntry_t* entry = Find(name))
            found.push_back(entry);
    }
    return found;
}

CourseData_t::Names_t CourseData_t::GetNames() const
{
    Names_t names;
    for (const CourseEntry_t& entry : entries_)
        names.insert(names.end(), entry.GetCourse().GetName());
    return names;
}

CourseData_t CourseData_t::CopySelected(const Names_t& names) const
{
    CourseData_t selected;
    for (const CourseEntry_t* entry : FindAll(names))
        selected.Insert(*entry);
    return selected;
}

bool CourseData_t::FitsLimits(const ftx::CourseLimits_t& limits, const Names_t& names,
                              const thr::CancelRequested_t& cancel, Progress_t* progress) const
{
    const Preparation_t preparation{names.size(), cancel, progress};
    CourseUsage_t usage;
    return std::ranges::all_of(names, [&](const std::wstring& name) {
        preparation.Step();
        if (const CourseEntry_t* entry = Find(name))
            usage += entry->GetUsage();
        return usage.Fits(limits);
    });
}

CourseData_t::Names_t CourseData_t::SelectWithinLimits(const ftx::CourseLimits_t& limits, const Names_t& wanted) const
{
    Names_t selected;
    CourseUsage_t usage;
    for (const std::wstring& name : wanted) {
        const CourseEntry_t* entry = Find(name);
        if (!entry)
            continue;
        usage += entry->GetUsage();
        if (!usage.Fits(limits))
            break;
        selected.insert(name);
    }
    return selected;
}

CourseData_t CourseData_t::CopyWithinLimits(const ftx::CourseLimits_t& limits) const
{
    return CopySelected(SelectWithinLimits(limits, GetNames()));
}

double CourseData_t::GetLimitUsage(const ftx::CourseLimits_t& limits, const Names_t& names) const
{
    CourseUsage_t usage;
    for (const CourseEntry_t* entry : FindAll(names))
        usage += entry->GetUsage();
    return usage.GetPercent(limits);
}

bool CourseData_t::FitsSize(DataSizeFunctor_t& measure, const Names_t& names, const thr::CancelRequested_t& cancel,
                            Progress_t* progress) const
{
    const Preparation_t preparation{names.size(), cancel, progress};
    return std::ranges::all_of(names, [&](const std::wstring& name) {
        preparation.Step();
        const CourseEntry_t* entry = Find(name);
        return !entry || AddIfFits(measure, *entry);
    });
}

CourseData_t::Names_t CourseData_t::SelectWithinSize(DataSizeFunctor_t& measure, const Names_t& wanted,
                                                     const thr::CancelRequested_t& cancel, Progress_t* progress) const
{
    const Preparation_t preparation{size(), cancel, progress};
    Names_t selected;
    for (const std::wstring& name : wanted) {
        const CourseEntry_t* entry = Find(name);
        if (!entry)
            continue;
        preparation.Step();
        if (AddIfFits(measure, *entry))
            selected.insert(name);
    }
    return selected;
}

CourseData_t CourseData_t::CopyWithinSize(DataSizeFunctor_t& measure, const thr::CancelRequested_t& cancel,
                                          Progress_t* progress) const
{
    return CopySelected(SelectWithinSize(measure, GetNames(), cancel, progress));
}

double CourseData_t::GetSizePercent(const DataSizeFunctor_t& measure, const Names_t& names) const
{
    return measure.CoursesPercent(*this, names);
}

std::uint64_t CourseData_t::GetRemainingSize(const DataSizeFunctor_t& measure, const Names_t& names) const
{
    return measure.CoursesRoomLeft(*this, names);
}

} // namespace fdb
