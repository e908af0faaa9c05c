#pragma once

#include "accounts/TreeNode.h"
#include "accounts/Views.h"
#include "afx/controls/Ctrl.h"
#include "afx/controls/EditCtrlMB.h"
#include "afx/dialog/Dialog.h"
#include "fdb/course/CoursePoint.h"
#include "fdb/track/FitnessTrack.h"
#include "geo/Position.h"
#include "glo/AutoPtr.h"

#include <QComboBox>

#include <string>
#include <vector>

namespace ko {

/// "Course Point Properties": the name and the symbol of a course point, on a copy that the caller stores after OK.
/// While the name is still the symbol's own, it follows the symbol.
class CoursePointDialog_t : public afx::NoRegDialog_t {
public:
    static constexpr int NameLimit = 10;

    explicit CoursePointDialog_t(const fdb::CoursePoint_t& point, QWidget* owner = nullptr);

    const fdb::CoursePoint_t& GetPoint() const { return point_; }

protected:
    void OnInitDialog() override;
    void OnOK() override;

private:
    void OnNameEdited();
    void OnSymbolChosen();

    fdb::CoursePoint_t point_;
    afx::EditCtrlMB_t name_{"name", NameLimit};
    afx::Ctrl_t<QComboBox> symbol_{"symbol"};
    bool nameIsDefault_ = false;
};

/// A type of course point as the symbol list shows it: its text and its image in the shared image list.
struct CoursePointType_t {
    std::wstring text;
    int image = 0;
};

/// One row for each type of course point, in type order: a type is the index of its row. Built on first use.
const std::vector<CoursePointType_t>& GetCoursePointTypes();

/// The text of a type of course point, as the symbol list shows it.
std::wstring GetCoursePointTypeName(fdb::CoursePoint_t::PointType_t type);

/// Edits the course's point at the track point's time, or makes one there, and stores it after OK. `views`, which
/// may be null, shows the result.
void EditCoursePoint(const TreeNodePtr_t& course, const fdb::FitnessTrack_t::Iterator_t& trackPoint,
                     ViewsIntf_t* views);
/// Edits a stored point of the course and stores it again after OK.
void EditExistingCoursePoint(const TreeNodePtr_t& course, const fdb::CoursePoint_t& point, ViewsIntf_t* views);

/// The first stored point of the course, in time order, less than `metres` away; empty when there is none.
glo::AutoPtr_t<fdb::CoursePoint_t> FindCoursePointNear(const TreeNodePtr_t& course, const geo::Position_t& position,
                                                       double metres);

// These two compute a distance for every track point with a position: a caller that follows the mouse should first
// look whether the position lies near the track's box at all.

/// The first track point, in track order, with a position less than `metres` away; the track's end when none is.
fdb::FitnessTrack_t::Iterator_t FindTrackPointNear(const fdb::FitnessTrack_t& track, double metres,
                                                   const geo::Position_t& position);
/// The first stretch between two neighbouring track points of a segment whose great circle passes within `metres`
/// of the position, with the nearest point of the circle between its ends: the position moves onto that point, and
/// the stretch's first track point comes back. Without one the position stays and the track's end comes back.
fdb::FitnessTrack_t::Iterator_t FindTrackSegmentNear(const fdb::FitnessTrack_t& track, double metres,
                                                     geo::Position_t& position);

/// Refreshes the course in the courses tree. `views` may be null.
void ShowCourse(const TreeNodePtr_t& course, ViewsIntf_t* views);
/// Selects the course's point of that time in the courses tree, so that every view shows it; the course alone when it
/// has no point of that time.
void ShowCoursePoint(const TreeNodePtr_t& course, glo::Time_t time, ViewsIntf_t* views);

/// The command "Edit..." of the courses tree, on a course or on a course point: runs its dialog and stores the
/// result. Nothing for any other node.
void EditCourseItem(const fds::NodePtr_t& node, ViewsIntf_t* views);

} // namespace ko
