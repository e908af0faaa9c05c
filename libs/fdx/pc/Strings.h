#pragma once

#include "win/ResourceString.h"

namespace fdx::pc::strings {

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

// The choice of the workouts and courses to send.
inline constexpr win::String_t TotalSelected{11738, L"Total Selected: %1$@"};
inline constexpr win::String_t UnscheduledToSend{11740, L"Unscheduled workouts to send:"};
inline constexpr win::String_t AddToSendList{11741, L"->"};
inline constexpr win::String_t SendWorkoutsTitle{11742, L"Send Workouts"};
inline constexpr win::String_t RemoveFromSendList{11743, L"<-"};
inline constexpr win::String_t DoNotSend{11747, L"Do not send:"};
inline constexpr win::String_t ShareOfSpace{11748, L"%1$@ % of available space."};
inline constexpr win::String_t CoursesToSend{11750, L"Courses to send:"};
inline constexpr win::String_t SendCoursesTitle{11751, L"Send Courses"};

} // namespace fdx::pc::strings
