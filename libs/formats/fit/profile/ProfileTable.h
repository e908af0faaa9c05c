/*
 * Lists the messages and fields that the program keeps, as compile-time constants. An entry of
 * Profile pairs a message number with a view of its field list, and a field's base type and
 * element count give its size. No offset is stored: it is the sum of the sizes in front of the
 * field, so adding, moving or resizing a field shifts those behind it, in memory and in written
 * files. Sizes and offsets are single bytes, and offset 255 means no field, which bounds how long
 * a list may grow.
 */
#pragma once

#include "fit/profile/BaseType.h"
#include "fit/profile/MessageNumber.h"

#include <cstdint>
#include <span>

namespace fit {

// FindField takes the first entry with a matching number. A number repeated in a list would hide
// the later entry, though its bytes would still count towards the size.
struct FieldDefinition_t {
    std::uint8_t number;
    BaseType_t type;
    std::uint8_t elementCount = 1; ///< More than one for arrays and texts.

    // The product is computed as an int and then cut to a byte, so it has to stay below 256. Two
    // elements of Uint32 give 4 * 2 = 8.
    constexpr std::uint8_t GetSize() const { return static_cast<std::uint8_t>(GetTraits(type).size * elementCount); }
};

/// The fields that Korrimo keeps of one message. In memory, and in the files it writes, they follow each other in
/// this order, little-endian and without gaps, whatever order the file that was read had.
struct MessageDefinition_t {
    MessageNumber_t number;
    // Views one of the constant arrays in layout, which live as long as the program; a span over a
    // temporary list would dangle.
    std::span<const FieldDefinition_t> fields;
};

namespace layout {

using enum BaseType_t;

// clang-format off
inline constexpr FieldDefinition_t FileId[] = {
    {3, Uint32z}, {4, Uint32}, {1, Uint16}, {2, Uint16}, {5, Uint16}, {0, Enum}};
inline constexpr FieldDefinition_t FileCreator[] = {{0, Uint16}, {1, Uint8}};
// A text has a fixed room, here 16 bytes, so field 3 starts at offset 16 however short the text
// is.
inline constexpr FieldDefinition_t Software[] = {{5, String, 16}, {3, Uint16}};
// In the protocol a type ending in z has zero as its invalid value, where the plain unsigned types
// have all bits set. The choice of type thus decides what an unset field is filled with.
inline constexpr FieldDefinition_t Capabilities[] = {{21, Uint32z}};
inline constexpr FieldDefinition_t FileCapabilities[] = {{2, String, 16}, {3, Uint16}, {0, Enum}, {1, Uint8z}};
inline constexpr FieldDefinition_t MessageCapabilities[] = {{1, Uint16}, {3, Uint16}, {0, Enum}, {2, Enum}};
inline constexpr FieldDefinition_t FieldCapabilities[] = {{1, Uint16}, {3, Uint16}, {0, Enum}, {2, Uint8}};
// Field 2 has two elements of four bytes, at offsets 4 to 11, so field 8 starts at 12. The whole
// message takes 42 bytes.
inline constexpr FieldDefinition_t DeviceSettings[] = {
    {1, Uint32}, {2, Uint32, 2}, {8, Uint16, 2}, {3, Enum, 2}, {4, Enum, 2}, {5, Sint8, 2}, {9, Enum, 2},
    {26, Enum, 2}, {0, Uint8}, {10, Enum}, {11, Enum}, {12, Enum}, {13, Uint8}, {14, Uint8}, {15, Uint8}, {16, Enum},
    {17, Enum}, {18, Enum}, {19, Enum}, {21, Enum}, {22, Enum}, {23, Enum}, {24, Enum}, {25, Enum}};
inline constexpr FieldDefinition_t UserProfile[] = {{4, Uint16}, {1, Enum}, {2, Uint8}, {8, Uint8}};
inline constexpr FieldDefinition_t HrmProfile[] = {{254, Uint16}, {1, Uint16z}, {0, Enum}};
inline constexpr FieldDefinition_t SdmProfile[] = {{3, Uint32}, {254, Uint16}, {1, Uint16z}, {2, Uint16}, {0, Enum}};
inline constexpr FieldDefinition_t BikeProfile[] = {
    {0, String, 16}, {3, Uint32}, {254, Uint16}, {4, Uint16z}, {5, Uint16z}, {6, Uint16z}, {7, Uint16z}, {8, Uint16},
    {9, Uint16}, {10, Uint16}, {11, Uint16}, {1, Enum}, {2, Enum}, {12, Enum}, {13, Enum}, {14, Uint8}, {15, Enum},
    {16, Enum}, {17, Enum}, {18, Enum}};
inline constexpr FieldDefinition_t ZonesTarget[] = {{3, Uint16}, {1, Uint8}, {5, Enum}, {7, Enum}};
inline constexpr FieldDefinition_t Sport[] = {{0, Enum}};
inline constexpr FieldDefinition_t HrZone[] = {{254, Uint16}, {1, Uint8}};
inline constexpr FieldDefinition_t SpeedZone[] = {{1, String, 16}, {254, Uint16}, {0, Uint16}};
inline constexpr FieldDefinition_t PowerZone[] = {{254, Uint16}, {1, Uint16}};
inline constexpr FieldDefinition_t MetZone[] = {{254, Uint16}, {2, Uint16}, {1, Uint8}, {3, Uint8}};
inline constexpr FieldDefinition_t SportSettings[] = {
    {4, Uint32}, {5, Sint32}, {6, Sint32}, {254, Uint16}, {2, Uint16}, {8, Uint16}, {10, Uint16}, {1, Enum}, {3, Enum},
    {7, Enum}, {9, Enum}, {11, Uint8}, {12, Enum}, {13, Enum}, {14, Enum}, {15, Enum}, {16, Enum}};
inline constexpr FieldDefinition_t Unnamed14[] = {{4, Uint8, 8}, {5, Enum, 8}, {254, Uint16}, {1, Enum}, {3, Uint8}};
inline constexpr FieldDefinition_t Unnamed16[] = {{2, Uint32}, {254, Uint16}, {1, Enum}, {3, Enum}};
inline constexpr FieldDefinition_t Unnamed17[] = {
    {254, Uint16}, {3, Uint16}, {5, Uint16}, {1, Enum}, {2, Enum}, {4, Enum}};
inline constexpr FieldDefinition_t Goal[] = {
    {2, Uint32}, {3, Uint32}, {5, Uint32}, {7, Uint32}, {254, Uint16}, {9, Uint16}, {0, Enum}, {1, Enum}, {4, Enum},
    {6, Enum}, {8, Enum}};
inline constexpr FieldDefinition_t Activity[] = {
    {253, Uint32}, {0, Uint32}, {5, Uint32}, {1, Uint16}, {2, Enum}, {3, Enum}, {4, Enum}};
inline constexpr FieldDefinition_t Session[] = {
    {253, Uint32}, {2, Uint32}, {3, Sint32}, {4, Sint32}, {7, Uint32}, {8, Uint32}, {9, Uint32}, {10, Uint32},
    {254, Uint16}, {11, Uint16}, {13, Uint16}, {14, Uint16}, {15, Uint16}, {20, Uint16}, {21, Uint16}, {22, Uint16},
    {23, Uint16}, {25, Uint16}, {26, Uint16}, {0, Enum}, {1, Enum}, {5, Enum}, {6, Enum}, {16, Uint8}, {17, Uint8},
    {18, Uint8}, {19, Uint8}, {24, Uint8}, {28, Enum}};
// The longest list: ten fields of four bytes, nine of two and nine of one make 40 + 18 + 9 = 67
// bytes.
inline constexpr FieldDefinition_t Lap[] = {
    {253, Uint32}, {2, Uint32}, {3, Sint32}, {4, Sint32}, {5, Sint32}, {6, Sint32}, {7, Uint32}, {8, Uint32},
    {9, Uint32}, {10, Uint32}, {254, Uint16}, {11, Uint16}, {12, Uint16}, {13, Uint16}, {14, Uint16}, {19, Uint16},
    {20, Uint16}, {21, Uint16}, {22, Uint16}, {0, Enum}, {1, Enum}, {15, Uint8}, {16, Uint8}, {17, Uint8}, {18, Uint8},
    {23, Enum}, {24, Enum}, {25, Enum}};
// The first five fields take 20 bytes, field 8 takes the next three and field 3 the byte at offset
// 23, so the two-byte field 2 starts at 24. The whole message takes 35 bytes. The order is not
// that of the numbers, so look a field up by its number, not by its position.
inline constexpr FieldDefinition_t Record[] = {
    {253, Uint32}, {0, Sint32}, {1, Sint32}, {5, Uint32}, {11, Sint32}, {8, Byte, 3}, {3, Uint8}, {2, Uint16},
    {6, Uint16}, {7, Uint16}, {9, Sint16}, {4, Uint8}, {10, Uint8}, {13, Sint8}};
inline constexpr FieldDefinition_t Event[] = {{253, Uint32}, {3, Uint32}, {0, Enum}, {1, Enum}, {4, Uint8}};
inline constexpr FieldDefinition_t DataSource[] = {
    {253, Uint32}, {0, Uint8}, {1, Uint8}, {2, Uint8}, {3, Uint8}, {4, Uint8}, {5, Enum}, {6, Uint8}, {7, Uint8},
    {8, Uint8}};
inline constexpr FieldDefinition_t DeviceInfo[] = {
    {253, Uint32}, {3, Uint32z}, {7, Uint32}, {8, Uint32}, {2, Uint16}, {4, Uint16}, {5, Uint16}, {10, Uint16},
    {0, Uint8}, {1, Uint8}, {6, Uint8}, {9, Uint8}, {11, Uint8}};
inline constexpr FieldDefinition_t Course[] = {{5, String, 16}, {4, Enum}};
inline constexpr FieldDefinition_t CoursePoint[] = {
    {1, Uint32}, {2, Sint32}, {3, Sint32}, {4, Uint32}, {6, String, 16}, {254, Uint16}, {5, Enum}};
inline constexpr FieldDefinition_t Workout[] = {{5, Uint32z}, {8, String, 16}, {6, Uint16}, {7, Uint16}, {4, Enum}};
// A text of 16 bytes, four fields of four bytes, one of two and three of one make 37 bytes. The
// nine fields give a definition of 5 + 3 * 9 = 32 bytes.
inline constexpr FieldDefinition_t WorkoutStep[] = {
    {0, String, 16}, {2, Uint32}, {4, Uint32}, {5, Uint32}, {6, Uint32}, {254, Uint16}, {1, Enum}, {3, Enum},
    {7, Enum}};
inline constexpr FieldDefinition_t Schedule[] = {
    {2, Uint32z}, {3, Uint32}, {6, Uint32}, {0, Uint16}, {1, Uint16}, {4, Enum}, {5, Enum}};
// Field 0 leaves out the element count, so this text has room for a single byte.
inline constexpr FieldDefinition_t Unnamed29[] = {
    {253, Uint32}, {1, Sint32}, {2, Sint32}, {254, Uint16}, {3, Uint16}, {4, Uint16}, {5, Uint16}, {0, String}};
inline constexpr FieldDefinition_t Totals[] = {
    {253, Uint32}, {0, Uint32}, {1, Uint32}, {2, Uint32}, {254, Uint16}, {3, Enum}};
inline constexpr FieldDefinition_t WeightScale[] = {
    {253, Uint32}, {0, Uint16}, {1, Uint16}, {2, Uint16}, {3, Uint16}, {4, Uint16}, {5, Uint16}, {7, Uint16},
    {9, Uint16}, {8, Uint8}, {10, Uint8}, {11, Uint8}};
// clang-format on

} // namespace layout

// Being inline, this is one array for the whole program, so a pointer that FindMessageDefinition
// returns in one source file can be subtracted from the start of the array in another, as
// FillInvalidMessage does. The search runs from the front: of two entries with the same number,
// the first would win. A new message needs its list above and its entry here.
inline constexpr MessageDefinition_t Profile[] = {
    {MessageNumber_t::FileId, layout::FileId},
    {MessageNumber_t::FileCreator, layout::FileCreator},
    {MessageNumber_t::Software, layout::Software},
    {MessageNumber_t::Capabilities, layout::Capabilities},
    {MessageNumber_t::FileCapabilities, layout::FileCapabilities},
    {MessageNumber_t::MessageCapabilities, layout::MessageCapabilities},
    {MessageNumber_t::FieldCapabilities, layout::FieldCapabilities},
    {MessageNumber_t::DeviceSettings, layout::DeviceSettings},
    {MessageNumber_t::UserProfile, layout::UserProfile},
    {MessageNumber_t::HrmProfile, layout::HrmProfile},
    {MessageNumber_t::SdmProfile, layout::SdmProfile},
    {MessageNumber_t::BikeProfile, layout::BikeProfile},
    {MessageNumber_t::ZonesTarget, layout::ZonesTarget},
    {MessageNumber_t::Sport, layout::Sport},
    {MessageNumber_t::HrZone, layout::HrZone},
    {MessageNumber_t::SpeedZone, layout::SpeedZone},
    {MessageNumber_t::PowerZone, layout::PowerZone},
    {MessageNumber_t::MetZone, layout::MetZone},
    {MessageNumber_t::SportSettings, layout::SportSettings},
    {MessageNumber_t::Unnamed14, layout::Unnamed14},
    {MessageNumber_t::Unnamed16, layout::Unnamed16},
    {MessageNumber_t::Unnamed17, layout::Unnamed17},
    {MessageNumber_t::Goal, layout::Goal},
    {MessageNumber_t::Activity, layout::Activity},
    {MessageNumber_t::Session, layout::Session},
    {MessageNumber_t::Lap, layout::Lap},
    {MessageNumber_t::Record, layout::Record},
    {MessageNumber_t::Event, layout::Event},
    {MessageNumber_t::DataSource, layout::DataSource},
    {MessageNumber_t::DeviceInfo, layout::DeviceInfo},
    {MessageNumber_t::Course, layout::Course},
    {MessageNumber_t::CoursePoint, layout::CoursePoint},
    {MessageNumber_t::Workout, layout::Workout},
    {MessageNumber_t::WorkoutStep, layout::WorkoutStep},
    {MessageNumber_t::Schedule, layout::Schedule},
    {MessageNumber_t::Unnamed29, layout::Unnamed29},
    {MessageNumber_t::Totals, layout::Totals},
    {MessageNumber_t::WeightScale, layout::WeightScale},
};

} // namespace fit
