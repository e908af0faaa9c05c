#pragma once

#include <string>
#include <string_view>
#include <vector>

// No shell is involved: each argument arrives as it is. A program without a folder is looked for on $PATH.

namespace win {

/// Starts a program that lives on by itself. Throws `FileError_t` when it cannot be started.
void StartProgram(std::wstring_view program, const std::vector<std::wstring>& arguments = {},
                  std::wstring_view workingFolder = {});

/// Runs a program to its end and returns its exit status, or -1 when a signal ended it. Throws likewise.
int RunProgram(std::wstring_view program, const std::vector<std::wstring>& arguments = {},
               std::wstring_view workingFolder = {});

/// The same, appending its output and its errors to a file.
int RunProgramWithLog(std::wstring_view program, const std::vector<std::wstring>& arguments, std::wstring_view logPath);

} // namespace win
