#pragma once

#include <filesystem>
#include <string>
#include <string_view>

/// Every test process lives in a folder of its own, made before any static object and removed at the end, below a
/// name in letters outside ASCII, "Jürgen Öztürk İşığı åé 🚴", as a user's home folder can be. HOME, TMPDIR and the XDG
/// folders point into it, the time zone is UTC, the locale is en_US and windows are off screen. A process that a test
/// starts shares the test's sandbox.
namespace support {

const std::filesystem::path& SandboxFolder();

/// The user's settings file in the sandbox. It begins with the search for serial units turned off ("DoSerial"), so
/// that no test, nor a program that a test starts, opens the machine's own serial ports; a test about serial units
/// turns the search on for a port of its own and restores the setting when it ends.
std::filesystem::path SettingsFile();

/// Writes the settings file as the sandbox begins it, with the serial search off and nothing else.
void ResetSettings();

/// Whether the sandbox's settings still keep the search for serial units off.
bool IsSerialSearchOff();

/// A new, empty folder inside the sandbox.
std::filesystem::path MakeFolder();

/// The root of the source tree.
std::filesystem::path SourceFolder();

/// Writes the bytes as they are, making the folders on the way. Returns `path`.
std::filesystem::path WriteFile(const std::filesystem::path& path, std::string_view bytes);

/// All bytes of a file. Throws std::runtime_error when it cannot be opened.
std::string ReadFile(const std::filesystem::path& path);

/// A debug log without the time of day that begins each of its lines, so that its texts can be compared whole.
std::string WithoutLineTimes(std::string_view log);

} // namespace support
