#include "hoplin/Settings.h"

#include "glo/Assert.h"
#include "glo/Encoding.h"
#include "glo/NoCase.h"
#include "glo/win/Error.h"
#include "glo/win/File.h"
#include "glo/win/Path.h"
#include "glo/win/RegKey.h"
#include "glo/win/SafeFile.h"

#include <QFile>
#include <QStandardPaths>

#include <algorithm>
#include <array>
#include <cerrno>
#include <filesystem>

namespace app {
namespace {

/// The code of a key that exists but lacks what is asked of it. Our registry errors carry the codes of `errno`, which
/// has no bad-key error of its own: EINVAL, an argument that names nothing usable, is the nearest.
constexpr int BadKey = EINVAL;

win::RegKey_t OpenTasksKey()
{
    return win::RegKey_t{win::MakerMachineKey(), L"Tasks"};
}

/// The task's protocols; a missing Protocols key is the empty set. It is read as such, not created: the machine's
/// settings are not the user's to write, and a key that could not be created would leave every unit without a task.
ProtocolSet_t ReadTaskProtocols(const win::RegKey_t& task)
{
    ProtocolSet_t protocols;
    if (!task.HasSubKey(L"Protocols"))
        return protocols;
    const win::RegKey_t key{task, L"Protocols"};
    for (std::size_t j = key.GetValueCount(); j-- > 0;) {
        std::array<std::uint8_t, 4> bytes{};
        key.ReadRaw(key.GetValueName(j), win::RegType_t::Binary, bytes);
        protocols.insert(bytes[0] | bytes[1] << 8 | bytes[2] << 16 | std::uint32_t{bytes[3]} << 24);
    }
    return protocols;
}

/// Calls `matched` with each task whose protocols the unit has, last name first, until it returns false.
template <class Matched>
void ScanTasks(const ProtocolSet_t& unitProtocols, Matched matched)
{
    const win::RegKey_t tasks = OpenTasksKey();
    // In the order in which the registry lists sub-keys, by name without regard to case; the settings file keeps the
    // order in which the keys were written, which no installer of a task can rely on.
    std::vector<std::wstring> names = tasks.GetSubKeyNames();
    std::ranges::sort(names, [](const std::wstring& a, const std::wstring& b) { return glo::NoCaseLess(a, b); });
    for (auto name = names.rbegin(); name != names.rend(); ++name) {
        const ProtocolSet_t needed = ReadTaskProtocols(win::RegKey_t{tasks, *name});
        if (std::ranges::includes(unitProtocols, needed) && !matched(*name))
            return;
    }
}

/// The name of the key's first value. A key without values is as bad as a missing one: it is what an installer wrote,
/// not a fault of the launcher, so it fails as a registry error, which the launch tells the user as a task that cannot
/// start, rather than as a failed assertion, which would end the launcher.
std::wstring FirstValueName(const win::RegKey_t& key)
{
    if (key.GetValueCount() == 0)
        throw win::RegError_t{key.GetPath(), BadKey};
    return key.GetValueName(0);
}

win::RegKey_t OpenApplication(const std::wstring& application, const std::wstring& nameInError)
{
    const win::RegKey_t applications{win::MakerMachineKey(), L"Applications"};
    if (!applications.HasSubKey(application))
        throw win::RegError_t{nameInError, BadKey};
    return win::RegKey_t{applications, application};
}

/// Quotes a path for the Exec field of a desktop entry, whose value is itself an escaped string.
std::string QuoteForExec(const std::string& path)
{
    std::string quoted = "\"";
    for (const char c : path) {
        if (c == '"' || c == '`' || c == '$' || c == '\\')
            quoted += c == '\\' ? "\\\\\\\\" : std::string{"\\\\"} + c;
        else if (c == '%')
            quoted += "%%";
        else if (c == '\n')
            quoted += "\\n";
        else
            quoted += c;
    }
    return quoted + '"';
}

void WriteAutostartEntry(const std::string& entry)
{
    const std::wstring path = GetAutostartPath();
    std::error_code ignored;
    std::filesystem::create_directories(std::filesystem::path{win::ToSystemPath(path)}.parent_path(), ignored);
    win::SafeFile_t file{path};
    file.Write(entry);
    file.Commit();
}

} // namespace

std::vector<std::wstring> MatchingTasks(const ProtocolSet_t& unitProtocols)
{
    std::vector<std::wstring> names;
    ScanTasks(unitProtocols, [&](const std::wstring& name) {
        names.push_back(name);
        return true;
    });
    return names;
}

bool AnyTaskMatches(const ProtocolSet_t& unitProtocols)
{
    bool any = false;
    ScanTasks(unitProtocols, [&](const std::wstring&) {
        any = true;
        return false;
    });
    return any;
}

std::wstring TaskApplication(const std::wstring& task)
{
    return FirstValueName(win::RegKey_t{OpenTasksKey(), task + L"\\Launch"});
}

std::wstring TaskCommandArgument(const std::wstring& task)
{
    // A task without an argument, whether its CmdArg key is missing or empty, starts its program without one.

    const win::RegKey_t key{OpenTasksKey(), task};
    if (!key.HasSubKey(L"CmdArg"))
        return {};
    const win::RegKey_t argument{key, L"CmdArg"};
    return argument.GetValueCount() == 0 ? std::wstring{} : argument.GetValueName(0);
}

bool HasArgumentValue(const std::wstring& application, const std::wstring& value)
{
    const win::RegKey_t key = OpenApplication(application, application);
    return key.HasSubKey(L"Arguments") && win::RegKey_t{key, L"Arguments"}.HasValue(value);
}

std::wstring ApplicationInstallDir(const std::wstring& application)
{
    const win::RegKey_t key = OpenApplication(application, L"InstallDir");
    if (!key.HasValue(L"InstallDir"))
        throw win::RegError_t{L"InstallDir", BadKey};
    return key.ReadString(L"InstallDir");
}

std::wstring GetAutostartPath()
{
    return win::FromSystemPath(QStandardPaths::writableLocation(QStandardPaths::ConfigLocation).toStdString()) +
           L"/autostart/hoplin.desktop";
}

std::string MakeAutostartEntry(const std::wstring& program, bool hidden)
{
    std::string entry = "[Desktop Entry]\n"
                        "Type=Application\n"
                        "Name=Hoplin\n"
                        "Comment=Starts the program for a Velmor unit when it is connected\n";
    if (hidden)
        return entry + "Hidden=true\n";
    return entry + "Exec=" + QuoteForExec(glo::ToUtf8(program)) +
           "\n"
           "Icon=hoplin\n"
           "Terminal=false\n"
           "X-GNOME-Autostart-enabled=true\n";
}

void WriteAutostart()
{
    WriteAutostartEntry(MakeAutostartEntry(ApplicationInstallDir(LauncherApplication)));
}

void RemoveAutostart()
{
    WriteAutostartEntry(MakeAutostartEntry({}, true));
}

bool IsAutostartOn()
{
    QFile file{QString::fromStdString(win::ToSystemPath(GetAutostartPath()))};
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray entry = file.readAll();
    return entry.contains("\nExec=") && !entry.contains("\nHidden=true");
}

} // namespace app
