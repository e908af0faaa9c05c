/*
 * Holds the texts shown for transfers with a device, each one a resource number with its English
 * wording. Placeholders are numbered, so a translation can change their order while the caller
 * still passes the values in the same order. VelmorMassStorage_t fills the texts about free space;
 * the others are grouped by receiving, sending and room on the unit.
 */
#pragma once

#include "win/ResourceString.h"

namespace fdx::strings {

inline constexpr win::String_t TransferComplete{11700, L"Transfer Complete"};
inline constexpr win::String_t CommunicationError{
    11704, L"There was an error communicating with your device.\nPlease make sure your device is plugged in and "
           L"turned on.\nIf errors continue to occur, you may need to restart your device."};
inline constexpr win::String_t ReceivingData{11705, L"Receiving Data"};
inline constexpr win::String_t DataReceived{11708, L"Your data was successfully received from your device."};
// The first value names what arrived and the second what failed, for example "activities" and
// "courses".
inline constexpr win::String_t PartlyReceived{11721, L"Your %1$@ data was successfully received from your fitness "
                                                     L"device.  There was a problem receiving the %2$@."};
inline constexpr win::String_t Activities{11722, L"activities"};
// Joins item names into one value for another text: "workouts" and "courses" become "workouts and
// courses", which can then fill the placeholder of Sent.
inline constexpr win::String_t TwoItems{11724, L"%1$@ and %2$@"};
inline constexpr win::String_t ThreeItems{11725, L"%1$@, %2$@, and %3$@"};
inline constexpr win::String_t NotReceived{11726, L"There was a problem receiving the %1$@."};
inline constexpr win::String_t Workouts{11746, L"workouts"};
inline constexpr win::String_t Courses{11753, L"courses"};
inline constexpr win::String_t Sent{11754, L"Your %1$@ were successfully sent to your device."};
inline constexpr win::String_t SendingData{11757, L"Sending Data"};
inline constexpr win::String_t PartlySent{
    11758, L"Your %1$@ were successfully sent to your device.  There was a problem sending the %2$@."};
inline constexpr win::String_t NotSent{11759, L"There was a problem sending the %1$@."};
inline constexpr win::String_t NothingSent{11760, L"Workouts and Courses were successfully received from your "
                                                  L"device.  Nothing was sent to your device."};
// The two leading spaces set it apart from a sentence before it, so keep them when the wording
// changes.
inline constexpr win::String_t SomeCoursesNotSent{
    11780, L"  Korrimo was unable to send these courses, because their files would have replaced those of other "
           L"courses on your device: %1$@."};
inline constexpr win::String_t SomeWorkoutsRefused{
    11768, L"  Korrimo was unable to send all of the workouts because some are not supported by your device."};

// What a unit has room for.
inline constexpr win::String_t UnscheduledLimit{
    11734,
    L"Your device can store %1$@ unscheduled workouts. Select up to %1$@ workouts below to send to your device."};
// The second value appears twice in the wording but is passed once: the values are the end date
// and the number of workouts.
inline constexpr win::String_t ScheduleAndUnscheduledLimit{
    11736,
    L"Your workout schedule from today through %1$@ will be sent to your device. Your device can also store %2$@ "
    L"unscheduled workouts. Select up to %2$@ workouts below to send to your device."};
inline constexpr win::String_t CourseLimit{
    11752, L"Please make sure that the courses are taking up less than 100 percent of the space available on the "
           L"device. Select up to %1$@ courses below to send to your device."};
inline constexpr win::String_t WorkoutSpace{11761, L"Your device has %1$@ of free space for unscheduled workouts. "
                                                   L"Select unscheduled workouts below to send to your device."};
// DescribeWorkoutLimits passes the last scheduled date first and the formatted free space second.
// Without a scheduled workout it uses WorkoutSpace, which takes just the space.
inline constexpr win::String_t ScheduleAndWorkoutSpace{
    11762, L"Your workout schedule from today through %1$@ will be sent to your device. Your device has %2$@ of free "
           L"space for unscheduled workouts. Select unscheduled workouts below to send to your device."};
inline constexpr win::String_t CourseSpace{
    11765, L"Your device has %1$@ of free space for courses. Select courses below to send to your device."};

} // namespace fdx::strings
