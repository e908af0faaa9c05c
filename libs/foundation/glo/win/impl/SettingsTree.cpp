/*
 * Turns a tree of settings keys into text and back, and searches, edits and merges such trees.
 * Names are matched without regard to case; where a name occurs twice, a search finds the first.
 * Parsing goes line by line through a `ReadIndex_t`, which lives as long as the parse, while
 * formatting walks the keys by recursion and takes the text of large unchanged lists from the
 * blocks that copies of a tree share. That sharing rests on `Own`, which gives a list a block of
 * its own or drops the stored text. `TreeIndex_t` remembers keys by address and positions in their
 * lists, so a tree must stay unchanged while its index is in use.
 */
#include "glo/win/impl/SettingsTree.h"

#include "glo/Encoding.h"
#include "glo/NoCase.h"
#include "glo/NumberText.h"
#include "glo/Text.h"

#include <QByteArray>
#include <fmt/format.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <unordered_map>
#include <unordered_set>

namespace win::impl {
namespace {

constexpr std::string_view TextPrefix = "text:";
constexpr std::string_view BinaryPrefix = "hex:";
constexpr std::string_view DwordPrefix = "dword:";
// In a line, "=" ends a value's name, "[" opens a heading, "]" closes it and "#" starts a comment,
// so a name that holds one has to be escaped.
constexpr std::string_view SpecialInNames = "=[]#";
constexpr std::size_t MaxDepth = 512;

// The predicate keeps a view of the name, so the name's text must outlive it.
auto IsNamed(std::wstring_view name)
{
    return [name](const auto& item) { return glo::EqualsIgnoringCase(item.name, name); };
}

// The pointer leads into `items` and is good until they change or move; null when nothing matches.
auto* FindNamed(auto& items, std::wstring_view name)
{
    const auto found = std::ranges::find_if(items, IsNamed(name));
    return found == items.end() ? nullptr : &*found;
}

// Control characters, "%" and the special ones become "%" and two hex digits, so a line break in a
// text cannot end its line: the name "a=b" is written as "a%3Db". The cast matters where `char` is
// signed, as the bytes of UTF-8 above 0x7F would otherwise count as less than a space.
std::string Escape(std::string_view text, std::string_view special = {})
{
    std::string escaped;
    for (const char character : text) {
        const auto byte = static_cast<std::uint8_t>(character);
        if (byte < ' ' || character == '%' || special.find(character) != special.npos)
            escaped += fmt::format("%{:02X}", byte);
        else
            escaped += character;
    }
    return escaped;
}

std::string EscapeName(std::wstring_view name)
{
    return Escape(glo::ToUtf8(name), SpecialInNames);
}

QByteArray ToByteArray(std::string_view text)
{
    return {text.data(), std::ssize(text)};
}

glo::Bytes_t ToBytes(const QByteArray& bytes)
{
    return {bytes.begin(), bytes.end()};
}

// Percent codes are undone before UTF-8 is decoded, since one character may be spread over several
// of them: "%C3%A9" is a single "é".
std::wstring UnescapeName(std::string_view text)
{
    return glo::FromUtf8(QByteArray::fromPercentEncoding(ToByteArray(text)).toStdString());
}

std::string FormatData(const RegData_t& data)
{
    if (data.type == RegType_t::String)
        return fmt::format("{}{}", TextPrefix, Escape(glo::AsText(data.bytes)));
    // The number is in the machine's byte order: on a little-endian one the bytes 01 02 00 00 give
    // "dword:513". A Dword of any other length than four bytes goes on to the hex form below.
    if (std::uint32_t number = 0; data.type == RegType_t::Dword && data.bytes.size() == sizeof number) {
        std::memcpy(&number, data.bytes.data(), sizeof number);
        return fmt::format("{}{}", DwordPrefix, number);
    }
    // The bytes 0A and FF give "hex:0a ff"; `fromHex` skips the spaces when it is read back.
    return fmt::format("{}{:02x}", BinaryPrefix, fmt::join(data.bytes, " "));
}

glo::Optional_t<RegData_t> ParseData(std::string_view text)
{
    // To be called after the prefix has been found, as `substr` throws when the text is shorter
    // than that.
    const auto behind = [&](std::string_view prefix) { return text.substr(prefix.size()); };
    if (text.starts_with(TextPrefix))
        return RegData_t{RegType_t::String, ToBytes(QByteArray::fromPercentEncoding(ToByteArray(behind(TextPrefix))))};
    if (text.starts_with(BinaryPrefix))
        return RegData_t{RegType_t::Binary, ToBytes(QByteArray::fromHex(ToByteArray(behind(BinaryPrefix))))};
    if (!text.starts_with(DwordPrefix))
        return {};

    const auto number = glo::ParseNumber<std::uint32_t>(behind(DwordPrefix));
    if (!number)
        return {};
    RegData_t data{RegType_t::Dword, glo::Bytes_t(sizeof *number)};
    std::memcpy(data.bytes.data(), &*number, sizeof *number);
    return data;
}

// The heading is left out for a key with subkeys but no values: a value in "A\B" needs just
// "[A\B]", from which `Create` makes A again. A key with neither is written, or it would be lost.
// Values of the root go under "[]", which reads back as the empty path.
void FormatKey(const SettingsKey_t& key, const std::string& path, std::string& text, bool fixed = false)
{
    // A key that only leads to others follows from their paths.
    if (!key.values.empty() || (key.subKeys.empty() && !path.empty()))
        text += "\n[" + path + "]\n";
    for (const SettingsValue_t& value : key.values)
        text += EscapeName(value.name) + "=" + FormatData(value.data) + "\n";
    // The text to append to is handed to the callback, because `AppendText` may have it filled
    // apart from `text` in order to keep it.
    key.subKeys.AppendText(path, text, fixed, [&](std::string& below, bool fixedBelow) {
        for (const SettingsKey_t& subKey : key.subKeys)
            FormatKey(subKey, (path.empty() ? "" : path + "\\") + EscapeName(subKey.name), below, fixedBelow);
    });
}

/// The path of a heading; empty for one that cannot be used.
glo::Optional_t<std::vector<std::wstring>> ReadHeading(std::string_view heading)
{
    const std::size_t end = heading.find(']');
    if (end == heading.npos)
        return {};
    std::vector<std::wstring> path;
    for (const std::string& component : glo::Split(heading.substr(1, end - 1), '\\')) {
        if (!component.empty())
            path.push_back(UnescapeName(component));
        // A path of 512 names is taken and one of 513 refused, which bounds how deep the functions
        // that call themselves for each level go on a tree read from a file.
        if (path.size() > MaxDepth)
            return {};
    }
    return path;
}

/// Finds the keys and values of a tree that is being read by their folded names, so that reading a file takes time
/// in proportion to its length, however many values a key has. It mirrors the tree's keys by their positions.
class ReadIndex_t {
public:
    /// The key at the path below `key`, which this index mirrors, made where it is missing.
    SettingsKey_t& Create(SettingsKey_t& key, const std::vector<std::wstring>& path)
    {
        // `subKeys_`, `children_` and the key's own `subKeys` grow in step: a new name gets the
        // size before the push as its position, and that position then holds in all three. So the
        // index has to start with an empty tree and see every key that is added. A name met again
        // in other case leads to the first key, which keeps its spelling.
        SettingsKey_t* current = &key;
        ReadIndex_t* index = this;
        for (const std::wstring& name : path) {
            const auto [found, added] = index->subKeys_.try_emplace(glo::FoldCase(name), current->subKeys.size());
            if (added) {
                current->subKeys.push_back(SettingsKey_t{.name = name});
                index->children_.push_back(std::make_unique<ReadIndex_t>());
            }
            current = &current->subKeys[found->second];
            index = index->children_[found->second].get();
        }
        section_ = index;
        return *current;
    }

