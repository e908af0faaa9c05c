/*
 * Defines the node class for each type of item in the trees. Constructors pass the id and whether
 * there are children up to Node_t, and each class adds what its label, its order or its sport
 * needs. Two bases split the items by how they are named: recorded items have an optional name and
 * fall back to a text made from their time or number, while courses, course points and workouts
 * carry a plain name that can be replaced in the node. GetType() must agree with the class, since
 * the code in Node.cpp casts by it.
 */
#pragma once

#include "fds/nodes/DisplayNames.h"
#include "fds/nodes/Node.h"
#include "ftx/CoursePoint.h"
#include "ftx/Sport.h"
#include "glo/Optional.h"
#include "glo/Time.h"

#include <cstdint>
#include <string>
#include <utility>

namespace fds {

using PointType_t = ftx::CoursePoint_t::PointType_t;

// A folder of the user or of the program. Node.cpp casts to this class without a check whenever
// the type is Folder, so no other class may return that type.
class Folder_t final : public Node_t {
public:
    Folder_t(Id_t id, std::wstring name, bool isSystemDefined, bool hasChildren = false)
        : Node_t(id, hasChildren), name_(std::move(name)), isSystemDefined_(isSystemDefined)
    {
    }

    std::wstring GetName() const override { return name_; }
    NodeType_t GetType() const override { return NodeType_t::Folder; }
    // Asked by IsMovable and IsRenamable, which both refuse a system folder. IsDeletable goes by
    // the folder's id instead.
    bool IsSystemDefined() const { return isSystemDefined_; }

private:
    std::wstring name_;
    bool isSystemDefined_;
};

/// One week of one folder, by its first and last second.
class Week_t final : public Node_t {
public:
    Week_t(Id_t folderId, glo::Time_t fromDate, glo::Time_t toDate)
        : Node_t(folderId, true), fromDate_(fromDate), toDate_(toDate)
    {
    }

    // Composed anew at each call, so the label is not stored with the node.
    std::wstring GetName() const override { return WeekName(fromDate_, toDate_); }
    // No other class may return this type: the order of nodes casts to Week_t without a check.
    NodeType_t GetType() const override { return NodeType_t::Week; }
    glo::Time_t GetFromDate() const { return fromDate_; }
    glo::Time_t GetToDate() const { return toDate_; }

private:
    // Tells apart the weeks of one folder, which all have the folder's id. The order looks at this
    // date alone, not at toDate_.
    glo::Time_t fromDate_;
    glo::Time_t toDate_;
};

/// Something that was recorded: an activity, a session, or a part of either. Its name is usually absent.
class RecordedNode_t : public Node_t {
public:
    glo::Time_t GetStartTime() const { return startTime_; }

protected:
    RecordedNode_t(Id_t id, OptionalName_t name, glo::Time_t startTime, bool hasChildren)
        : Node_t(id, hasChildren), name_(std::move(name)), startTime_(startTime)
    {
    }

    // Open to derived classes only, so that other code gets a name through GetName(), where an
    // absent or empty one is already replaced.
    const OptionalName_t& GetStoredName() const { return name_; }

private:
    OptionalName_t name_;
    glo::Time_t startTime_;
};

// A single activity, and the base of a leg, which adds only another label and type. It is not
// final for that reason, and a cast to Activity_t accepts both.
class Activity_t : public RecordedNode_t {
public:
    Activity_t(Id_t id, OptionalName_t name, glo::Time_t startTime, ftx::Sport_t sport, bool hasLaps = false)
        : RecordedNode_t(id, std::move(name), startTime, hasLaps), sport_(sport)
    {
    }

    std::wstring GetName() const override { return NameOrStartTime(GetStoredName(), GetStartTime()); }
    NodeType_t GetType() const override { return NodeType_t::Activity; }
    ftx::Sport_t GetSportCategory() const { return sport_; }

private:
    ftx::Sport_t sport_;
};

// An activity made of several segments. It has no sport of its own; GetSportCategory gives unset
// for it.
class MultisportSession_t final : public RecordedNode_t {
public:
    // The children are the legs and transitions. The factory makes a session only for an activity
    // that has segments, so the flag is always true.
    MultisportSession_t(Id_t id, OptionalName_t name, glo::Time_t startTime)
        : RecordedNode_t(id, std::move(name), startTime, true)
    {
    }

