/*
 * Maps KML elements to plain structs whose Members functions pair XML child names with fields, one
 * template serving whichever binder is passed in. GroundOverlay_t, Document_t and NetworkLink_t
 * also derive from xml::Root_t and name their root element, while Link_t and LatLonBox_t appear
 * here only as children. Apart from a document's list of overlays the fields are optional, so code
 * that uses them has to check for presence.
 */
#pragma once

#include "xml/Element.h"

#include <string>

// The element classes of KML 2.2 that ground overlays are read and written with.
namespace kml22 {

// XML compares namespaces as whole strings, so this one doesn't match the 2.1 namespace that
// kml::Document_t writes.
inline constexpr std::wstring_view Namespace = L"http://www.opengis.net/kml/2.2";
inline constexpr std::wstring_view SchemaLocation = L"http://schemas.opengis.net/kml/2.2.0/ogckml22.xsd";

struct Link_t {
    glo::Optional_t<std::wstring> href;
    glo::Optional_t<std::wstring> refreshMode;
    glo::Optional_t<double> viewRefreshTime;
    glo::Optional_t<double> viewBoundScale;
    glo::Optional_t<std::wstring> viewFormat;
    glo::Optional_t<std::wstring> httpQuery;

    // The children stand in the order that the KML schema gives them; a new one belongs at its
    // schema position.
    void Members(auto& bind)
    {
        bind.Child("href", href);
        bind.Child("refreshMode", refreshMode);
        bind.Child("viewRefreshTime", viewRefreshTime);
        bind.Child("viewBoundScale", viewBoundScale);
        bind.Child("viewFormat", viewFormat);
        bind.Child("httpQuery", httpQuery);
    }
};

// KML states these in decimal degrees, not in the semicircles of kml::Placemark_t.
struct LatLonBox_t {
    glo::Optional_t<double> north;
    glo::Optional_t<double> south;
    glo::Optional_t<double> east;
    glo::Optional_t<double> west;
    glo::Optional_t<double> rotation;

    void Members(auto& bind)
    {
        bind.Child("north", north);
        bind.Child("south", south);
        bind.Child("east", east);
        bind.Child("west", west);
        bind.Child("rotation", rotation);
    }
};

struct GroundOverlay_t : xml::Root_t<GroundOverlay_t, Namespace> {
    static constexpr std::wstring_view RootName = L"GroundOverlay";

    glo::Optional_t<std::wstring> name;
    glo::Optional_t<bool> visibility;
    glo::Optional_t<bool> open;
    glo::Optional_t<std::wstring> address;
    glo::Optional_t<std::wstring> phoneNumber;
    /// Either spelling is read; "Snippet" is written.
    glo::Optional_t<std::wstring> snippet;
    glo::Optional_t<std::wstring> oldSnippet;
    glo::Optional_t<std::wstring> description;
    glo::Optional_t<std::wstring> styleUrl;
    glo::Optional_t<std::int32_t> drawOrder;
    glo::Optional_t<Link_t> icon;
    glo::Optional_t<double> altitude;
    glo::Optional_t<std::wstring> altitudeMode;
    glo::Optional_t<LatLonBox_t> latLonBox;

    void Members(auto& bind)
    {
        bind.Child("name", name);
        bind.Child("visibility", visibility);
        bind.Child("open", open);
        bind.Child("address", address);
        bind.Child("phoneNumber", phoneNumber);
        // XML names are case-sensitive, so the two spellings are different elements and each needs
        // its own field.
        bind.Child("snippet", oldSnippet);
        bind.Child("Snippet", snippet);
        bind.Child("description", description);
        bind.Child("styleUrl", styleUrl);
        bind.Child("drawOrder", drawOrder);
        bind.Child("Icon", icon);
        bind.Child("altitude", altitude);
        bind.Child("altitudeMode", altitudeMode);
        bind.Child("LatLonBox", latLonBox);
    }
};

// Unrelated to the stream writer kml::Document_t. Only overlays directly below the document are
// bound, not those inside folders.
struct Document_t : xml::Root_t<Document_t, Namespace> {
    static constexpr std::wstring_view RootName = L"Document";

    glo::Optional_t<std::wstring> name;
    xml::Vector_t<GroundOverlay_t> groundOverlay;

    void Members(auto& bind)
    {
        bind.Child("name", name);
        bind.Child("GroundOverlay", groundOverlay);
    }
};

struct NetworkLink_t : xml::Root_t<NetworkLink_t, Namespace> {
    static constexpr std::wstring_view RootName = L"NetworkLink";

    // Both elements have the same content and so share a type; a link may arrive in either field.
    glo::Optional_t<Link_t> url;
    glo::Optional_t<Link_t> link;

    void Members(auto& bind)
    {
        bind.Child("Url", url);
        bind.Child("Link", link);
    }
};

} // namespace kml22
