#pragma once

#include "glo/Bytes.h"
#include "glo/Exception.h"
#include "glo/NonCopyable.h"
#include "glo/Optional.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// Settings form two trees of keys that hold typed values. The user's tree is the text file
// $XDG_CONFIG_HOME/Velmor/settings.conf, shared by all our programs; the machine's, which is only read, is
// merged from the files of that name under $XDG_CONFIG_DIRS. Names match without regard to case, keys and
// values keep the order in which they were made, and a backslash separates the keys of a path.

namespace win {

/// A failure that concerns one key or value.
class RegException_t : public glo::Exception_t {
public:
    explicit RegException_t(std::wstring_view name, std::source_location where = std::source_location::current());

protected:
    RegException_t(std::wstring_view name, std::string_view subId, std::source_location where);
};

/// A failed operation on the settings. The code is an `errno` value, or 0 for a value of the wrong type or size.
class RegError_t : public RegException_t {
public:
    RegError_t(std::wstring_view name, int code, std::source_location where = std::source_location::current());

    int GetCode() const { return code_; }

private:
    int code_;
};

enum class RegType_t { String, Binary, Dword };

/// A value as it is stored. The bytes of a `String` are UTF-8 with no terminator; a `Dword` has four, low first.
struct RegData_t {
    RegType_t type = RegType_t::Binary;
    glo::Bytes_t bytes;

    friend bool operator==(const RegData_t&, const RegData_t&) = default;
};

/// Names one key. Every operation sees the file as it is now, and every change is on disk when it returns.
/// Failures throw `RegError_t`. Any thread may use a key.
class RegKey_t {
public:
    enum class Access_t {
        Read,   ///< The key must exist, and cannot be changed through this object.
        Create, ///< Missing keys are made.
    };

    /// Not open: every operation fails an assertion.
    RegKey_t() = default;

    /// No component of the path may be empty, but it may end with a backslash.
    RegKey_t(const RegKey_t& parent, std::wstring_view path, Access_t access = Access_t::Read);
    RegKey_t(const RegKey_t& parent, std::size_t index, Access_t access = Access_t::Read);

    static RegKey_t CurrentUser();
    static RegKey_t LocalMachine();

    /// The last component of the path.
    std::wstring GetName() const;

    /// The whole path, from "HKEY_CURRENT_USER" or "HKEY_LOCAL_MACHINE" down.
    std::wstring GetPath() const;

    bool HasSubKey(std::wstring_view path) const;
    std::vector<std::wstring> GetSubKeyNames() const;
    std::size_t GetSubKeyCount() const;
    std::wstring GetSubKeyName(std::size_t index) const;

    /// Deletes everything below it too. A missing key is no error.
    void DeleteSubKey(std::wstring_view name) const;
    void DeleteSubKey(std::size_t index) const;

    /// Deletes the sub-keys of these names, each with everything below it, in one change of the file: the time goes
    /// with the size of the settings and the number of names, where one `DeleteSubKey` for each would take the square.
    /// Missing keys are no error.
    void DeleteSubKeys(std::span<const std::wstring> names) const;

    /// The empty name stands for the key's default value. A look-up takes the same time however many values the
    /// key has, so that walking them by index is linear.
    bool HasValue(std::wstring_view name) const { return FindValue(name).IsPresent(); }
    glo::Optional_t<RegData_t> FindValue(std::wstring_view name) const;
    std::vector<std::wstring> GetValueNames() const;
    std::size_t GetValueCount() const;
    std::wstring GetValueName(std::size_t index) const;

    /// The value must have that type and exactly the buffer's size.
    void ReadRaw(std::wstring_view name, RegType_t type, std::span<std::uint8_t> buffer) const;
    void WriteRaw(std::wstring_view name, RegType_t type, glo::ByteView_t bytes) const;

    std::wstring ReadString(std::wstring_view name) const;
    void WriteString(std::wstring_view name, std::wstring_view text) const;

    /// The text that a `String` value's bytes hold.
    static std::wstring DecodeString(const RegData_t& data);

    /// The value must exist.
    void DeleteValue(std::wstring_view name) const;

private:
    enum class Tree_t { None, User, Machine };

    explicit RegKey_t(Tree_t tree) : tree_(tree), writable_(tree == Tree_t::User) {}

    std::wstring GetValuePath(std::wstring_view name) const;
    auto Load() const;
    void Change(std::wstring_view name, const auto& change) const;

    Tree_t tree_ = Tree_t::None;
    bool writable_ = false;
    std::vector<std::wstring> components_;
};

/// While one lives, the settings that its thread reads are those of one look at each tree, taken at the first read of
/// that tree, instead of a look at the files for every read: for work that reads several settings together, since a
/// look costs far more than finding a value in it. A change that the thread makes is seen by its reads after it;
/// those of other threads and programs are seen once the scope has ended. Scopes nest, and the outermost one holds
/// the looks.
class RegReadScope_t : glo::NonCopyable_t {
public:
    RegReadScope_t();
    ~RegReadScope_t();

    /// The looks, one for each tree that has been read.
    struct Looks_t;

private:
    std::unique_ptr<Looks_t> looks_;
};

/// "Software\Velmor" of the user, created when missing.
RegKey_t MakerUserKey();

/// "Software\Velmor" of the machine. Throws `RegError_t` unless `HasMakerMachineKey`.
RegKey_t MakerMachineKey();
bool HasMakerMachineKey();

/// The running program's "Settings" below `MakerUserKey`, created when missing.
RegKey_t ApplicationSettingsKey();

/// What all the maker's programs share, created when missing.
RegKey_t SharedSettingsKey();

} // namespace win