    /// Into the key that the last `Create` returned.
    void SetValue(SettingsKey_t& key, std::wstring name, RegData_t data)
    {
        // A later line wins but the first spelling and place stay: "Size=dword:1" followed by
        // "size=dword:2" leaves one value, Size, of 2.
        const auto [found, added] = section_->values_.try_emplace(glo::FoldCase(name), key.values.size());
        if (added)
            key.values.push_back({std::move(name), std::move(data)});
        else
            key.values[found->second].data = std::move(data);
    }

private:
    std::unordered_map<std::wstring, std::size_t> subKeys_;
    std::unordered_map<std::wstring, std::size_t> values_;
    // Held by pointer, so that `section_` stays good when a sibling is added and the vector moves
    // its elements.
    std::vector<std::unique_ptr<ReadIndex_t>> children_;
    // Set in the index of the root. It starts there, so values ahead of the first heading belong
    // to the root.
    ReadIndex_t* section_ = this;
};

} // namespace

// The empty path is the key itself; null as soon as one name on the way is missing.
const SettingsKey_t* SettingsKey_t::Find(KeyPath_t path) const
{
    if (path.empty())
        return this;
    const SettingsKey_t* const subKey = FindNamed(subKeys, path.front());
    return subKey ? subKey->Find(path.subspan(1)) : nullptr;
}

const RegData_t* SettingsKey_t::FindValue(std::wstring_view valueName) const
{
    const SettingsValue_t* const value = FindNamed(values, valueName);
    return value ? &value->data : nullptr;
}

// Makes the missing keys on the way and leaves those that exist as they are. The reference may be
// lost when a sibling of the key is added.
SettingsKey_t& SettingsKey_t::Create(KeyPath_t path)
{
    if (path.empty())
        return *this;
    SettingsKey_t* subKey = FindNamed(subKeys, path.front());
    if (!subKey)
        subKey = &subKeys.emplace_back(SettingsKey_t{.name = path.front()});
    return subKey->Create(path.subspan(1));
}

void SettingsKey_t::SetValue(std::wstring_view valueName, RegData_t data)
{
    if (SettingsValue_t* const value = FindNamed(values, valueName))
        value->data = std::move(data);
    else
        values.push_back({std::wstring{valueName}, std::move(data)});
}

void SettingsKey_t::DeleteValue(std::wstring_view valueName)
{
    std::erase_if(values, IsNamed(valueName));
}

void SettingsKey_t::DeleteSubKey(std::wstring_view keyName)
{
    subKeys.EraseIf(IsNamed(keyName));
}

// One pass over the subkeys with a set of folded names, instead of a pass for each name to be
// deleted.
void SettingsKey_t::DeleteSubKeys(std::span<const std::wstring> keyNames)
{
    std::unordered_set<std::wstring> names;
    for (const std::wstring& name : keyNames)
        names.insert(glo::FoldCase(name));
    subKeys.EraseIf([&](const SettingsKey_t& key) { return names.contains(glo::FoldCase(key.name)); });
}

// What is here already wins, and `other` adds what is missing. `LoadMachineSettings` fills one
// tree from folder after folder, so an earlier folder goes before a later one.
void SettingsKey_t::FillFrom(const SettingsKey_t& other)
{
    // By folded names, so that the time goes with the number of values, not its square.
    std::unordered_set<std::wstring> names;
    for (const SettingsValue_t& value : values)
        names.insert(glo::FoldCase(value.name));
    for (const SettingsValue_t& value : other.values) {
        if (names.insert(glo::FoldCase(value.name)).second)
            values.push_back(value);
    }
    // Positions and not pointers, as adding a key may move the others.
    std::unordered_map<std::wstring, std::size_t> keys;
    for (std::size_t index = 0; index < subKeys.size(); ++index)
        keys.try_emplace(glo::FoldCase(subKeys[index].name), index);
    for (const SettingsKey_t& subKey : other.subKeys) {
        const auto [found, added] = keys.try_emplace(glo::FoldCase(subKey.name), subKeys.size());
        // A new key starts with its name alone and is filled by the same call as an existing one,
        // so two subkeys of `other` that differ in case end up as one.
        if (added)
            subKeys.push_back(SettingsKey_t{.name = subKey.name});
        subKeys[found->second].FillFrom(subKey);
    }
}

// A shared block is left to its other holders, with its text, and this one goes on with a copy of
// the list. A block held alone is kept, but its text goes, since the caller may now change the
// list.
SubKeys_t::List_t& SubKeys_t::Own()
{
    // Only this holder has the list when it alone counts: no other can be copying it meanwhile, nor formatting it.
    if (!block_)
        block_ = std::make_shared<Block_t>();
    else if (block_.use_count() > 1)
        block_ = std::make_shared<Block_t>(block_->list);
    else {
        const glo::Lock_t lock{block_->mutex};
        block_->text.reset();
    }
    return block_->list;
}

// Keeps the formatted text of a large list with its block. A changed copy of a tree still shares
// the blocks of the lists that were not touched, so saving it formats little more than the way to
// the change.
void SubKeys_t::AppendText(const std::string& path, std::string& text, bool within,
                           const std::function<void(std::string& text, bool fixed)>& format) const
{
    // A list that is not fixed can still be changed through a reference taken before, and a small one costs little
    // to format again.
    constexpr std::size_t FewKeys = 32;
    // A list inside a shared one counts as fixed even when its own block has a single holder: it
    // is reached through the outer list by all who hold that.
    const bool fixed = within || block_.use_count() > 1;
    // An empty list leaves here too, before `block_`, which may be null, is used.
    if (size() <= FewKeys || !fixed)
        return format(text, fixed);
    const glo::Lock_t lock{block_->mutex};
    // The headings in the text contain the full path, so text made for the same list under another
    // path cannot be used.
    if (!block_->text || block_->path != path) {
        std::string own;
        format(own, true);
        block_->path = path;
        block_->text = std::move(own);
    }
    text += *block_->text;
}

namespace {

/// Below this many names a search through them costs less than folding the name that is looked for.
constexpr std::size_t FewNames = 32;

} // namespace

// Builds the maps of a key when they are first asked for. The reference remains good after the
// lock is released: the maps are no longer changed once made, and the pointer that owns them keeps
// them in place while `keys_` grows.
const TreeIndex_t::Names_t& TreeIndex_t::NamesOf(const SettingsKey_t& key) const
{
    const glo::Lock_t lock{mutex_};
    std::unique_ptr<const Names_t>& names = keys_[&key];
    if (!names) {
        auto made = std::make_unique<Names_t>();
        // The first of a name, as a search in order finds it.
        for (std::size_t index = 0; index < key.values.size(); ++index)
            made->values.try_emplace(glo::FoldCase(key.values[index].name), index);
        for (std::size_t index = 0; index < key.subKeys.size(); ++index)
            made->subKeys.try_emplace(glo::FoldCase(key.subKeys[index].name), index);
        names = std::move(made);
    }
    return *names;
}

// Up to 32 values are searched in order, and from 33 on the maps are used. The key must belong to
// the tree that this index was made for.
const RegData_t* TreeIndex_t::FindValue(const SettingsKey_t& key, std::wstring_view valueName) const
{
    if (key.values.size() <= FewNames)
        return key.FindValue(valueName);
    const auto& values = NamesOf(key).values;
    const auto found = values.find(glo::FoldCase(valueName));
    return found == values.end() ? nullptr : &key.values[found->second].data;
}

const SettingsKey_t* TreeIndex_t::Find(const SettingsKey_t& key, KeyPath_t path) const
{
    const SettingsKey_t* current = &key;
    for (const std::wstring& name : path) {
        if (current->subKeys.size() <= FewNames) {
            current = FindNamed(current->subKeys, name);
        } else {
            const auto& subKeys = NamesOf(*current).subKeys;
            const auto found = subKeys.find(glo::FoldCase(name));
            current = found == subKeys.end() ? nullptr : &current->subKeys[found->second];
        }
        if (!current)
            return nullptr;
    }
    return current;
}

std::string FormatSettings(const SettingsKey_t& root)
{
    std::string text = "# Settings of Velmor programs. They rewrite this file, so comments do not last.\n";
    FormatKey(root, {}, text);
    return text;
}

// Absent when the whole or a single line is too long, which `Load` treats as a damaged file. A
// line that makes no sense is merely skipped and the rest is still read.
glo::Optional_t<SettingsKey_t> ParseSettings(std::string_view text)
{
    if (text.size() > MaxSettingsBytes)
        return {};
    SettingsKey_t root;
    ReadIndex_t index;
    // A key is reached again from the root at each heading, since making its siblings may move it.
    SettingsKey_t* section = &root;
    bool usable = true;
    for (std::size_t start = 0; start < text.size();) {
        // Without a final line break the last line ends with the text; `start` then lies past the
        // end and the loop stops.
        const std::size_t end = std::min(text.find('\n', start), text.size());
        std::string_view line = text.substr(start, end - start);
        start = end + 1;
        if (line.size() > MaxSettingsLineBytes)
            return {};
        // Otherwise the "\r" of a Windows line ending would become part of a text value.
        while (line.ends_with('\r'))
            line.remove_suffix(1);
        // The first "=" divides the line, as those in a name are escaped and those in a text are
        // not: "a%3Db=text:c=d" is the value "a=b" with the text "c=d".
        const std::size_t equals = line.find('=');
        if (line.starts_with('[')) {
            const auto path = ReadHeading(line);
            // After a heading that cannot be used, values are skipped until the next usable one,
            // or they would land in the key before it.
            usable = path.IsPresent();
            if (usable)
                section = &index.Create(root, *path);
        } else if (usable && equals != line.npos && !line.starts_with('#')) {
            // Data with an unknown prefix or a bad number is passed over, and an earlier value of
            // that name stays.
            if (auto data = ParseData(line.substr(equals + 1)))
                index.SetValue(*section, UnescapeName(line.substr(0, equals)), std::move(*data));
        }
    }
    return root;
}

} // namespace win::impl
