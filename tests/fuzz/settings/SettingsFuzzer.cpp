#include "glo/Assert.h"
#include "glo/win/RegKey.h"
#include "glo/win/Registry.h"
#include "support/Fuzz.h"
#include "support/Sandbox.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

// The settings file, as the user or another program may have left it, for the user and for the machine. Every key
// and value is read, the program's own record of settings is bound, and a change is saved: besides the sanitizers
// it checks that saving a change keeps every other key and value as it was read.

namespace {

constexpr wchar_t ProbeKey[] = L"Fuzz Probe 7f3a";

using Entry_t = std::tuple<std::wstring, std::wstring, glo::Optional_t<win::RegData_t>>;

void Walk(const win::RegKey_t& key, std::vector<Entry_t>& entries)
{
    const std::wstring path = key.GetPath();
    if (path.find(ProbeKey) != std::wstring::npos)
        return;
    for (const std::wstring& name : key.GetValueNames())
        entries.emplace_back(path, name, key.FindValue(name));
    for (std::size_t i = 0, count = key.GetSubKeyCount(); i < count; ++i)
        Walk(win::RegKey_t{key, i}, entries);
}

std::vector<Entry_t> Snapshot(const win::RegKey_t& root)
{
    std::vector<Entry_t> entries;
    Walk(root, entries);
    return entries;
}

std::filesystem::path SettingsFile(const char* variable)
{
    return std::filesystem::path{std::getenv(variable)} / "Velmor" / "settings.conf";
}

/// Written beside and renamed, so that the file is seen to have changed; without the sync of our own saves, which
/// would only slow the run.
void Replace(const std::filesystem::path& file, std::string_view bytes)
{
    std::filesystem::path beside = file;
    beside += ".new";
    std::filesystem::rename(support::WriteFile(beside, bytes), file);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    Replace(SettingsFile("XDG_CONFIG_HOME"), support::AsText(data, size));
    Replace(SettingsFile("XDG_CONFIG_DIRS"), support::AsText(data, size));

    support::Refusing([] { Snapshot(win::RegKey_t::LocalMachine()); });
    support::Refusing([] {
        const win::RegKey_t root = win::RegKey_t::CurrentUser();
        const std::vector<Entry_t> before = Snapshot(root);
        win::RegKey_t{root, ProbeKey, win::RegKey_t::Access_t::Create}.WriteString(L"Probe", L"1");
        glo::Assert(Snapshot(root) == before);

        const win::Registry_t registry{win::ApplicationSettingsKey()};
        registry.IsDebugShown();
        registry.useLocalTime.Find();
        registry.userUtcOffset.Find();
        registry.userTimeZoneId.Find();
    });
    return 0;
}
