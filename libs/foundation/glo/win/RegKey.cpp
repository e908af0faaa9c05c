#include "glo/win/RegKey.h"

#include "glo/Encoding.h"
#include "glo/NumberText.h"
#include "glo/Text.h"
#include "glo/impl/Utf8.h"
#include "glo/win/DebugServer.h"
#include "glo/win/Error.h"
#include "glo/win/RegValue.h"
#include "glo/win/impl/SettingsFile.h"

#include <algorithm>
#include <cerrno>

namespace win {
namespace {

using impl::SettingsKey_t;

constexpr int WrongTypeOrSize = 0;

/// Texts are often paths, whose bytes must come back as they were.
constexpr auto StrayBytes = glo::impl::StrayBytes_t::Keep;

std::vector<std::wstring> SplitKeyPath(std::wstring_view path)
{
    if (path.ends_with(L'\\'))
        path.remove_suffix(1);
    std::vector<std::wstring> components = glo::Split(path, L'\\');
    glo::Assert(std::ranges::none_of(components, &std::wstring::empty));
    return components;
}

std::vector<std::wstring> GetNames(const auto& items)
{
    std::vector<std::wstring> names;
    names.reserve(items.size());
    for (const auto& item : items)
        names.push_back(item.name);
    return names;
}

/// A key as the settings hold it now, with what finds its values.
struct LoadedKey_t {
    impl::Settings_t settings;
    const SettingsKey_t* key;

