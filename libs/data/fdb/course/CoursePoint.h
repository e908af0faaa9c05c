#pragma once

#include "fdb/history/HistoryNode.h"
#include "ftx/CoursePoint.h"
#include "geo/Position.h"
#include "ko2/Forward.h"

#include <cstdint>
#include <set>
#include <string>
#include <vector>

namespace fdb {

/// A named place along a course, such as a summit or a turn, and the time at which the course's track passes it.
class CoursePoint_t final : public HistoryNode_t {
public:
    using PointType_t = ftx::CoursePoint_t::PointType_t;

    CoursePoint_t() = default;
    CoursePoint_t(glo::Time_t time, geo::Position_t position, glo::Optional_t<double> altitude, std::wstring name,
                  PointType_t pointType);
    /// A unit's record has no place of its own: that comes from the track point with its time.
    CoursePoint_t(const ftx::CoursePoint_t& record, geo::Position_t position, glo::Optional_t<double> altitude);
    /// Throws glo::OutOfRange_t for a latitude beyond a pole.
    explicit CoursePoint_t(const ko2::CoursePoint_t& element);
    /// Absent for a message without time or position. Throws glo::OutOfRange_t for a latitude beyond a pole.
    static glo::Optional_t<CoursePoint_t> FromFit(const fit::Message_t& message);

    glo::AutoPtr_t<HistoryNode_t> Clone() const override;
    NodeType_t GetType() const override { return NodeType_t::CoursePoint; }
    std::wstring GetTypeName() const override;

    std::wstring GetName() const override { return name_; }
    void SetName(const std::wstring& name) override { name_ = name; }

    glo::Time_t GetTime() const { return time_; }
    const geo::Position_t& GetPosition() const { return position_; }
    /// Metres.
    glo::Optional_t<double> GetAltitude() const { return altitude_; }
    PointType_t GetPointType() const { return pointType_; }

    /// By time, and before any other kind of node.
    bool IsBefore(const HistoryNode_t& other) const override;
    bool operator<(const CoursePoint_t& other) const { return time_ < other.time_; }

    /// Fails an assertion: a point has no track.
    const glo::Optional_t<FitnessTrack_t>& GetTrack() const override;

    ftx::CoursePoint_t ToDevice(std::int32_t courseIndex) const;
    /// The name is cut to what the schema allows; a point without one is named after its type.
    ko2::CoursePoint_t ToKwx() const;
    /// `lastIndex` is that of the course's previous point, absent for the first, and is advanced.
    /// Throws glo::OutOfRange_t for a time before the devices' epoch.
    void AppendFitMessage(std::vector<fit::Message_t>& messages, glo::Optional_t<std::uint16_t>& lastIndex) const;

    void Read(doc::VersionedIstream_t& document) override;
    void Write(doc::VersionedOstream_t& document) const override;

private:
    std::wstring name_;
    glo::Time_t time_;
    geo::Position_t position_;
    glo::Optional_t<double> altitude_;
    PointType_t pointType_ = PointType_t::Generic;
};

/// In the user's language.
std::wstring GetCoursePointTypeName(CoursePoint_t::PointType_t type);

/// The points of one course in time order. Of several with one time, the first that is inserted stays.
using CoursePoints_t = std::set<CoursePoint_t>;

} // namespace fdb
