#include "map/MapFont.h"

#include "glo/Assert.h"
#include "glo/win/RegValue.h"

#include <algorithm>

namespace map {

namespace {

/// Pixels beyond which a label font would cover the map rather than name what is on it.
constexpr std::int32_t GreatestSize = 256;
/// Tenths of a degree in a full turn, the unit of a font's slant.
constexpr std::int32_t FullTurn = 3600;
constexpr std::int32_t HeaviestWeight = 1000;

/// Whether a stored font is one that could have been chosen; a settings file may hold anything of the right size.
bool IsPlausible(const gdi::LogFont_t& font)
{
    const auto within = [](std::int32_t value, std::int32_t bound) { return value >= -bound && value <= bound; };
    return font.height != 0 && within(font.height, GreatestSize) && font.width >= 0 && font.width <= GreatestSize &&
           within(font.escapement, FullTurn) && within(font.orientation, FullTurn) && font.weight >= 0 &&
           font.weight <= HeaviestWeight && std::ranges::find(font.faceName, u'\0') != font.faceName.end();
}

win::RegValue_t<gdi::LogFont_t>& StoredFont()
{
    static win::RegValue_t<gdi::LogFont_t> value{win::ApplicationSettingsKey(), L"MapFont", MapFont_t::GetDefault()};
    return value;
}

} // namespace

MapFont_t& MapFont_t::Instance()
{
    static MapFont_t font;
    return font;
}

gdi::LogFont_t MapFont_t::GetDefault()
{
    gdi::LogFont_t font;
    font.height = -13;
    font.SetFaceName(L"Sans Serif");
    return font;
}

gdi::LogFont_t MapFont_t::Get() const
{
    const glo::Lock_t lock{mutex_};
    const gdi::LogFont_t stored = StoredFont().Get();
    return IsPlausible(stored) ? stored : GetDefault();
}

void MapFont_t::Set(const gdi::LogFont_t& font)
{
    std::set<FontListener_t*> listeners;
    {
        const glo::Lock_t lock{mutex_};
        auto& stored = StoredFont();
        if (stored.IsPresent() && stored.Get() == font)
            return;
        stored.Set(font);
        listeners = listeners_;
    }
    for (auto* listener : listeners)
        listener->OnFontChanged();
}

void MapFont_t::AddListener(FontListener_t* listener)
{
    glo::Assert(listener != nullptr);
    const glo::Lock_t lock{mutex_};
    listeners_.insert(listener);
}

void MapFont_t::RemoveListener(FontListener_t* listener)
{
    const glo::Lock_t lock{mutex_};
    listeners_.erase(listener);
}

} // namespace map