    std::wstring GetName() const override { return NameOrStartTime(GetStoredName(), GetStartTime()); }
    NodeType_t GetType() const override { return NodeType_t::MultisportSession; }
};

/// A leg of a session. Its id is that of a segment, not of an activity.
class MultisportActivity_t final : public Activity_t {
public:
    using Activity_t::Activity_t;

    // The time of day is enough here, where the session above it shows the date as well.
    std::wstring GetName() const override { return NameOrStartTimeOfDay(GetStoredName(), GetStartTime()); }
    // Differs from Activity, so a leg is neither movable nor comparable although it derives from
    // Activity_t.
    NodeType_t GetType() const override { return NodeType_t::MultisportActivity; }
};

// The change between two legs. The factory makes one for a segment without a sport, so the class
// holds none.
class MultisportTransition_t final : public RecordedNode_t {
public:
    // The number comes before the start time here, but after it in Lap_t.
    MultisportTransition_t(Id_t id, OptionalName_t name, std::int32_t segmentNumber, glo::Time_t startTime)
        : RecordedNode_t(id, std::move(name), startTime, false), segmentNumber_(segmentNumber)
    {
    }

    std::wstring GetName() const override { return TransitionNameOrNumber(GetStoredName(), segmentNumber_); }
    NodeType_t GetType() const override { return NodeType_t::MultisportTransition; }
    std::int32_t GetSegmentNumber() const { return segmentNumber_; }

private:
    std::int32_t segmentNumber_;
};

// A lap of an activity or of a leg. It keeps a sport of its own, so that it can be asked for
// without finding the item that the lap belongs to.
class Lap_t final : public RecordedNode_t {
public:
    Lap_t(Id_t id, OptionalName_t name, glo::Time_t startTime, std::int32_t lapNumber, ftx::Sport_t sport)
        : RecordedNode_t(id, std::move(name), startTime, false), lapNumber_(lapNumber), sport_(sport)
    {
    }

    std::wstring GetName() const override { return LapNameOrNumber(GetStoredName(), GetStartTime(), lapNumber_); }
    NodeType_t GetType() const override { return NodeType_t::Lap; }
    std::int32_t GetLapNumber() const { return lapNumber_; }
    ftx::Sport_t GetSportCategory() const { return sport_; }

private:
    std::int32_t lapNumber_;
    ftx::Sport_t sport_;
};

/// An item that the user names in an editor.
class NamedNode_t : public Node_t {
public:
    std::wstring GetName() const override { return name_; }
    /// Changes the node only, not the stored item.
    void SetName(std::wstring name) { name_ = std::move(name); }

protected:
    NamedNode_t(Id_t id, std::wstring name, bool hasChildren) : Node_t(id, hasChildren), name_(std::move(name)) {}

private:
    // Takes no part in the order of nodes, so SetName can change it while the node is in a
    // NodeSet_t.
    std::wstring name_;
};

class Course_t final : public NamedNode_t {
public:
    // The children of a course are its course points, so a course without points has nothing to
    // expand.
    Course_t(Id_t id, std::wstring name, bool hasPoints = false) : NamedNode_t(id, std::move(name), hasPoints) {}

    NodeType_t GetType() const override { return NodeType_t::Course; }
};

// A marked point of a course. Like a lap it is a part of another item, and it can be neither moved
// nor compared.
class CoursePoint_t final : public NamedNode_t {
public:
    CoursePoint_t(Id_t id, std::wstring name, glo::Time_t pointTime, PointType_t pointType)
        : NamedNode_t(id, std::move(name), false), pointTime_(pointTime), pointType_(pointType)
    {
    }

    NodeType_t GetType() const override { return NodeType_t::CoursePoint; }
    glo::Time_t GetTime() const { return pointTime_; }
    PointType_t GetPointType() const { return pointType_; }

private:
    glo::Time_t pointTime_;
    // Within the codes 0 to 15 when the node comes from MakeNode, which replaces larger ones by 0.
    PointType_t pointType_;
};

// A planned workout. It has a sport but no time, and shows no children in the tree.
class Workout_t final : public NamedNode_t {
public:
    Workout_t(Id_t id, std::wstring name, ftx::Sport_t sport) : NamedNode_t(id, std::move(name), false), sport_(sport)
    {
    }

    NodeType_t GetType() const override { return NodeType_t::Workout; }
    ftx::Sport_t GetSportCategory() const { return sport_; }

private:
    ftx::Sport_t sport_;
};

/// Present for activities, legs, laps and workouts.
glo::Optional_t<ftx::Sport_t> GetSportCategory(const Node_t& node);

} // namespace fds
