/*
 * Keeps the waypoint defaults and the category names in the registry, each group through one
 * process-wide object. The preferences are bound and repaired when their object is built, so the
 * getters return them without a check. Category names load on the first GetNames, which has to
 * come before any SetName. A new name is stored first and then announced to a copy of the listener
 * set; the mutex guards that set alone, not the names.
 */
#include "zgb/WaypointPreferences.h"

#include "glo/Assert.h"
#include "glo/win/ResourceString.h"
#include "zgb/Strings.h"

namespace zgb {
namespace {

// The highest accepted value of the users' options, which leaves 0 and 1.
constexpr std::int32_t LastChoice = 1;

template <class T>
void Repair(win::RegValue_t<T>& value, bool valid)
{
    // Reset returns to the default given when the value was constructed.
    if (!valid)
        value.Reset();
}

} // namespace

// The values are constructed from key_, so it must stay declared before them: members are
// initialized in the order of their declaration.
WaypointPreferences_t::WaypointPreferences_t()
    : key_(win::ApplicationSettingsKey(), L"Waypoint", win::RegKey_t::Access_t::Create),
      name_(key_, L"Name", L""),
      symbol_(key_, L"Symbol", static_cast<std::int32_t>(DefaultWaypointSymbol)),
      viaSymbol_(key_, L"ViaSymbol", static_cast<std::int32_t>(DefaultViaSymbol)),
      display_(key_, L"Display", static_cast<std::int32_t>(DisplayMode_t::SymbolAndName)),
      usersOptions_(key_, L"User's Options", 1),
      nameLength_(key_, L"Waypoint Name Length", win::Dword_t{DefaultNameLength})
{
    // Runs once, at construction; values set later through the accessors do not pass here. A
    // stored symbol of 300 becomes 141, and a name length of 2 becomes 32.
    Repair(symbol_, IsValidSymbol(symbol_.Get()));
    Repair(viaSymbol_, IsValidSymbol(viaSymbol_.Get()));
    Repair(display_, display_.Get() >= 0 && display_.Get() <= LastDisplayMode);
    Repair(usersOptions_, usersOptions_.Get() >= 0 && usersOptions_.Get() <= LastChoice);
    // Every store refuses a length below 3, so such a setting would stop every receive.
    Repair(nameLength_, nameLength_.Get() >= MinNameLength);
}

WaypointPreferences_t& WaypointPreferences_t::Instance()
{
    // The language builds a function's static once, even when several threads make the first call
    // together.
    static WaypointPreferences_t preferences;
    return preferences;
}

KeyName_t WaypointPreferences_t::GetDefaultNamePrefix() const
{
    return KeyName_t{name_.Get()};
}

std::uint32_t WaypointPreferences_t::GetMaxNameLength() const
{
    return nameLength_.Get();
}

WaypointCategoryNames_t& WaypointCategoryNames_t::Instance()
{
    static WaypointCategoryNames_t names;
    return names;
}

std::vector<std::wstring> WaypointCategoryNames_t::GetNames()
{
    // An empty list means not loaded yet; after loading it holds 16 values, so this block is
    // skipped.
    if (values_.empty()) {
        key_ = std::make_unique<win::RegKey_t>(win::ApplicationSettingsKey(), L"WaypointCategoryNames",
                                               win::RegKey_t::Access_t::Create);
        for (int i = 0; i < Count; ++i) {
            // The default name comes from the program's resources.
            const std::wstring fallback =
                win::ResourceString_t{strings::CategoryNames[static_cast<std::size_t>(i)]}.GetText();
            win::RegValue_t<std::wstring>& value =
                values_.emplace_back(*key_, L"Category" + std::to_wstring(i + 1), fallback);
            // Exactly 16 characters are kept; 17 bring back the default.
            if (value.Get().size() > MaxNameLength)
                value.Reset();
        }
    }
    std::vector<std::wstring> names;
    names.reserve(values_.size());
    for (const auto& value : values_)
        names.push_back(value.Get());
    return names;
}

void WaypointCategoryNames_t::SetName(int index, const std::wstring& name)
{
    // The values exist only after GetNames has run, so a caller must have read the names once.
    glo::Assert(index >= 0 && index < Count && !values_.empty());
    values_[static_cast<std::size_t>(index)].Set(name);
    // Told without the lock, so that a listener may read the names or remove itself.
    std::set<WaypointCategoryNamesListener_t*> listeners;
    {
        const glo::Lock_t lock{mutex_};
        listeners = listeners_;
    }
    // A listener removed during this loop is still in the copy, so it must stay alive until the
    // loop ends.
    for (WaypointCategoryNamesListener_t* listener : listeners)
        listener->CategoryNameChanged();
}

void WaypointCategoryNames_t::AddListener(WaypointCategoryNamesListener_t* listener)
{
    const glo::Lock_t lock{mutex_};
    // The set holds plain pointers and owns none of them. Adding a listener twice still gives it
    // one call per change.
    listeners_.insert(listener);
}

void WaypointCategoryNames_t::RemoveListener(WaypointCategoryNamesListener_t* listener)
{
    const glo::Lock_t lock{mutex_};
    // Removing a listener that was not added does nothing.
    listeners_.erase(listener);
}

} // namespace zgb
