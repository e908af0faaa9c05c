/*
 * Carries out what the results of a nearest search do beyond handing out stored values: showing
 * properties, giving a symbol picture and building a name. A request for properties goes from a
 * result to the one PropertiesDisplay_t and on to the registered provider, along with the map that
 * the result holds. Only a point result looks up a symbol, once, in its constructor; the other
 * kinds answer a request for a picture with a failed assertion. Callers therefore ask HasIcon and
 * HasProperties first.
 */
#include "map/NearestResult.h"

#include "glo/Assert.h"
#include "glo/fil/FileError.h"
#include "map/Strings.h"
#include "map/Symbols.h"

namespace map {

namespace {

// The default argument is evaluated where NoIcon is called, so the assertion names the GetIcon or
// GetIconRect that was misused and not this helper. Being noreturn, it lets those methods end
// without a return value.
[[noreturn]] void NoIcon(std::source_location where = std::source_location::current())
{
    glo::FailAssertion(where);
}

// Loaded from the resources at the first call and kept until the program ends, so later
// intersections cost no further lookup.
const std::wstring& AndText()
{
    static const std::wstring text = win::ResourceString_t{strings::And}.GetText();
    return text;
}

/// A provider that reads the map may find its medium gone: that shows nothing.
template <class Call>
auto Guarded(Call&& call) -> decltype(call())
{
    try {
        return call();
    } catch (const fil::MediaUnavailable_t&) {
        // A void call just ends here. Other calls give a value-initialised result, which is false
        // for the Has... queries. Exceptions of other types pass through to the caller.
        if constexpr (!std::is_void_v<decltype(call())>)
            return {};
    }
}

} // namespace

PropertiesDisplay_t& PropertiesDisplay_t::Instance()
{
    static PropertiesDisplay_t display;
    return display;
}

void PropertiesDisplay_t::ShowAddress(const std::wstring& name, const MDB_address_side_type& houseNumbers,
                                      const mpl::Map_t& map, const geo::Position_t& position) const
{
    if (provider_)
        Guarded([&] { provider_->ShowAddress(name, houseNumbers, map, position); });
}

void PropertiesDisplay_t::ShowPoint(const std::wstring& name, const mpl::Point_t& point, const mpl::Map_t& map) const
{
    if (provider_)
        Guarded([&] { provider_->ShowPoint(name, point, map); });
}

void PropertiesDisplay_t::ShowLine(const std::wstring& name, const mpl::Line_t& line, const mpl::Map_t& map,
                                   const geo::Position_t& position) const
{
    if (provider_)
        Guarded([&] { provider_->ShowLine(name, line, map, position); });
}

void PropertiesDisplay_t::ShowArea(const std::wstring& name, const mpl::Area_t& area, const mpl::Map_t& map,
                                   const geo::Position_t& position) const
{
    if (provider_)
        Guarded([&] { provider_->ShowArea(name, area, map, position); });
}

bool PropertiesDisplay_t::HasPointProperties(const mpl::Point_t& point, const mpl::Map_t& map) const
{
    // The null test comes first because the lambda dereferences provider_. No provider and a
    // medium that is gone both come out as false, so a caller cannot tell them apart.
    return provider_ && Guarded([&] { return provider_->HasPointProperties(point, map); });
}

bool PropertiesDisplay_t::HasLineProperties(const mpl::Line_t& line, const mpl::Map_t& map) const
{
    return provider_ && Guarded([&] { return provider_->HasLineProperties(line, map); });
}

bool PropertiesDisplay_t::HasAreaProperties(const mpl::Area_t& area, const mpl::Map_t& map) const
{
    return provider_ && Guarded([&] { return provider_->HasAreaProperties(area, map); });
}

// Address

MapAddressNearestResult_t::MapAddressNearestResult_t(const mpl::Map_t& map, const std::wstring& name,
                                                     const MDB_address_side_type& houseNumbers,
                                                     const geo::Position_t& position, const FeatureId_t& id)
    : map_(map), name_(name), houseNumbers_(houseNumbers), position_(position), id_(id)
{
}

// HasProperties of an address is true without asking the provider, so this can be reached with
// none registered; the display then does nothing.
void MapAddressNearestResult_t::ShowProperties() const
{
    PropertiesDisplay_t::Instance().ShowAddress(name_, houseNumbers_, map_, position_);
}

const gdi::DibSection_t& MapAddressNearestResult_t::GetIcon() const
{
    NoIcon();
}

IconRect_t MapAddressNearestResult_t::GetIconRect() const
{
    NoIcon();
}

// Point

MapPointNearestResult_t::MapPointNearestResult_t(const mpl::Map_t& map, const std::wstring& name,
                                                 const mpl::Point_t& point, const glo::Optional_t<double>& elevation,
                                                 const glo::Optional_t<double>& depth, const FeatureId_t& id)
    : map_(map), point_(point), name_(name), elevation_(elevation), depth_(depth), id_(id)
{
    const auto& images = ImageList_t::Instance();
    // The order matters: the picture is looked up by the symbol just found. Afterwards a symbol
    // other than 0 implies a picture, which is what HasIcon promises to callers of GetIcon and
    // GetIconRect.
    symbol_ = images.GetPointSymbol(map, point);
    image_ = images.GetImage(symbol_);
    // A symbol whose picture the list cannot give counts as none, so that asking for its picture cannot fail.
    if (!image_)
        symbol_ = 0;
}

void MapPointNearestResult_t::ShowProperties() const
{
    PropertiesDisplay_t::Instance().ShowPoint(name_, point_, map_);
}

bool MapPointNearestResult_t::HasProperties() const
{
    return PropertiesDisplay_t::Instance().HasPointProperties(point_, map_);
}

const gdi::DibSection_t& MapPointNearestResult_t::GetIcon() const
{
    glo::Assert(image_ != nullptr);
    return *image_;
}

IconRect_t MapPointNearestResult_t::GetIconRect() const
{
    glo::Assert(image_ != nullptr);
    // The rectangle covers the whole picture, so its corner is 0, 0: a picture of 16 by 20 pixels
    // gives {0, 0, 16, 20}.
    return {0, 0, image_->GetWidth(), image_->GetHeight()};
}

glo::Optional_t<geo::Position_t> MapPointNearestResult_t::GetPosition() const
{
    return geo::Position_t{point_.position.lat, point_.position.lon};
}

// Intersection

MapIntersectionNearestResult_t::MapIntersectionNearestResult_t(const std::vector<std::wstring>& roadNames,
                                                               const geo::Position_t& position, const FeatureId_t& id)
    : position_(position), id_(id)
{
    // The joining text goes before each name but the first. Names A, B and C give A, text, B,
    // text, C; a single name stays as it is, and an empty list leaves the name empty. No blanks
    // are added here, so the resource text must bring its own.
    for (std::size_t i = 0; i < roadNames.size(); ++i)
        name_ += (i == 0 ? std::wstring{} : AndText()) + roadNames[i];
}

void MapIntersectionNearestResult_t::ShowProperties() const
{
    // HasProperties is false for an intersection, so a caller that asks first does not get here.
    glo::FailAssertion();
}

const gdi::DibSection_t& MapIntersectionNearestResult_t::GetIcon() const
{
    NoIcon();
}

IconRect_t MapIntersectionNearestResult_t::GetIconRect() const
{
    NoIcon();
}

// Areas and lines

const gdi::DibSection_t& MapFeatureNearestResult_t::GetIcon() const
{
    NoIcon();
}

IconRect_t MapFeatureNearestResult_t::GetIconRect() const
{
    NoIcon();
}

void MapAreaNearestResult_t::ShowProperties() const
{
    PropertiesDisplay_t::Instance().ShowArea(name_, feature_, map_, position_);
}

bool MapAreaNearestResult_t::HasProperties() const
{
    // Asked anew at each call and not stored, so the answer follows whichever provider is
    // registered at that moment.
    return PropertiesDisplay_t::Instance().HasAreaProperties(feature_, map_);
}

void MapLineNearestResult_t::ShowProperties() const
{
    PropertiesDisplay_t::Instance().ShowLine(name_, feature_, map_, position_);
}

bool MapLineNearestResult_t::HasProperties() const
{
    return PropertiesDisplay_t::Instance().HasLineProperties(feature_, map_);
}

} // namespace map
