#pragma once

#include "glo/Time.h"
#include "iol/Packet.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace ftx {

/// A named place along a course. The unit finds it on the course's track by its time.
class CoursePoint_t : public iol::Packet_t {
public:
    enum class PointType_t {
        Generic,
        Summit,
        Valley,
        Water,
        Food,
        Danger,
        Left,
        Right,
        Straight,
        FirstAid,
        FourthCategory,
        ThirdCategory,
        SecondCategory,
        FirstCategory,
        HorsCategory,
        Sprint,
    };

    static constexpr iol::PacketId_t Id = 1063;
    static constexpr std::size_t MaxNameLength = 10;

    CoursePoint_t() : Packet_t(Id) {}
    CoursePoint_t(std::wstring name, std::int32_t courseIndex, glo::Time_t time, PointType_t pointType);

    const std::wstring& GetName() const { return name_; }
    std::int32_t GetCourseIndex() const { return courseIndex_; }
    glo::Time_t GetTime() const { return time_; }
    PointType_t GetPointType() const { return pointType_; }

    void ReadFrom(iol::FrameStream_t& stream) override;
    /// Throws glo::OutOfRange_t for a time that units cannot express.
    void WriteTo(iol::FrameStream_t& stream) const override;

private:
    std::wstring name_;
    std::int32_t courseIndex_ = 0;
    glo::Time_t time_;
    PointType_t pointType_ = PointType_t::Generic;
};

} // namespace ftx
