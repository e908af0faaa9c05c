/*
 * Binds XML elements of GPX files to typed roots and converts some of their values to and from
 * text. Parsing draws on two tables, each built at its first use and shared from then on: the
 * schema registry serves validation, and the factory registry, carried by a stream without text,
 * goes to the root's creation. An extension element whose type cannot be built is kept as an
 * unknown wildcard. The converters turn decimals, hex bytes and display modes into text and back.
 */
#include "gpxex/Elements.h"

#include "glo/NumberText.h"
#include "gpxex/impl/Factories.h"
#include "xml/Binding.h"
#include "xml/Exception.h"
#include "xml/UnknownWildcard.h"

// Each extension root is paired here with the namespace under which `GetFactories` registers it;
// the two places have to change together.
template class xml::Root_t<gpx10::Gpx_t, gpxex::Gpx10Namespace>;
template class xml::Root_t<gpx11::Gpx_t, gpxex::Gpx11Namespace>;
template class xml::Root_t<gpxx::WaypointExtensionV2_t, gpxex::GpxExtensionsV2Namespace>;
template class xml::Root_t<gpxx::WaypointExtensionV3_t, gpxex::GpxExtensionsV3Namespace>;
template class xml::Root_t<gpxx::WaypointExtensionV1_t, gpxex::WaypointExtensionV1Namespace>;
template class xml::Root_t<gpxx::RouteExtensionV2_t, gpxex::GpxExtensionsV2Namespace>;
template class xml::Root_t<gpxx::RouteExtensionV3_t, gpxex::GpxExtensionsV3Namespace>;
template class xml::Root_t<gpxx::RoutePointExtension_t, gpxex::GpxExtensionsV3Namespace>;
template class xml::Root_t<gpxx::TrackExtension_t, gpxex::GpxExtensionsV3Namespace>;
template class xml::Root_t<gpxx::TrackPointExtensionV2_t, gpxex::GpxExtensionsV2Namespace>;
template class xml::Root_t<gpxx::TrackPointExtensionV3_t, gpxex::GpxExtensionsV3Namespace>;
template class xml::Root_t<gpxx::FitnessTrackPointExtension_t, gpxex::TrackPointExtensionV1Namespace>;
template class xml::Root_t<groundspeak::Cache_t, gpxex::GeocacheNamespace>;

