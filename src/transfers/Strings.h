#pragma once

#include "win/ResourceString.h"

namespace ko::transfers::strings {

inline constexpr win::String_t ReceiveCommand{32830, L"Receive from Device"};
inline constexpr win::String_t ReceivePrompt{32832, L"Receive activities, workouts and courses from your device"};
inline constexpr win::String_t SendCommand{32831, L"&Send to Device...\tCtrl+Shift+W"};
inline constexpr win::String_t SendPrompt{32833, L"Send workouts and courses to your device"};
inline constexpr win::String_t NoFitnessDevice{
    11795, L"No fitness device was found. Please make sure your device is connected and turned on."};

} // namespace ko::transfers::strings
