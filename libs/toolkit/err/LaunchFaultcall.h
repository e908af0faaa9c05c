#pragma once

#include "glo/Exception.h"

#include <string>
#include <string_view>

// Faultcall is the maker's error report sender, a program of its own. A program that hands its reports to it puts
// them in the log folder that they share, "Velmor Error Reporting" in the temporary folder, and starts it.

namespace err {

inline constexpr std::wstring_view FaultcallName = L"Faultcall";
/// Its program file, named as programs on Linux are: in lower case and without an extension.
inline constexpr std::wstring_view FaultcallFileName = L"faultcall";

/// The folder of the log that Faultcall reads.
inline constexpr std::wstring_view FaultcallLogFolder = L"Velmor Error Reporting";

/// Faultcall could not be started.
GLO_EXCEPTION(FaultcallLaunchFailureException_t, glo::Exception_t);

/// Whether a report can go to Faultcall: it is installed according to the settings, or lies beside this program,
/// and this program is not Faultcall itself.
bool IsFaultcallSupported();

/// Its path, from "InstallDir" of the machine's key "Software\Velmor\Faultcall". Throws win::RegError_t when the key
/// or the value is missing.
std::wstring GetFaultcallPath();

/// Starts Faultcall with "/Mode", the mode, "/AppName" and the name, each an argument of its own, and does not wait for
/// it. It is started directly, not through a shell, so the name needs no quotes to stay one argument. Mode 2 is refused
/// by an assertion. Throws FaultcallLaunchFailureException_t when it cannot be started.
void LaunchFaultcall(int mode, const std::wstring& applicationName);

} // namespace err