namespace gpxex {
namespace {

constexpr int DecimalDigits = 15;

template <class T>
xml::WildcardPtr_t CreateOrPass(xml::DomElement_t element, const xml::IStream_t& stream)
{
    // A `std::exception` from one extension ends here, so the rest of the document can still be
    // built around the wrapped element.
    try {
        return T::Create(element, stream);
    } catch (const std::exception&) {
        return xml::MakeWildcard(xml::UnknownWildcard_t{element});
    }
}

template <class... Roots>
xml::FactoryRegistry_t::Roots_t RootsOf()
{
    // The pack expands to one entry per type, its root name beside its own instantiation of
    // `CreateOrPass`.
    return {{std::wstring{Roots::RootName}, &CreateOrPass<Roots>}...};
}

int HexDigit(wchar_t c)
{
    if (c >= L'0' && c <= L'9')
        return c - L'0';
    if (c >= L'a' && c <= L'f')
        return c - L'a' + 10;
    if (c >= L'A' && c <= L'F')
        return c - L'A' + 10;
    // Other characters count as zero, so "G1" gives the byte 0x01.
    return 0;
}

} // namespace

std::wstring DecimalConverter_t::ToString(double value)
{
    std::wstring text = glo::ToFixedWString(value, DecimalDigits);
    // Zeros are cut only behind a decimal point, which keeps a text like "100" whole: 47.5 comes
    // as "47.500000000000000" and leaves as "47.5", while 12 is first cut to "12." and then loses
    // the point.
    if (text.find(L'.') != std::wstring::npos) {
        text.erase(text.find_last_not_of(L'0') + 1);
        if (text.ends_with(L'.'))
            text.pop_back();
    }
    // Negative zero, or a negative value too small for the digits kept, has been trimmed to "-0"
    // by now.
    if (text == L"-0")
        text = L"0";
    return text;
}

double DecimalConverter_t::FromString(std::wstring_view text)
{
    return xml::decimalConverter_t::FromString(text);
}

std::wstring HexConverter_t::ToString(const glo::Bytes_t& value)
{
    static constexpr wchar_t Digits[] = L"0123456789ABCDEF";
    std::wstring text;
    for (const std::uint8_t byte : value) {
        text += Digits[byte >> 4];
        text += Digits[byte & 0xF];
    }
    return text;
}

glo::Bytes_t HexConverter_t::FromString(std::wstring_view text)
{
    glo::Bytes_t bytes;
    // Comparing `i + 1` avoids an underflow on empty text and drops an unpaired last digit: "1AF"
    // gives the single byte 0x1A.
    for (std::size_t i = 0; i + 1 < text.size(); i += 2)
        bytes.push_back(static_cast<std::uint8_t>(HexDigit(text[i]) << 4 | HexDigit(text[i + 1])));
    return bytes;
}

std::wstring DisplayModeConverter_t::ToString(std::int32_t mode)
{
    switch (mode) {
    case 0:
        return L"SymbolOnly";
    case 2:
        return L"SymbolAndDescription";
    // Mode 1 and every number without a name of its own are written alike; reading is strict and
    // raises on an unknown name.
    default:
        return L"SymbolAndName";
    }
}

std::int32_t DisplayModeConverter_t::FromString(std::wstring_view text)
{
    if (text == L"SymbolOnly")
        return 0;
    if (text == L"SymbolAndName")
        return 1;
    if (text == L"SymbolAndDescription")
        return 2;
    throw xml::ParseException_t{L"Error: unknown display mode " + std::wstring{text}};
}

const std::map<std::wstring, win::Resource_t, std::less<>>& GetSchemaRegistry()
{
    // `std::less<>` allows lookup by string view. `Document_t::Load` uses the result of its lookup
    // unchecked, so both GPX namespaces must stay in this map.
    static const std::map<std::wstring, win::Resource_t, std::less<>> schemas{
        {std::wstring{Gpx10Namespace}, Gpx10Schema},
        {std::wstring{Gpx11Namespace}, Gpx11Schema},
        {std::wstring{GpxExtensionsV2Namespace}, GpxExtensionsV2Schema},
        {std::wstring{GpxExtensionsV3Namespace}, GpxExtensionsV3Schema},
        {std::wstring{TrackPointExtensionV1Namespace}, TrackPointExtensionV1Schema},
        {std::wstring{WaypointExtensionV1Namespace}, WaypointExtensionV1Schema},
    };
    return schemas;
}

const xml::IStream_t& GetFactories()
{
    static const xml::IStringStream_t factories{
        {}, [] {
            using namespace gpxx;
            xml::FactoryRegistry_t registry;
            // The GPX roots need no factory entry, since `BuildRoot` names their type itself.
            registry.Set(Gpx10Namespace, Gpx10Schema, {});
            registry.Set(Gpx11Namespace, Gpx11Schema, {});
            registry.Set(GpxExtensionsV2Namespace, GpxExtensionsV2Schema,
                         RootsOf<WaypointExtensionV2_t, RouteExtensionV2_t, TrackPointExtensionV2_t>());
            registry.Set(GpxExtensionsV3Namespace, GpxExtensionsV3Schema,
                         RootsOf<WaypointExtensionV3_t, RouteExtensionV3_t, RoutePointExtension_t, TrackExtension_t,
                                 TrackPointExtensionV3_t>());
            registry.Set(WaypointExtensionV1Namespace, WaypointExtensionV1Schema, RootsOf<WaypointExtensionV1_t>());
            registry.Set(TrackPointExtensionV1Namespace, TrackPointExtensionV1Schema,
                         RootsOf<FitnessTrackPointExtension_t>());
            registry.Set(GeocacheNamespace, GeocacheSchema, RootsOf<groundspeak::Cache_t>());
            return registry;
        }()};
    return factories;
}

} // namespace gpxex
