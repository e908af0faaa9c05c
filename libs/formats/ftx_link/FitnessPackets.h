#pragma once

#include "fdb_records/CourseLapValues.h"
#include "ftx/ActivityGoal.h"
#include "ftx/CalorieBurnData.h"
#include "ftx/UserProfile.h"
#include "iol/Packet.h"

#include <cstdint>
#include <string>

// What a fitness unit keeps besides its history: course headers and laps, the workout schedule, the profile, the
// calorie-burn table and the activity goals. Decode replaces what a packet held only when all was read and accepted.

namespace ftx {

/// A course loaded in a unit: its index, its name and the index of its track (0xFFFF: none).
class CoursePacket_t : public iol::Packet_t {
public:
    static constexpr iol::PacketId_t Id = 1061;

    CoursePacket_t() : iol::Packet_t(Id) {}
    CoursePacket_t(std::int32_t courseIndex, std::wstring name, std::int32_t trackIndex)
        : iol::Packet_t(Id), courseIndex_(courseIndex), name_(std::move(name)), trackIndex_(trackIndex)
    {
    }

    std::int32_t GetCourseIndex() const { return courseIndex_; }
    const std::wstring& GetName() const { return name_; }
    std::int32_t GetTrackIndex() const { return trackIndex_; }

    void ReadFrom(iol::FrameStream_t& stream) override;
    void WriteTo(iol::FrameStream_t& stream) const override;

private:
    std::int32_t courseIndex_ = 0;
    std::wstring name_;
    std::int32_t trackIndex_ = 0;
};

class D1007CourseLap_t : public iol::Packet_t {
public:
    static constexpr iol::PacketId_t Id = 1062;

    D1007CourseLap_t() : iol::Packet_t(Id) {}
    D1007CourseLap_t(fdb::CourseLapValues_t values, std::int32_t courseIndex, std::int32_t lapIndex)
        : iol::Packet_t(Id), values_(values), courseIndex_(courseIndex), lapIndex_(lapIndex)
    {
    }

    const fdb::CourseLapValues_t& GetValues() const { return values_; }
    std::int32_t GetCourseIndex() const { return courseIndex_; }
    std::int32_t GetLapIndex() const { return lapIndex_; }

    void ReadFrom(iol::FrameStream_t& stream) override;
    void WriteTo(iol::FrameStream_t& stream) const override;

private:
    fdb::CourseLapValues_t values_;
    std::int32_t courseIndex_ = 0;
    std::int32_t lapIndex_ = 0;
};

/// A workout on the calendar: its name and the day, in unit time as it came.
class WorkoutOccurrence_t : public iol::Packet_t {
public:
    static constexpr iol::PacketId_t Id = 992;

    WorkoutOccurrence_t() : iol::Packet_t(Id) {}
    WorkoutOccurrence_t(std::wstring name, std::uint32_t date) : iol::Packet_t(Id), name_(std::move(name)), date_(date)
    {
    }

    const std::wstring& GetName() const { return name_; }
    std::uint32_t GetDate() const { return date_; }

    void ReadFrom(iol::FrameStream_t& stream) override;
    void WriteTo(iol::FrameStream_t& stream) const override;

    friend auto operator<=>(const WorkoutOccurrence_t& left, const WorkoutOccurrence_t& right)
    {
        return std::tie(left.name_, left.date_) <=> std::tie(right.name_, right.date_);
    }
    friend bool operator==(const WorkoutOccurrence_t& left, const WorkoutOccurrence_t& right)
    {
        return left.name_ == right.name_ && left.date_ == right.date_;
    }

private:
    std::wstring name_;
    std::uint32_t date_ = 0;
};

/// The profile that a receive starts from: born 1970-01-01, weight 0, male, three default activities.
UserProfile_t MakeDefaultProfile();

/// The profile in 813 bytes (D1004).
class UserProfilePacket_t : public iol::Packet_t {
public:
    static constexpr iol::PacketId_t Id = 993;
    static constexpr std::size_t Size = 813;

    explicit UserProfilePacket_t(UserProfile_t profile = MakeDefaultProfile())
        : iol::Packet_t(Id), profile_(std::move(profile))
    {
    }

    const UserProfile_t& GetProfile() const { return profile_; }

    void ReadFrom(iol::FrameStream_t& stream) override;
    /// Raises `glo::OutOfRange_t` for a profile with fewer activities or zones than the wire carries.
    void WriteTo(iol::FrameStream_t& stream) const override;

protected:
    virtual void ReadActivityTail(iol::FrameStream_t& stream, UserProfile_t::Activity_t& activity) const;
    virtual void WriteActivityTail(iol::FrameStream_t& stream, const UserProfile_t::Activity_t& activity) const;
    virtual void ReadEnd(iol::FrameStream_t&, UserProfile_t&) const {}
    virtual void WriteEnd(iol::FrameStream_t&) const {}

    UserProfile_t profile_;
};

/// D1004 with the resting heart rates and a time stamp: 820 bytes.
class D1016UserProfilePacket_t : public UserProfilePacket_t {
public:
    static constexpr std::size_t Size = 820;

    explicit D1016UserProfilePacket_t(UserProfile_t profile = MakeDefaultProfile())
        : UserProfilePacket_t(std::move(profile))
    {
    }

protected:
    void ReadActivityTail(iol::FrameStream_t& stream, UserProfile_t::Activity_t& activity) const override;
    void WriteActivityTail(iol::FrameStream_t& stream, const UserProfile_t::Activity_t& activity) const override;
    /// A time stamp that is no unit time reads as now.
    void ReadEnd(iol::FrameStream_t& stream, UserProfile_t& profile) const override;
    /// Now, when the profile has no time stamp.
    void WriteEnd(iol::FrameStream_t& stream) const override;
};

/// The calorie-burn table, for running, biking and other. Only sent.
class D1014CalorieBurnData_t : public iol::Packet_t {
public:
    static constexpr iol::PacketId_t Id = 1102;

    explicit D1014CalorieBurnData_t(CalorieBurnData_t data = {}) : iol::Packet_t(Id), data_(data) {}

    void ReadFrom(iol::FrameStream_t& stream) override;
    void WriteTo(iol::FrameStream_t& stream) const override;

private:
    CalorieBurnData_t data_;
};

class D1017ActivityGoal_t : public iol::Packet_t {
public:
    static constexpr iol::PacketId_t Id = 1509;

    explicit D1017ActivityGoal_t(ActivityGoal_t goal = {}) : iol::Packet_t(Id), goal_(std::move(goal)) {}

    const ActivityGoal_t& GetGoal() const { return goal_; }

    void ReadFrom(iol::FrameStream_t& stream) override;
    void WriteTo(iol::FrameStream_t& stream) const override;

private:
    ActivityGoal_t goal_;
};

} // namespace ftx
