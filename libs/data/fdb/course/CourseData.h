#pragma once

#include "fdb/course/CourseEntry.h"
#include "ftx/Phase.h"
#include "glo/Utf16Order.h"

#include <cstddef>
#include <cstdint>
#include <set>
#include <string>
#include <vector>

namespace thr {
class CancelRequested_t;
template <class Phase>
class PhasedProgress_t;
} // namespace thr

namespace fdb {

class DataSizeFunctor_t;

/// Courses with their points, as they travel between files, devices and the database: one for each name, in the order
/// of Course_t::IsBefore. A course is not added where one with exactly its name is already.
///
/// Where names select courses, they are looked up with Find, and those that find none are passed over.
///
/// A collection of the model; fdi::CourseData_t, of the same name, is one row of the database's course table.
class CourseData_t {
    struct ByName_t {
        using is_transparent = void;

        bool operator()(const auto& a, const auto& b) const { return glo::Utf16Less(NameOf(a), NameOf(b)); }

        static std::wstring NameOf(const CourseEntry_t& entry) { return entry.GetCourse().GetName(); }
        static const std::wstring& NameOf(const std::wstring& name) { return name; }
    };
    using Entries_t = std::set<CourseEntry_t, ByName_t>;

public:
    /// In the order of the courses, as a selection takes them one by one.
    using Names_t = std::set<std::wstring, glo::Utf16Less_t>;
    using Progress_t = thr::PhasedProgress_t<ftx::Phase_t>;

    Entries_t::const_iterator begin() const { return entries_.begin(); }
    Entries_t::const_iterator end() const { return entries_.end(); }
    std::size_t size() const { return entries_.size(); }
    bool IsEmpty() const { return entries_.empty(); }

    /// Whether KWX files get only the names and laps of these courses.
    bool IsHeaderOnly() const { return isHeaderOnly_; }
    void SetHeaderOnly(bool isHeaderOnly) { isHeaderOnly_ = isHeaderOnly; }

    void Add(Course_t course, CoursePoints_t points = {});
    void Insert(CourseEntry_t entry);
    void Merge(CourseData_t other);
    void Clear() { entries_.clear(); }

    /// The course of exactly that name, else the first whose name differs only in case, else null.
    const CourseEntry_t* Find(const std::wstring& name) const;
    std::vector<const CourseEntry_t*> FindAll(const Names_t& names) const;
    Names_t GetNames() const;
    CourseData_t CopySelected(const Names_t& names) const;

    // What fits a unit that states its limits. Where there is a `cancel`, it makes the call throw glo::Terminate_t;
    // `progress` may be null.

    bool FitsLimits(const ftx::CourseLimits_t& limits, const Names_t& names, const thr::CancelRequested_t& cancel,
                    Progress_t* progress) const;
    /// The names up to the first that does not fit. It takes no cancel and no progress: a walk through the counts of
    /// the courses alone has nothing to report, and nothing that is worth cancelling.
    Names_t SelectWithinLimits(const ftx::CourseLimits_t& limits, const Names_t& wanted) const;
    CourseData_t CopyWithinLimits(const ftx::CourseLimits_t& limits) const;
    /// In percent of the limit that they come closest to.
    double GetLimitUsage(const ftx::CourseLimits_t& limits, const Names_t& names) const;

    // What fits the free space of a device. The first three add the courses that fit to the measure.

    bool FitsSize(DataSizeFunctor_t& measure, const Names_t& names, const thr::CancelRequested_t& cancel,
                  Progress_t* progress) const;
    /// Goes on past a course that does not fit. A cancel throws away the names chosen so far along with the
    /// selection, rather than handing them back: a transfer that is cancelled sends nothing, so no caller has a use
    /// for half a selection.
    Names_t SelectWithinSize(DataSizeFunctor_t& measure, const Names_t& wanted, const thr::CancelRequested_t& cancel,
                             Progress_t* progress) const;
    CourseData_t CopyWithinSize(DataSizeFunctor_t& measure, const thr::CancelRequested_t& cancel,
                                Progress_t* progress) const;
    double GetSizePercent(const DataSizeFunctor_t& measure, const Names_t& names) const;
    /// Bytes.
    std::uint64_t GetRemainingSize(const DataSizeFunctor_t& measure, const Names_t& names) const;

private:
    Entries_t entries_;
    bool isHeaderOnly_ = false;
};

} // namespace fdb
