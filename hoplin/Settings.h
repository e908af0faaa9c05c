#pragma once

#include <cstdint>
#include <set>
#include <string>
#include <vector>

// What the machine's settings say about the tasks that units can be used for and the programs that do them. Whatever
// installs a program for the launcher writes them below "Software\Velmor" of the machine:
//
//     Tasks\<task>\Protocols      a value per application protocol that the task needs: four bytes, low first
//     Tasks\<task>\Launch         the name of its first value is the program's key under Applications
//     Tasks\<task>\CmdArg         optional; the name of its first value is the task's own argument
//     Applications\<program>      "InstallDir", the path of the program
//     Applications\<program>\Arguments   optional; a value "USBUnitId" passes the unit's id, "UserSelection" the
//                                        task's argument
//
// Everything here is only read, and fails with win::RegError_t.

namespace app {

/// Application protocol numbers.
using ProtocolSet_t = std::set<std::uint32_t>;

/// The names of the tasks whose protocols the unit has, last first in the order of their names without regard to
/// case. A task without protocols suits every unit. One malformed protocol value fails the whole scan.
std::vector<std::wstring> MatchingTasks(const ProtocolSet_t& unitProtocols);
bool AnyTaskMatches(const ProtocolSet_t& unitProtocols);

/// The key under Applications of the program that does the task.
std::wstring TaskApplication(const std::wstring& task);

/// The task's own argument; empty when it has none.
std::wstring TaskCommandArgument(const std::wstring& task);

/// Whether the program takes the argument ("USBUnitId" or "UserSelection").
bool HasArgumentValue(const std::wstring& application, const std::wstring& value);

/// The path of the program.
std::wstring ApplicationInstallDir(const std::wstring& application);

inline constexpr const wchar_t* UnitIdArgument = L"USBUnitId";
inline constexpr const wchar_t* UserSelectionArgument = L"UserSelection";

/// The launcher's own entry under Applications, whose path the autostart entry starts.
inline constexpr const wchar_t* LauncherApplication = L"Hoplin";

/// The user's autostart entry for the launcher: `$XDG_CONFIG_HOME/autostart/hoplin.desktop`. It stands above the one
/// that an installation may put in the system's autostart folder.
std::wstring GetAutostartPath();

/// Writes the entry, which starts the path of `LauncherApplication`. Throws win::RegError_t when the settings have no
/// such path, and win::FileError_t when the file cannot be written.
void WriteAutostart();

/// Takes the entry away: the user's entry becomes one that is hidden, as desktops want, so that the system's entry
/// does not start the launcher either. Throws win::FileError_t when the file cannot be written.
void RemoveAutostart();

/// Whether the user's entry starts the launcher.
bool IsAutostartOn();

/// The text of an entry that starts `program`, quoted as desktop entries want, or of a hidden one.
std::string MakeAutostartEntry(const std::wstring& program, bool hidden = false);

} // namespace app
