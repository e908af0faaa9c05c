#include "glo/win/impl/SettingsFile.h"

#include "glo/Text.h"
#include "glo/impl/Utf8.h"
#include "glo/win/Error.h"
#include "glo/win/FileSystem.h"
#include "glo/win/Path.h"
#include "glo/win/SafeFile.h"
#include "glo/win/VersionInfo.h"
#include "glo/win/impl/Posix.h"
#include "glo/win/impl/Xdg.h"

#include <fcntl.h>
#include <map>
#include <mutex>
#include <sys/file.h>
#include <sys/stat.h>
#include <tuple>
#include <unistd.h>
#include <utility>
#include <vector>

namespace win::impl {
namespace {

constexpr wchar_t FileName[] = L"settings.conf";
constexpr wchar_t LockName[] = L"settings.lock";

auto Identify(const struct stat& status)
{
    return std::tuple{status.st_dev, status.st_ino, status.st_size, status.st_mtim.tv_sec, status.st_mtim.tv_nsec};
}

/// A tree that no longer changes, with its index.
Settings_t Publish(SettingsKey_t root)
{
    struct Published_t {
        explicit Published_t(SettingsKey_t tree) : root(std::move(tree)) {}

        SettingsKey_t root;
        TreeIndex_t index;
    };
    const auto published = std::make_shared<Published_t>(std::move(root));
    return {{published, &published->root}, {published, &published->index}};
}

struct ParsedFile_t {
    /// Held open so that no later version of the file can get the same inode and pass for this one.
    Handle_t handle;
    struct stat status {};
    Settings_t tree;
};

Settings_t MakeEmpty(int error)
{
    // One tree for all, so that an unchanged set of files is known by its trees.
    static const auto& empty = *new Settings_t{Publish({})};
    Settings_t settings = empty;
    settings.error = error == ENOENT || error == ENOTDIR ? 0 : error;
    return settings;
}

/// Where the last damaged file of the user's was kept aside, until the program asks.
std::wstring& KeptAside()
{
    static auto& path = *new std::wstring;
    return path;
}

/// Guards the trees of files and those kept in memory.
std::mutex& TreesMutex()
{
    static auto& mutex = *new std::mutex;
    return mutex;
}

/// The trees of the paths that hold something other than a file, such as a folder or a FIFO: the defaults and the
/// changes of this run, kept in memory so that the path is left as it is.
struct NoFile_t {
    Settings_t tree;
    /// Whether the program has been told, or is not to be.
    bool told = false;
};

std::map<std::string, NoFile_t>& NoFiles()
{
    static auto& trees = *new std::map<std::string, NoFile_t>;
    return trees;
}

/// The tree of a path that holds no file. Called under the mutex.
Settings_t HeldInMemory(const std::string& path, bool tell)
{
    auto [found, added] = NoFiles().try_emplace(path);
    if (added) {
        found->second = {Publish({}), !tell};
        found->second.tree.inMemory = true;
    }
    return found->second.tree;
}

bool HoldsNoFile(int error)
{
    return error == EISDIR || error == NotARegularFile;
}

/// Renames the damaged file, if it is still the one that was read, to the first free name beside it, so that the
/// next change writes a new file and nothing of the old one is lost. Empty when it could not be done.
std::wstring KeepAside(const std::string& path, const struct stat& read)
{
    constexpr int Attempts = 100;
    struct stat now;
    if (stat(path.c_str(), &now) != 0 || Identify(now) != Identify(read))
        return {};
    for (int number = 0; number < Attempts; ++number) {
        const std::string aside = path + ".damaged" + (number == 0 ? std::string{} : "-" + std::to_string(number));
        // Without replacing what an earlier run kept aside.
        if (link(path.c_str(), aside.c_str()) == 0) {
            unlink(path.c_str());
            return FromSystemPath(aside);
        }
        if (errno != EEXIST)
            return {};
    }
    return {};
}

/// The files read so far, by their paths. Guarded by `TreesMutex`.
std::map<std::string, ParsedFile_t>& ParsedFiles()
{
    // Never destroyed: other static objects may still write settings while the process ends.
    static auto& files = *new std::map<std::string, ParsedFile_t>;
    return files;
}

/// The path of the settings file in the folder, and what it holds; empty with `errno` set when there is nothing.
std::string FindFile(const std::wstring& folder, struct stat& status)
{
    // The name as it stands is used when it is there: only a name that is not is looked for under other
    // spellings, which costs a look at each folder on the way.
    const std::wstring name = folder + FileName;
    std::string path =
        name.find(L'\0') == name.npos ? glo::impl::EncodeUtf8(name, glo::impl::StrayBytes_t::Keep) : std::string{};
    if (path.empty() || stat(path.c_str(), &status) != 0) {
        path = ToSystemPath(name);
        if (stat(path.c_str(), &status) != 0) {
            // A link that leads round to itself holds no file either.
            if (errno != ELOOP)
                return {};
            status.st_mode = S_IFLNK;
        }
    }
    return path;
}

Settings_t Load(const std::wstring& folder, bool keepDamagedAside)
{
    struct stat status;
    const std::string path = FindFile(folder, status);
    if (path.empty())
        return MakeEmpty(errno);

    const std::lock_guard lock{TreesMutex()};
    if (!S_ISREG(status.st_mode))
        return HeldInMemory(path, keepDamagedAside);
    ParsedFile_t& parsed = ParsedFiles()[path];
    if (!parsed.tree.root || Identify(parsed.status) != Identify(status)) {
        Handle_t file = OpenRegular(path, O_RDONLY);
        std::string text;
        if (!file.IsValid() && HoldsNoFile(errno)) {
            ParsedFiles().erase(path);
            return HeldInMemory(path, keepDamagedAside);
        }
        if (!file.IsValid() || fstat(file.Get(), &status) != 0)
            return MakeEmpty(errno);
        // A file far larger than any that we write is damaged, and is not read at all; one that grows as it is read
        // is read no further than that.
        glo::Optional_t<SettingsKey_t> root;
        if (static_cast<std::uint64_t>(status.st_size) <= MaxSettingsBytes) {
            if (!ReadRest(file, text, MaxSettingsBytes))
                return MakeEmpty(errno);
            root = ParseSettings(text);
        }
        if (!root) {
            ParsedFiles().erase(path);
            if (!keepDamagedAside)
                return MakeEmpty(0);
            std::wstring aside = KeepAside(path, status);
            if (aside.empty())
                return MakeEmpty(EIO);
            KeptAside() = std::move(aside);
            return MakeEmpty(0);
        }
        parsed = {std::move(file), status, Publish(std::move(*root))};
        NoFiles().erase(path);
    }
    return parsed.tree;
}

/// A change applied to the tree as it was read.
struct Applied_t {
    std::shared_ptr<const SettingsKey_t> read;
    /// Absent when the change makes no difference.
    glo::Optional_t<SettingsKey_t> changed;
};

Applied_t Apply(const std::wstring& folder, const std::function<void(SettingsKey_t&)>& change)
{
    const Settings_t current = Load(folder, true);
    if (current.error != 0)
        throw FileError_t{folder + FileName, current.error};
    SettingsKey_t changed = *current.root;
    change(changed);
    if (changed == *current.root)
        return {current.root, {}};
    return {current.root, std::move(changed)};
}

/// Takes the tree that this process has just written as the file's, so that the next read need not parse what it
/// wrote: a large file would otherwise be parsed again after each change. Called with the folder locked, so that no
/// writer of ours can have come in between; a file that is not of the size written is left to be read.
void RememberWritten(const std::wstring& folder, SettingsKey_t written, std::size_t size)
{
    struct stat status;
    const std::string path = FindFile(folder, status);
    if (path.empty() || !S_ISREG(status.st_mode))
        return;
    Handle_t file = OpenRegular(path, O_RDONLY);
    if (!file.IsValid() || fstat(file.Get(), &status) != 0 || static_cast<std::uint64_t>(status.st_size) != size)
        return;
    const std::lock_guard lock{TreesMutex()};
    ParsedFiles()[path] = {std::move(file), status, Publish(std::move(written))};
}

Handle_t LockFolder(const std::wstring& folder)
{
    CreateDirectories(folder);
    const std::wstring path = folder + LockName;
    Handle_t lock = Open(ToSystemPath(path), O_RDWR | O_CREAT);
    if (!lock.IsValid() || (TEMP_FAILURE_RETRY(flock(lock.Get(), LOCK_EX)) != 0 && errno != ENOLCK))
        throw FileError_t{path};
    return lock;
}

} // namespace

Settings_t LoadUserSettings()
{
    return Load(GetUserConfigFolder(), true);
}

Settings_t LoadMachineSettings()
{
    // Merged again only when one of the files has changed.
    static std::mutex mutex;
    static auto& last = *new std::pair<std::vector<std::shared_ptr<const SettingsKey_t>>, Settings_t>;
    std::vector<std::shared_ptr<const SettingsKey_t>> roots;
    for (const std::wstring& folder : GetMachineConfigFolders())
        roots.push_back(Load(folder, false).root);
    const std::lock_guard lock{mutex};
    if (last.second.root && last.first == roots)
        return last.second;
    SettingsKey_t merged;
    for (const auto& root : roots)
        merged.FillFrom(*root);
    last = {std::move(roots), Publish(std::move(merged))};
    return last.second;
}

void ChangeUserSettings(const std::function<void(SettingsKey_t&)>& change)
{
    const std::wstring folder = GetUserConfigFolder();
    // A path that holds no file is never written: the change is kept with its tree, unless another thread has
    // changed the tree since it was read.
    for (Settings_t current = Load(folder, true); current.inMemory; current = Load(folder, true)) {
        const std::lock_guard lock{TreesMutex()};
        for (auto& [path, kept] : NoFiles()) {
            if (kept.tree.root == current.root) {
                SettingsKey_t changed = *kept.tree.root;
                change(changed);
                kept.tree = Publish(std::move(changed));
                kept.tree.inMemory = true;
                return;
            }
        }
    }
    Applied_t applied = Apply(folder, change);
    if (!applied.changed)
        return;

    // Again under the lock when another writer has come in between. Applying a change copies the whole tree, so it
    // is not done twice for nothing.
    const Handle_t lock = LockFolder(folder);
    if (const Settings_t now = Load(folder, true); now.error != 0 || now.root != applied.read)
        applied = Apply(folder, change);
    if (!applied.changed)
        return;
    const std::string text = FormatSettings(*applied.changed);
    WriteFileSafely(folder + FileName, text);
    RememberWritten(folder, std::move(*applied.changed), text.size());
}

std::wstring TakeKeptAsideSettings()
{
    return std::exchange(KeptAside(), {});
}

std::wstring TakeSettingsThatAreNoFile()
{
    const std::lock_guard lock{TreesMutex()};
    for (auto& [path, kept] : NoFiles())
        if (!std::exchange(kept.told, true))
            return FromSystemPath(path);
    return {};
}

bool IsApplicationSwitchOn(std::wstring_view name)
{
    const Settings_t settings = LoadUserSettings();
    const SettingsKey_t* const key = settings.index->Find(*settings.root, glo::Split(GetApplicationKeyPath(), L'\\'));
    const RegData_t* const data = key ? settings.index->FindValue(*key, name) : nullptr;
    return data && *data == RegData_t{RegType_t::Binary, {1}};
}

std::wstring GetApplicationKeyPath()
{
    return std::wstring{MakerKeyPath} + L"\\" + VersionInfo_t::Get().GetProductName() + L"\\Settings";
}

} // namespace win::impl
