/*
 * Pairs a resource number with a text for each label of the two send dialogs, where %1$@ marks the
 * place of a value.
 */
#pragma once

#include "win/ResourceString.h"

namespace fdx::pc::strings {

// The choice of the workouts and courses to send.
inline constexpr win::String_t TotalSelected{11738, L"Total Selected: %1$@"};
inline constexpr win::String_t UnscheduledToSend{11740, L"Unscheduled workouts to send:"};
inline constexpr win::String_t AddToSendList{11741, L"->"};
inline constexpr win::String_t SendWorkoutsTitle{11742, L"Send Workouts"};
inline constexpr win::String_t RemoveFromSendList{11743, L"<-"};
inline constexpr win::String_t DoNotSend{11747, L"Do not send:"};
// Only %1$@ is a placeholder; the % after it is text, so 42 gives "42 % of available space."
inline constexpr win::String_t ShareOfSpace{11748, L"%1$@ % of available space."};
inline constexpr win::String_t CoursesToSend{11750, L"Courses to send:"};
inline constexpr win::String_t SendCoursesTitle{11751, L"Send Courses"};

} // namespace fdx::pc::strings
