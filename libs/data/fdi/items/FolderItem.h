#pragma once

#include "fdi/tables/Row.h"
#include "glo/Optional.h"
#include "glo/PointerVector.h"
#include "glo/Time.h"

#include <cstdint>
#include <string>

namespace fdi {

enum class FolderItemType_t {
    Folder,
    ActivityWeek,
    ActivityLap,
    ActivitySegment,
    Activity,
    Course,
    CoursePoint,
    Workout
};

/// What a navigation tree needs of one stored thing: its identity, its label and whether it has children.
class FolderItem_t {
public:
    virtual ~FolderItem_t() = default;

    virtual FolderItemType_t GetItemType() const = 0;
    /// One line for the debug log.
    virtual std::wstring Describe() const = 0;

    /// The item as the class of its type, which must be `Item`.
    template <class Item>
    const Item& As() const
    {
        return dynamic_cast<const Item&>(*this);
    }
};

using FolderItems_t = glo::PointerVector_t<FolderItem_t>;

template <FolderItemType_t Type>
struct FolderItemOfType_t : FolderItem_t {
    FolderItemType_t GetItemType() const final { return Type; }
};

struct FolderItemFolder_t final : FolderItemOfType_t<FolderItemType_t::Folder> {
    std::wstring Describe() const override;

    Id_t folderId = 0;
    std::wstring name;
    bool hasChildren = false;
    bool isSystemDefined = false;
};

/// One week of one folder, by its first and last second.
struct FolderItemActivityWeek_t final : FolderItemOfType_t<FolderItemType_t::ActivityWeek> {
    FolderItemActivityWeek_t(Id_t folder, glo::Time_t from, glo::Time_t to)
        : folderId(folder), fromDate(from), toDate(to)
    {
    }

    std::wstring Describe() const override;

    Id_t folderId;
    glo::Time_t fromDate;
    glo::Time_t toDate;
};

/// What laps and segments have in common.
struct ActivityPart_t {
    Id_t activityId = 0;
    glo::Time_t startTime;
    glo::Time_t endTime;
    glo::Optional_t<Id_t> sportId;
    glo::Optional_t<Id_t> sportCategoryId;
};

struct FolderItemActivityLap_t final : FolderItemOfType_t<FolderItemType_t::ActivityLap>, ActivityPart_t {
    std::wstring Describe() const override;

    Id_t activityLapId = 0;
    glo::Optional_t<std::wstring> lapName;
    std::int32_t lapNumber = 0;
};

/// A leg of a multisport activity or, without a sport, a transition.
struct FolderItemActivitySegment_t final : FolderItemOfType_t<FolderItemType_t::ActivitySegment>, ActivityPart_t {
    std::wstring Describe() const override;

    Id_t activitySegmentId = 0;
    glo::Optional_t<std::wstring> name;
    std::int32_t segmentNumber = 0;
    bool hasLaps = false;
};

struct FolderItemActivity_t final : FolderItemOfType_t<FolderItemType_t::Activity> {
    std::wstring Describe() const override;

    Id_t activityId = 0;
    glo::Time_t startTime;
    glo::Optional_t<std::wstring> name;
    Id_t sportId = 0;
    Id_t sportCategoryId = 0;
    bool hasLaps = false;
    bool hasSegments = false; ///< A multisport activity.
};

struct FolderItemCourse_t final : FolderItemOfType_t<FolderItemType_t::Course> {
    std::wstring Describe() const override;

    Id_t courseId = 0;
    std::wstring name;
    bool hasPoints = false;
};

struct FolderItemCoursePoint_t final : FolderItemOfType_t<FolderItemType_t::CoursePoint> {
    std::wstring Describe() const override;

    Id_t coursePointId = 0;
    Id_t courseId = 0;
    std::wstring name;
    std::uint16_t coursePointType = 0;
    glo::Time_t pointTime;
};

struct FolderItemWorkout_t final : FolderItemOfType_t<FolderItemType_t::Workout> {
    std::wstring Describe() const override;

    Id_t workoutId = 0;
    std::wstring name;
    Id_t sportId = 0;
    Id_t sportCategoryId = 0;
};

} // namespace fdi
