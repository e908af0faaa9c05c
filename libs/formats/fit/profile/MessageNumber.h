#pragma once

#include <cstdint>

namespace fit {

/// Global numbers of the messages that Korrimo understands. A file may hold others, which the decoder skips.
/// Devices write the "Unnamed" ones for their own use; they are decoded and carried like the rest.
enum class MessageNumber_t : std::uint16_t {
    FileId = 0,
    Capabilities = 1,
    DeviceSettings = 2,
    UserProfile = 3,
    HrmProfile = 4,
    SdmProfile = 5,
    BikeProfile = 6,
    ZonesTarget = 7,
    HrZone = 8,
    PowerZone = 9,
    MetZone = 10,
    Sport = 12,
    SportSettings = 13,
    Unnamed14 = 14,
    Goal = 15,
    Unnamed16 = 16,
    Unnamed17 = 17,
    Session = 18,
    Lap = 19,
    Record = 20,
    Event = 21,
    DataSource = 22,
    DeviceInfo = 23,
    Workout = 26,
    WorkoutStep = 27,
    Schedule = 28,
    Unnamed29 = 29,
    WeightScale = 30,
    Course = 31,
    CoursePoint = 32,
    Totals = 33,
    Activity = 34,
    Software = 35,
    FileCapabilities = 37,
    MessageCapabilities = 38,
    FieldCapabilities = 39,
    FileCreator = 49,
    SpeedZone = 53,
};

} // namespace fit
