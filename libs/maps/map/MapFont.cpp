#include "map/MapFont.h"

#include "glo/Assert.h"
#include "glo/win/RegValue.h"

namespace map {

namespace {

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
    auto& stored = StoredFont();
    return stored.Get();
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
