#pragma once

#include "glo/NonCopyable.h"
#include "glo/ThreadSafety.h"
#include "glo/win/RegKey.h"

#include <algorithm>
#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace win::impl {

using KeyPath_t = std::span<const std::wstring>;

struct SettingsValue_t {
    std::wstring name;
    RegData_t data;

    friend bool operator==(const SettingsValue_t&, const SettingsValue_t&) = default;
};

struct SettingsKey_t;

/// The sub-keys of a key, which copies of the key share until one of them changes its own: a change of the settings
/// copies the keys on its way down and the lists that hold them, and shares the rest of the tree with the one that
/// it changes. Reading never copies; any access that could change a list gives its holder one of its own first.
class SubKeys_t {
public:
    using List_t = std::vector<SettingsKey_t>;

    std::size_t size() const;
    bool empty() const { return size() == 0; }
    const SettingsKey_t& operator[](std::size_t index) const;
    List_t::const_iterator begin() const;
    List_t::const_iterator end() const;

    SettingsKey_t& operator[](std::size_t index);
    List_t::iterator begin();
    List_t::iterator end();
    void push_back(SettingsKey_t key);
    SettingsKey_t& emplace_back(SettingsKey_t key);
    /// Removes the sub-keys that `remove` takes, each with everything below it.
    template <class Remove>
    void EraseIf(Remove remove)
    {
        if (!empty())
            std::erase_if(Own(), remove);
    }

    /// Appends the text of the keys below, as the file holds them under `path`, the escaped path of their key, which
    /// `format` writes, told whether the list is fixed. A list is fixed when copies share it or a list that holds it,
    /// `within` tells the latter: no change can alter it then without copying it first. A large list that is fixed
    /// keeps its text for the next time, so that writing a file after a change does not format again what the change
    /// left alone.
    void AppendText(const std::string& path, std::string& text, bool within,
                    const std::function<void(std::string& text, bool fixed)>& format) const;

    friend bool operator==(const SubKeys_t& one, const SubKeys_t& other);

private:
    struct Block_t;

    const List_t& Get() const;
    List_t& Own();

    std::shared_ptr<Block_t> block_;
};

/// A key with all that lies below it. Names match without regard to case.
struct SettingsKey_t {
    std::wstring name;
    std::vector<SettingsValue_t> values;
    SubKeys_t subKeys;

    /// Null when missing.
    const SettingsKey_t* Find(KeyPath_t path) const;
    const RegData_t* FindValue(std::wstring_view valueName) const;

    /// Makes the missing keys of the path.
    SettingsKey_t& Create(KeyPath_t path);
    void SetValue(std::wstring_view valueName, RegData_t data);
    void DeleteValue(std::wstring_view valueName);
    void DeleteSubKey(std::wstring_view keyName);
    /// In one pass, however many there are.
    void DeleteSubKeys(std::span<const std::wstring> keyNames);

    /// Takes the keys and values that this tree lacks.
    void FillFrom(const SettingsKey_t& other);

    bool operator==(const SettingsKey_t& other) const = default;
};

struct SubKeys_t::Block_t {
    explicit Block_t(List_t keys = {}) : list(std::move(keys)) {}

    List_t list;
    /// The text of the list and the path that it was formatted for, once a copy that shares the list has it.
    glo::Mutex_t mutex;
    std::string path GLO_GUARDED_BY(mutex);
    std::optional<std::string> text GLO_GUARDED_BY(mutex);
};

inline const SubKeys_t::List_t& SubKeys_t::Get() const
{
    static const List_t& none = *new List_t;
    return block_ ? block_->list : none;
}

inline std::size_t SubKeys_t::size() const
{
    return block_ ? block_->list.size() : 0;
}

inline const SettingsKey_t& SubKeys_t::operator[](std::size_t index) const
{
    return Get()[index];
}

inline SettingsKey_t& SubKeys_t::operator[](std::size_t index)
{
    return Own()[index];
}

inline SubKeys_t::List_t::iterator SubKeys_t::begin()
{
    return Own().begin();
}

inline SubKeys_t::List_t::iterator SubKeys_t::end()
{
    return Own().end();
}

inline SubKeys_t::List_t::const_iterator SubKeys_t::begin() const
{
    return Get().begin();
}

inline SubKeys_t::List_t::const_iterator SubKeys_t::end() const
{
    return Get().end();
}

inline void SubKeys_t::push_back(SettingsKey_t key)
{
    Own().push_back(std::move(key));
}

inline SettingsKey_t& SubKeys_t::emplace_back(SettingsKey_t key)
{
    return Own().emplace_back(std::move(key));
}

inline bool operator==(const SubKeys_t& one, const SubKeys_t& other)
{
    return one.block_ == other.block_ || one.Get() == other.Get();
}

/// Finds the values and sub-keys of a tree that no longer changes by their folded names, so that walking every
/// value or key of a large key takes time in proportion to their number, not to its square. A key's names are
/// folded at its first look-up, and only once it has more than a few. It points into the tree, which must outlive
/// it unchanged. Any thread may use it.
class TreeIndex_t : glo::NonCopyable_t {
public:
    /// Null when missing.
    const RegData_t* FindValue(const SettingsKey_t& key, std::wstring_view valueName) const;
    const SettingsKey_t* Find(const SettingsKey_t& key, KeyPath_t path) const;

private:
    struct Names_t {
        std::unordered_map<std::wstring, std::size_t> values;
        std::unordered_map<std::wstring, std::size_t> subKeys;
    };

    const Names_t& NamesOf(const SettingsKey_t& key) const GLO_EXCLUDES(mutex_);

    mutable glo::Mutex_t mutex_;
    mutable std::unordered_map<const SettingsKey_t*, std::unique_ptr<const Names_t>> keys_ GLO_GUARDED_BY(mutex_);
};

/// The text form of a tree. "%" and two hexadecimal digits stand for a byte that would be misread.
///
///     [Software\Velmor\Korrimo\Settings]
///     BackupPath=text:/home/ann/Backups
///     UseLocalTime=hex:01
///     UnitId=dword:3300001234
std::string FormatSettings(const SettingsKey_t& root);

/// Past these a file is damaged: no program of ours writes so much.
inline constexpr std::size_t MaxSettingsBytes = std::size_t{16} << 20;
inline constexpr std::size_t MaxSettingsLineBytes = std::size_t{1} << 20;

/// Lines that make no sense are passed over. Empty for a file that is damaged: longer than `MaxSettingsBytes`, or
/// with a line longer than `MaxSettingsLineBytes`. Takes time in proportion to the text.
glo::Optional_t<SettingsKey_t> ParseSettings(std::string_view text);

} // namespace win::impl
