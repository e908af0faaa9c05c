/*
 * Pairs each text of the selection dialogs and the device panel with its resource number; code
 * refers to them by constant and fills the placeholder %1$@ through Format.
 */
#pragma once

#include "glo/win/ResourceString.h"

namespace fdx::pc::strings {

// The choice of the workouts and courses to send.
inline constexpr win::String_t TotalSelected{11738, L"Total Selected: %1$@"};
inline constexpr win::String_t UnscheduledToSend{11740, L"Unscheduled workouts to send:"};
inline constexpr win::String_t AddToSendList{11741, L"->"};
inline constexpr win::String_t SendWorkoutsTitle{11742, L"Send Workouts"};
inline constexpr win::String_t RemoveFromSendList{11743, L"<-"};
inline constexpr win::String_t DoNotSend{11747, L"Do not send:"};
// The placeholder takes the share as text already in the user's number format, and the second
// percent sign is literal: 87.5 gives "87.5 % of available space."
inline constexpr win::String_t ShareOfSpace{11748, L"%1$@ % of available space."};
inline constexpr win::String_t CoursesToSend{11750, L"Courses to send:"};
inline constexpr win::String_t SendCoursesTitle{11751, L"Send Courses"};

// The device panel of the account dialogs.
inline constexpr win::String_t DeviceOfTheAccount{
    40560, L"This user account has the device that was found already: %1$@.\nTo add another device, connect it to "
           L"the computer and turn it on, then click Find Device."};

} // namespace fdx::pc::strings
