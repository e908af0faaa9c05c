#pragma once

#include "glo/ThreadSafety.h"
#include "glo/win/RegKey.h"
#include "glo/win/RegValue.h"
#include "zgb/Keys.h"
#include "zgb/Waypoint.h"

#include <memory>
#include <set>
#include <string>
#include <vector>

// The process-wide settings of waypoints: the defaults of new ones and the names of the user's 16 categories.
// Both are read on first use and written as soon as they are set.
namespace zgb {

class WaypointPreferences_t {
public:
    /// What the user chose between two ways; only its range is ours.
    enum class Choices_t : std::int32_t {};
    static constexpr std::uint32_t DefaultNameLength = 32;
    static constexpr std::uint32_t MinNameLength = 3;

    /// Built on the first call, under the settings key "Waypoint"; values out of range are set back to their
    /// defaults, and so is a name length below 3, which no store would take.
    static WaypointPreferences_t& Instance();

    win::RegValue_t<std::wstring>& Name() { return name_; }
    win::RegValue_t<std::int32_t>& Symbol() { return symbol_; }
    win::RegValue_t<std::int32_t>& ViaSymbol() { return viaSymbol_; }
    win::RegValue_t<std::int32_t>& Display() { return display_; }
    win::RegValue_t<std::int32_t>& UsersOptions() { return usersOptions_; }
    win::RegValue_t<win::Dword_t>& NameLength() { return nameLength_; }

    /// What a new store of received items takes from these settings.
    KeyName_t GetDefaultNamePrefix() const;
    std::uint32_t GetMaxNameLength() const;

private:
    WaypointPreferences_t();

    win::RegKey_t key_;
    win::RegValue_t<std::wstring> name_;
    win::RegValue_t<std::int32_t> symbol_;
    win::RegValue_t<std::int32_t> viaSymbol_;
    win::RegValue_t<std::int32_t> display_;
    win::RegValue_t<std::int32_t> usersOptions_;
    win::RegValue_t<win::Dword_t> nameLength_;
};

class WaypointCategoryNamesListener_t {
public:
    virtual ~WaypointCategoryNamesListener_t() = default;
    virtual void CategoryNameChanged() = 0;
};

class WaypointCategoryNames_t {
public:
    static constexpr int Count = 16;
    static constexpr std::size_t MaxNameLength = 16;

    static WaypointCategoryNames_t& Instance();

    /// Loads the names on the first call; a stored name longer than 16 characters is set back to its default.
    std::vector<std::wstring> GetNames();
    /// Index 0 is "Category1". Writes the name at once, then tells the listeners, holding no lock: a listener may
    /// read the names, and remove itself, from inside the call.
    void SetName(int index, const std::wstring& name);
    void AddListener(WaypointCategoryNamesListener_t* listener);
    void RemoveListener(WaypointCategoryNamesListener_t* listener);

private:
    /// No flag marks the names as destroyed: the object is a function's static, which lives until the process's
    /// statics are destroyed at exit, and a call after that would find no object to ask a flag of.
    WaypointCategoryNames_t() = default;

    std::unique_ptr<win::RegKey_t> key_;
    std::vector<win::RegValue_t<std::wstring>> values_;
    glo::Mutex_t mutex_;
    std::set<WaypointCategoryNamesListener_t*> listeners_ GLO_GUARDED_BY(mutex_);
};

} // namespace zgb
