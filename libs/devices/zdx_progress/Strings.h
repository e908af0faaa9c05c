/*
 * Pairs the number and English wording of each dialog text in a constexpr win::String_t. The phase
 * tables and completion functions in ProgressThread.cpp pick among these constants, and
 * win::ResourceString_t yields the text that reaches the dialog.
 */
#pragma once

#include "glo/win/ResourceString.h"

// The texts that the progress threads of device transfers put on their dialogs.
namespace zdx::strings {

// Phase texts come singly or as a Sending and Receiving pair; the Receiving one also serves an
// erase.
inline constexpr win::String_t PhaseInitializing{5714, L"Initializing..."};
// Shown while the phase is WaitingForUnit.
inline constexpr win::String_t PhaseErasingMapSet{5715, L"Erasing previous map set..."};
inline constexpr win::String_t PhaseBuildingIndex{5716, L"Building index files..."};
inline constexpr win::String_t PhaseBuildingMapSet{5717, L"Building map set..."};
// Also the text of the Palm phase QueueingMapSet.
inline constexpr win::String_t PhaseSendingMapSet{5718, L"Sending map set..."};
inline constexpr win::String_t PhaseReceivingMapSet{5719, L"Receiving map set..."};
inline constexpr win::String_t PhaseSendingRoutes{5720, L"Sending routes..."};
inline constexpr win::String_t PhaseReceivingRoutes{5721, L"Receiving routes..."};
inline constexpr win::String_t PhaseSendingTracks{5722, L"Sending tracks..."};
inline constexpr win::String_t PhaseReceivingTracks{5723, L"Receiving tracks..."};
inline constexpr win::String_t PhaseSendingWaypoints{5724, L"Sending waypoints..."};
inline constexpr win::String_t PhaseReceivingWaypoints{5725, L"Receiving waypoints..."};
inline constexpr win::String_t PhaseSendingProximity{5726, L"Sending proximity waypoint information..."};
inline constexpr win::String_t PhaseReceivingProximity{5727, L"Receiving proximity waypoint information..."};
// Serves TransferMapSet on mass storage and FinalizingMapSet on removable media.
inline constexpr win::String_t PhaseTransferringMapSet{5748, L"Transferring map set..."};
inline constexpr win::String_t PhaseSendingCategories{5778, L"Sending waypoint category names..."};
inline constexpr win::String_t PhaseReceivingCategories{5779, L"Receiving waypoint category names..."};
inline constexpr win::String_t PhaseBuildingTraffic{8431, L"Building traffic files..."};
// Removable media shows this for both Waypoints and UserData.
inline constexpr win::String_t PhaseTransferringUserData{8434, L"Transferring user data..."};

// Takes the place of the percentage in a member's slow phase.
inline constexpr win::String_t MayTakeMinutes{5730, L"(this may take a few minutes)"};
// The placeholder is %1$@ and the percent sign after it is literal, so 37 gives "37% complete".
inline constexpr win::String_t PercentComplete{5888, L"%1$@% complete"};
// DescribePercent passes the number first and the remaining time second; a changed wording must
// keep that numbering.
inline constexpr win::String_t PercentCompleteRemaining{5889, L"%1$@% complete, %2$@ remaining"};

// Title for both a send and a receive; only the sentence below it differs.
inline constexpr win::String_t TransferComplete{5711, L"Transfer Complete"};
inline constexpr win::String_t DataSent{5712, L"The data was successfully sent."};
inline constexpr win::String_t DataReceived{5713, L"The data was successfully received."};
inline constexpr win::String_t EraseComplete{5758, L"Erase Complete"};
inline constexpr win::String_t DataErased{5759, L"The data was successfully erased."};
// A title, used in place of TransferComplete after a Palm send, with DataSent and PerformHotSync
// beneath it.
inline constexpr win::String_t HotSyncRequired{5775, L"Transfer Complete - HotSync Required"};
inline constexpr win::String_t PerformHotSync{5774,
                                              L"Please perform a HotSync to complete the transfer to your Nimbrel."};
// For an exception that matches no typed handler in ReportFailureInFlight.
inline constexpr win::String_t UnknownError{5890, L"Unknown error."};

inline constexpr win::String_t PhaseFinalizing{8424, L"Finalizing transfer..."};
inline constexpr win::String_t PhaseTransferringPhotos{8448, L"Transferring geotagged photos..."};

} // namespace zdx::strings