    const SettingsKey_t* operator->() const { return key; }
    const RegData_t* FindValue(std::wstring_view name) const { return settings.index->FindValue(*key, name); }
    const SettingsKey_t* Find(impl::KeyPath_t path) const { return settings.index->Find(*key, path); }
};

} // namespace

struct RegReadScope_t::Looks_t {
    glo::Optional_t<impl::Settings_t> user;
    glo::Optional_t<impl::Settings_t> machine;
};

namespace {

/// Those of the outermost scope of this thread; null outside every scope.
thread_local RegReadScope_t::Looks_t* threadLooks = nullptr;

impl::Settings_t LookAt(bool user)
{
    const auto look = [user] { return user ? impl::LoadUserSettings() : impl::LoadMachineSettings(); };
    if (threadLooks == nullptr)
        return look();
    glo::Optional_t<impl::Settings_t>& held = user ? threadLooks->user : threadLooks->machine;
    if (!held)
        held = look();
    return *held;
}

} // namespace

RegReadScope_t::RegReadScope_t()
{
    if (threadLooks != nullptr)
        return;
    looks_ = std::make_unique<Looks_t>();
    threadLooks = looks_.get();
}

RegReadScope_t::~RegReadScope_t()
{
    if (looks_)
        threadLooks = nullptr;
}

RegException_t::RegException_t(std::wstring_view name, std::source_location where) : RegException_t(name, {}, where) {}

RegException_t::RegException_t(std::wstring_view name, std::string_view subId, std::source_location where)
    : Exception_t(L"Reg name: '" + std::wstring{name} + L"'; ", subId, where)
{
}

RegError_t::RegError_t(std::wstring_view name, int code, std::source_location where)
    : RegException_t(name, glo::ToString(code), where), code_(code)
{
    AppendMessage(Error_t::FormatMessageText(code));
}

/// This key as it is now: empty when it has been deleted.
auto RegKey_t::Load() const
{
    glo::Assert(tree_ != Tree_t::None);
    impl::Settings_t settings = LookAt(tree_ == Tree_t::User);
    // One file holds every key of the tree, so a file that cannot be read fails all of them at once. The message
    // names the whole path of the key that was asked for, whatever the operation, rather than a value's or key's
    // bare name: the fault is the file's, and the path says which file and which key.
    if (settings.error != 0)
        throw RegError_t{GetPath(), settings.error};
    static const SettingsKey_t& deleted = *new SettingsKey_t;
    const SettingsKey_t* const key = settings.index->Find(*settings.root, components_);
    return LoadedKey_t{std::move(settings), key ? key : &deleted};
}

void RegKey_t::Change(std::wstring_view name, const auto& change) const
{
    glo::Assert(tree_ != Tree_t::None);
    if (!writable_)
        throw RegError_t{name, EACCES};
    // The reads after a change see it, even when it failed part way.
    if (threadLooks != nullptr)
        threadLooks->user = {};
    try {
        impl::ChangeUserSettings([&](SettingsKey_t& root) { change(root.Create(components_)); });
    } catch (const Error_t& error) {
        throw RegError_t{name, error.GetCode()};
    }
}

RegKey_t::RegKey_t(const RegKey_t& parent, std::wstring_view path, Access_t access)
    : tree_(parent.tree_),
      writable_(access == Access_t::Create && tree_ == Tree_t::User),
      components_(parent.components_)
{
    const std::vector<std::wstring> added = SplitKeyPath(path);
    const auto loaded = parent.Load();
    std::size_t found = 0;
    while (found < added.size() && loaded.Find(std::span{added}.first(found + 1)) != nullptr)
        ++found;
    std::ranges::copy(added, std::back_inserter(components_));
    if (found == added.size())
        return;
    if (access == Access_t::Read) {
        // The error names the first level that is missing.
        components_.resize(parent.components_.size() + found + 1);
        throw RegError_t{GetPath(), ENOENT};
    }
    Change(GetPath(), [](SettingsKey_t&) {});
}

RegKey_t::RegKey_t(const RegKey_t& parent, std::size_t index, Access_t access)
    : RegKey_t(parent, parent.GetSubKeyName(index), access)
{
}

std::wstring RegKey_t::GetSubKeyName(std::size_t index) const
{
    const auto key = Load();
    glo::Assert(index < key->subKeys.size());
    return key->subKeys[index].name;
}

RegKey_t RegKey_t::CurrentUser()
{
    return RegKey_t{Tree_t::User};
}

RegKey_t RegKey_t::LocalMachine()
{
    return RegKey_t{Tree_t::Machine};
}

std::wstring RegKey_t::GetName() const
{
    return components_.empty() ? GetPath() : components_.back();
}

std::wstring RegKey_t::GetPath() const
{
    glo::Assert(tree_ != Tree_t::None);
    std::wstring path = tree_ == Tree_t::User ? L"HKEY_CURRENT_USER" : L"HKEY_LOCAL_MACHINE";
    for (const std::wstring& component : components_)
        path += L"\\" + component;
    return path;
}

std::wstring RegKey_t::GetValuePath(std::wstring_view name) const
{
    return GetPath() + L"\\" + std::wstring{name};
}

bool RegKey_t::HasSubKey(std::wstring_view path) const
{
    return Load().Find(SplitKeyPath(path)) != nullptr;
}

std::vector<std::wstring> RegKey_t::GetSubKeyNames() const
{
    return GetNames(Load()->subKeys);
}

std::size_t RegKey_t::GetSubKeyCount() const
{
    return Load()->subKeys.size();
}

void RegKey_t::DeleteSubKey(std::wstring_view name) const
{
    const std::vector<std::wstring> path = SplitKeyPath(name);
    Change(name, [&](SettingsKey_t& key) {
        if (key.Find(path))
            key.Create(std::span{path}.first(path.size() - 1)).DeleteSubKey(path.back());
    });
}

void RegKey_t::DeleteSubKey(std::size_t index) const
{
    DeleteSubKey(GetSubKeyName(index));
}

void RegKey_t::DeleteSubKeys(std::span<const std::wstring> names) const
{
    glo::Assert(std::ranges::none_of(
        names, [](const std::wstring& name) { return name.empty() || name.find(L'\\') != name.npos; }));
    if (!names.empty())
        Change(GetPath(), [&](SettingsKey_t& key) { key.DeleteSubKeys(names); });
}

glo::Optional_t<RegData_t> RegKey_t::FindValue(std::wstring_view name) const
{
    const auto key = Load();
    if (const RegData_t* const data = key.FindValue(name))
        return *data;
    return {};
}

std::vector<std::wstring> RegKey_t::GetValueNames() const
{
    return GetNames(Load()->values);
}

std::size_t RegKey_t::GetValueCount() const
{
    return Load()->values.size();
}

std::wstring RegKey_t::GetValueName(std::size_t index) const
{
    const auto key = Load();
    glo::Assert(index < key->values.size());
    return key->values[index].name;
}

void RegKey_t::ReadRaw(std::wstring_view name, RegType_t type, std::span<std::uint8_t> buffer) const
{
    const auto data = FindValue(name);
    if (!data)
        throw RegError_t{GetValuePath(name), ENOENT};
    // A stored value longer than the buffer is told as such whatever its type, before the type and size are
    // compared.
    if (data->bytes.size() > buffer.size())
        throw RegError_t{GetValuePath(name), EOVERFLOW};
    if (data->type != type || data->bytes.size() != buffer.size())
        throw RegError_t{GetValuePath(name), WrongTypeOrSize};
    std::ranges::copy(data->bytes, buffer.begin());
}

void RegKey_t::WriteRaw(std::wstring_view name, RegType_t type, glo::ByteView_t bytes) const
{
    Change(GetValuePath(name), [&](SettingsKey_t& key) { key.SetValue(name, {type, {bytes.begin(), bytes.end()}}); });
}

std::wstring RegKey_t::ReadString(std::wstring_view name) const
{
    const auto data = FindValue(name);
    if (!data || data->type != RegType_t::String)
        throw RegError_t{name, data ? WrongTypeOrSize : ENOENT};
    return DecodeString(*data);
}

std::wstring RegKey_t::DecodeString(const RegData_t& data)
{
    std::wstring text = glo::impl::DecodeUtf8(glo::AsText(data.bytes), StrayBytes);
    // A text ends at its first NUL, as one written by a program in C would.
    text.resize(std::min(text.find(L'\0'), text.size()));
    return text;
}

void RegKey_t::WriteString(std::wstring_view name, std::wstring_view text) const
{
    const std::string bytes = glo::impl::EncodeUtf8(text, StrayBytes);
    Change(name, [&](SettingsKey_t& key) { key.SetValue(name, {RegType_t::String, {bytes.begin(), bytes.end()}}); });
}

void RegKey_t::DeleteValue(std::wstring_view name) const
{
    if (!HasValue(name))
        throw RegError_t{name, ENOENT};
    Change(name, [&](SettingsKey_t& key) { key.DeleteValue(name); });
}

namespace impl {
namespace {

std::string DescribeType(RegType_t type, std::size_t size)
{
    switch (type) {
    case RegType_t::String:
        return "a text";
    case RegType_t::Dword:
        return "a dword";
    case RegType_t::Binary:
        break;
    }
    return glo::ToString(size) + (size == 1 ? " byte" : " bytes");
}

} // namespace

void LogSettingOfOtherType(const RegKey_t& key, std::wstring_view name, const RegData_t& stored, RegType_t wanted,
                           std::size_t size) noexcept
{
    DebugServer_t& log = DebugServer_t::Instance();
    if (!log.IsEnabled())
        return;
    try {
        log << "Setting " + glo::ToUtf8(key.GetPath()) + "\\" + glo::ToUtf8(name) +
                   " taken as missing: " + DescribeType(stored.type, stored.bytes.size()) + ", not " +
                   DescribeType(wanted, size) + "\n";
    } catch (...) {
    }
}

} // namespace impl

RegKey_t MakerUserKey()
{
    return {RegKey_t::CurrentUser(), impl::MakerKeyPath, RegKey_t::Access_t::Create};
}

RegKey_t MakerMachineKey()
{
    return {RegKey_t::LocalMachine(), impl::MakerKeyPath};
}

// Asked of the files each time rather than kept from the first answer, as every read of the settings is: the merge of
// the machine's files is kept until one of them changes, and an administrator may install them while a program runs.
bool HasMakerMachineKey()
{
    return RegKey_t::LocalMachine().HasSubKey(impl::MakerKeyPath);
}

RegKey_t ApplicationSettingsKey()
{
    return {RegKey_t::CurrentUser(), impl::GetApplicationKeyPath(), RegKey_t::Access_t::Create};
}

RegKey_t SharedSettingsKey()
{
    return {MakerUserKey(), L"SharedSettings", RegKey_t::Access_t::Create};
}

} // namespace win
