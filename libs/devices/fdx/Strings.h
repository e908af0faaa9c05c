#pragma once

#include "glo/win/ResourceString.h"

namespace fdx::strings {

inline constexpr win::String_t TransferComplete{11700, L"Transfer Complete"};
inline constexpr win::String_t RegistryProblem{
    11703, L"There is a problem with the %1$@ registry.\n\nPlease re-install %1$@ and start it again."};
inline constexpr win::String_t CommunicationError{
    11704, L"There was an error communicating with your device.\nPlease make sure your device is plugged in and "
           L"turned on.\nIf errors continue to occur, you may need to restart your device."};
inline constexpr win::String_t ReceivingData{11705, L"Receiving Data"};
inline constexpr win::String_t DataReceived{11708, L"Your data was successfully received from your device."};
inline constexpr win::String_t PartlyReceived{11721, L"Your %1$@ data was successfully received from your fitness "
                                                     L"device.  There was a problem receiving the %2$@."};
inline constexpr win::String_t Activities{11722, L"activities"};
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
inline constexpr win::String_t SomeCoursesNotSent{
    11780, L"  Korrimo was unable to send these courses, because their files would have replaced those of other "
           L"courses on your device: %1$@."};
inline constexpr win::String_t SomeWorkoutsRefused{
    11768, L"  Korrimo was unable to send all of the workouts because some are not supported by your device."};

// What a unit has room for.
inline constexpr win::String_t UnscheduledLimit{
    11734,
    L"Your device can store %1$@ unscheduled workouts. Select up to %1$@ workouts below to send to your device."};
inline constexpr win::String_t ScheduleAndUnscheduledLimit{
    11736,
    L"Your workout schedule from today through %1$@ will be sent to your device. Your device can also store %2$@ "
    L"unscheduled workouts. Select up to %2$@ workouts below to send to your device."};
inline constexpr win::String_t CourseLimit{
    11752, L"Please make sure that the courses are taking up less than 100 percent of the space available on the "
           L"device. Select up to %1$@ courses below to send to your device."};
inline constexpr win::String_t WorkoutSpace{11761, L"Your device has %1$@ of free space for unscheduled workouts. "
                                                   L"Select unscheduled workouts below to send to your device."};
inline constexpr win::String_t ScheduleAndWorkoutSpace{
    11762, L"Your workout schedule from today through %1$@ will be sent to your device. Your device has %2$@ of free "
           L"space for unscheduled workouts. Select unscheduled workouts below to send to your device."};
inline constexpr win::String_t CourseSpace{
    11765, L"Your device has %1$@ of free space for courses. Select courses below to send to your device."};

inline constexpr win::String_t DataSent{11723, L"Your data was successfully sent to your device."};

// The phases of a transfer, as the transfer dialog names them.
inline constexpr win::String_t Initializing{11701, L"Initializing..."};
inline constexpr win::String_t ReceivingTracks{11702, L"Receiving tracks..."};
inline constexpr win::String_t ReceivingActivities{11706, L"Receiving activities..."};
inline constexpr win::String_t ReceivingLaps{11707, L"Receiving laps..."};
inline constexpr win::String_t ReceivingWorkouts{11709, L"Receiving workouts..."};
inline constexpr win::String_t SendingWorkouts{11710, L"Sending workouts..."};
inline constexpr win::String_t ReceivingCourses{11711, L"Receiving courses..."};
inline constexpr win::String_t SendingCourses{11712, L"Sending courses..."};
inline constexpr win::String_t ReceivingOccurrences{11713, L"Receiving workout occurrences..."};
inline constexpr win::String_t SendingOccurrences{11714, L"Sending workout occurrences..."};
inline constexpr win::String_t ReceivingCourseLaps{11715, L"Receiving course laps..."};
inline constexpr win::String_t SendingCourseLaps{11716, L"Sending course laps..."};
inline constexpr win::String_t ReceivingCourseTracks{11717, L"Receiving course tracks..."};
inline constexpr win::String_t SendingCourseTracks{11718, L"Sending course tracks..."};
inline constexpr win::String_t ReceivingCoursePoints{11719, L"Receiving course points..."};
inline constexpr win::String_t SendingCoursePoints{11720, L"Sending course points..."};
inline constexpr win::String_t ReceivingProfile{11728, L"Receiving user profile..."};
inline constexpr win::String_t WorkoutsFailed{11729, L"Workout Transfer Failed."};
inline constexpr win::String_t SendingProfile{11730, L"Sending user profile..."};
inline constexpr win::String_t ActivitiesFailed{11731, L"Activity Transfer Failed."};
inline constexpr win::String_t CoursesFailed{11732, L"Course Transfer Failed."};
inline constexpr win::String_t ReceivingWorkoutLimits{11755, L"Receiving workout limits..."};
inline constexpr win::String_t ReceivingCourseLimits{11756, L"Receiving course limits..."};
inline constexpr win::String_t PreparingWorkouts{11763, L"Preparing to send workouts..."};
inline constexpr win::String_t PreparingCourses{11764, L"Preparing to send courses..."};
inline constexpr win::String_t SendingGoals{11766, L"Sending Goals..."};
inline constexpr win::String_t ReceivingGoals{11767, L"Receiving Goals..."};

} // namespace fdx::strings
