#pragma once

#include "fdi/tables/ActivityTables.h"
#include "fdi/tables/CourseTables.h"
#include "fdi/tables/FolderTable.h"
#include "fdi/tables/TotalsTable.h"
#include "glo/Optional.h"
#include "glo/PointerVector.h"
#include "glo/Time.h"

#include <utility>

namespace fdi {

/// One line of the totals list: the totals of an element, and in a subclass what identifies the element.
struct TotalView_t {
    enum class Kind_t { Activity, ActivityLap, ActivitySegment, Folder, Week, Course, CoursePoint };

    virtual ~TotalView_t() = default;

    const Kind_t kind;
    /// The computed totals, never the device's. Every value is absent when none are stored.
    Totals_t totals;

protected:
    TotalView_t(Kind_t viewKind, const Totals_t& viewTotals) : kind(viewKind), totals(viewTotals) {}
};

using TotalViews_t = glo::PointerVector_t<TotalView_t>;

/// The view of an element that is one row of a table.
template <TotalView_t::Kind_t Kind, class Row>
struct RowTotalView_t : TotalView_t {
    RowTotalView_t(const Totals_t& viewTotals, Row viewRow) : TotalView_t(Kind, viewTotals), row(std::move(viewRow)) {}

    Row row;
};

using TotalViewActivityLap_t = RowTotalView_t<TotalView_t::Kind_t::ActivityLap, ActivityLapData_t>;
using TotalViewFolder_t = RowTotalView_t<TotalView_t::Kind_t::Folder, FolderData_t>;
using TotalViewCourse_t = RowTotalView_t<TotalView_t::Kind_t::Course, CourseData_t>;
using TotalViewCoursePoint_t = RowTotalView_t<TotalView_t::Kind_t::CoursePoint, CoursePointData_t>;

struct TotalViewActivity_t : RowTotalView_t<TotalView_t::Kind_t::Activity, ActivityData_t> {
    using RowTotalView_t::RowTotalView_t;

    Id_t sportCategoryId = 0;
    bool hasSegments = false;
};

struct TotalViewActivitySegment_t : RowTotalView_t<TotalView_t::Kind_t::ActivitySegment, ActivitySegmentData_t> {
    using RowTotalView_t::RowTotalView_t;

    glo::Optional_t<Id_t> sportCategoryId; ///< Absent for a transition.
};

/// A folder week or any other period, both ends included.
struct TotalViewWeek_t : TotalView_t {
    TotalViewWeek_t(const Totals_t& viewTotals, glo::Time_t from, glo::Time_t to)
        : TotalView_t(Kind_t::Week, viewTotals), fromDate(from), toDate(to)
    {
    }

    glo::Time_t fromDate;
    glo::Time_t toDate;
};

} // namespace fdi
