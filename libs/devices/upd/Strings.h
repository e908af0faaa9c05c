#pragma once

#include "glo/win/ResourceString.h"

namespace upd::strings {

inline constexpr win::String_t LaunchFailed{
    9813,
    L"An error occurred attempting to execute the Velmor software update.  Please ensure that there are no Velmor "
    L"installers currently running and retry the update.  If this problem continues, please contact Velmor "
    L"Customer Support."};

// The messages of the kinds of failure, in the order of `ErrorKind_t`.
inline constexpr win::String_t NoDiskSpace{9831, L"Insufficient disk space to download update.  Please ensure you have "
                                                 L"enough space to download the update file and try again."};
inline constexpr win::String_t LocalFileProblem{
    9832, L"Problem processing update file on local drive.  Try your request again.  If this problem persists, contact "
          L"Velmor Customer Support."};
inline constexpr win::String_t RequestProblem{
    9833, L"Problem making update request via the Internet.  Check your connection status and try again."};
inline constexpr win::String_t NoConnection{
    9834, L"Unable to find an active connection to the Internet.  Check your connection status and try again."};
inline constexpr win::String_t InternetAccessProblem{
    9835, L"Error Accessing the Internet.  Check your connection status and try again."};
inline constexpr win::String_t ProxyProblem{9836,
                                            L"Problem authenticating with the proxy server.  Ensure that your proxy "
                                            L"server is properly configured and try again."};
inline constexpr win::String_t ServerProblem{
    9837, L"Problem communicating with the Velmor update server.  Try your request again.  If this problem persists, "
          L"contact Velmor Customer Support."};
inline constexpr win::String_t UnknownProblem{
    9838, L"Unknown error during processing of update request.  Try your request again.  If this problem persists, "
          L"contact Velmor Customer Support."};

/// The detail of a failure to reach the service.
inline constexpr win::String_t AddressNotReached{9872, L"%1$@ could not be reached."};

inline constexpr win::String_t PercentComplete{5888, L"%1$@% complete"};
inline constexpr win::String_t PercentCompleteRemaining{5889, L"%1$@% complete, %2$@ remaining"};

} // namespace upd::strings
