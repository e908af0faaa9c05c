// The map window's feature picking: the search at a point, the menus of candidates and of the chosen feature, the
// hover popups and the display of search results.

#include "mappane/Window.h"

#include "gdi/GdiPlusRenderer.h"
#include "glo/Exception.h"
#include "glo/win/DebugServer.h"
#include "map/DisplayFeatureSettings.h"
#include "map/DisplaySettings.h"
#include "map/FeatureCandidates.h"
#include "map/NearestResult.h"
#include "map/Symbols.h"
#include "map/Tables.h"
#include "mappane/PaneStrings.h"
#include "mappane/Tools.h"
#include "mpl/Convert.h"
#include "mpl/Errors.h"
#include "mpl/Layout.h"
#include "mpl/SearchParameters.h"
#include "mpl_access/MapsDatabase.h"
#include "tdb/Product.h"
#include "zgb_pc/WaypointImages.h"

#include <QContextMenuEvent>
#include <QCursor>
#include <QMenu>

#include <cmath>

namespace map {
namespace {

namespace strings = ko::mappane::strings;

/// Scale steps, counted from the widest, at which a picked point is shown: towns and larger, villages, smaller
/// places, anything else.
constexpr std::size_t LargePlaceStep = 15;
constexpr std::size_t PlaceStep = 17;
constexpr std::size_t SmallPlaceStep = 19;
constexpr std::size_t OtherPointStep = 23;
/// Waypoint symbols below this are picture indexes themselves.
constexpr std::uint32_t FirstCustomSymbol = 249;
constexpr std::size_t UnknownSymbolIcon = 18;

/// As a menu shows it: an ampersand stays one, and doubled quotes become one.
std::wstring MenuText(std::wstring text)
{
    for (std::size_t at = 0; (at = text.find(L"\"\"", at)) != std::wstring::npos; ++at)
        text.erase(at, 1);
    for (std::size_t at = 0; (at = text.find(L'&', at)) != std::wstring::npos; at += 2)
        text.insert(at, 1, L'&');
    return text;
}

QString ToQt(const std::wstring& text)
{
    return QString::fromStdWString(text);
}

std::size_t StepOfPointClass(int pointClass)
{
    if (pointClass >= 1 && pointClass <= 4)
        return LargePlaceStep;
    if (pointClass == 5 || pointClass == 6)
        return PlaceStep;
    if (pointClass >= 7 && pointClass <= 9)
        return SmallPlaceStep;
    return OtherPointStep;
}

} // namespace

mpl::Map_t* Window_t::OpenSearchMap(const mpl::MapData_t& data, std::uint8_t bits)
{
    const std::uint32_t product = selection_.GetProduct().GetProductId();
    if (product != searchProduct_) {
        searchMaps_.clear();
        searchProduct_ = product;
    }
    auto found = searchMaps_.find(data.mapId);
    if (found == searchMaps_.end()) {
        mpl::Map_t map{product, mpl::OpenMapsDatabase(product, data.name), data.name};
        found = searchMaps_.emplace(data.mapId, std::move(map)).first;
    }
    found->second.SelectLevelByBits(bits);
    return &found->second;
}

std::uint8_t Window_t::GetBaseMapBits()
{
    if (!selection_.HasProduct() || selection_.GetProduct().GetProductId() == 0)
        return 0;
    try {
        for (const auto& data : mpl::GetProductMaps(selection_.GetProduct().GetProductId()))
            if (data.isBaseMap)
                return OpenSearchMap(data, 0)->GetFinestLevelBits();
    } catch (const glo::Assert_t&) {
        throw;
    } catch (const glo::Exception_t& error) {
        win::DebugServer_t::Instance() << "map::Window_t: base map not opened: " << error.GetMessage() << "\n";
    }
    return 0;
}

glo::Optional_t<geo::Box_t> Window_t::GetProductBox()
{
    if (!selection_.HasProduct() || selection_.GetProduct().GetProductId() == 0)
        return {};
    const tdb::Product_t& product = selection_.GetProduct();
    try {
        for (const auto& data : mpl::GetProductMaps(product.GetProductId()))
            if (data.isBaseMap) {
                OpenSearchMap(data, 0);
                return product.GetBounds(mpl::ToBox(data.bounds));
            }
    } catch (const glo::Assert_t&) {
        throw;
    } catch (const glo::Exception_t& error) {
        win::DebugServer_t::Instance() << "map::Window_t: base map not opened: " << error.GetMessage() << "\n";
    }
    return {};
}

bool Window_t::ShowsDetailMaps()
{
    const std::uint8_t base = GetBaseMapBits();
    if (base == 0)
        return false;
    const std::uint8_t needed = ComputeResolutionBits(GetProjector());
    return !(base >= needed && needed < selection_.GetProduct().GetDetailThreshold());
}

glo::Optional_t<NearestSearch_t> Window_t::BuildSearchContext(const geo::Position_t& position, std::uint32_t radius)
{
    if (!selection_.HasProduct() || selection_.GetProduct().GetProductId() == 0)
        return {};
    const tdb::Product_t& product = selection_.GetProduct();
    const bool detail = ShowsDetailMaps();
    const std::uint8_t bits = ComputeResolutionBits(GetProjector());
    std::vector<NearestMap_t> maps;
    glo::Optional_t<mpl::MapData_t> base;
    const auto flagsOf = [&](bool isBase) {
        NearestMap_t entry;
        if (isBase && detail) {
            entry.searchAreas = product.KeepsBaseMapAreas();
            entry.searchLines = product.KeepsBaseMapLines();
            entry.searchPoints = product.KeepsBaseMapPoints();
        }
        return entry;
    };
    // The product's list of maps serves as the index of its maps: the detail maps whose bounds hold the position
    // are searched, in the list's order. The base map is taken once, after them, under the rule for adding it;
    // taken among them as well, it would be searched twice and every one of its candidates offered twice.
    for (const auto& data : mpl::GetProductMaps(product.GetProductId())) {
        if (data.isBaseMap) {
            base = data;
            continue;
        }
        if (!detail || !mpl::ToBox(data.bounds).Contains(position))
            continue;
        try {
            NearestMap_t entry = flagsOf(false);
            entry.map = *OpenSearchMap(data, bits);
            maps.push_back(std::move(entry));
        } catch (const mpl::MapException_t&) { // a tile that cannot be read is not searched
        }
    }
    if (base && (!detail || product.AlwaysSearchesBaseMap() || maps.empty())) {
        NearestMap_t entry = flagsOf(true);
        entry.map = *OpenSearchMap(*base, bits);
        maps.push_back(std::move(entry));
    }
    return NearestSearch_t{position, radius, std::move(maps), bits};
}

std::vector<NrstFeature_t> Window_t::FindFeaturesAt(const gdi::PointF& point, bool)
{
    // A hover search keeps what it found even when input came meanwhile: the event loop offers no test for queued
    // input, which waits behind this search and is handled right after it; a move away from the popups takes them
    // down, and the next rest looks again.
    const ProjectorIntf_t& projector = GetProjector();
    const geo::Position_t position = projector.ScreenToMap(point);
    const auto radius = static_cast<std::uint32_t>(projector.PixelsToMapDistance(PickTolerance));
    try {
        auto search = BuildSearchContext(position, radius);
        if (!search)
            return {};
        mpl::Criteria_t criteria = GetDisplayFeatureSettings().GetPointExclusions();
        const geo::Box_t box = geo::Box_t::FromCenter(position, radius, radius);
        if (label_.IsEmpty() || box.IsEmpty() || !box.Contains(label_.GetPosition()))
            criteria.Merge(MakeViewCriteria(projector));
        return FeatureCandidates_t{*search, criteria}.GetFeatures();
    } catch (const glo::Assert_t&) {
        throw;
    } catch (const glo::Exception_t& error) {
        // A missing medium or a damaged map: nothing can be told of the spot.
        win::DebugServer_t::Instance() << "map::Window_t: nothing found: " << error.GetMessage() << "\n";
        return {};
    }
}

std::wstring Window_t::DescribeCandidate(const NrstFeature_t& feature) const
{
    const auto typed = [&](std::uint32_t catalogKind) {
        const std::wstring description =
            mpl::MdbSearchParameters_t{}.GetTypeDescription(catalogKind, feature.type, feature.subtype);
        if (description.empty())
            return win::ResourceString_t{strings::MapFeatureCandidate}.Format(feature.name);
        return win::ResourceString_t{strings::DescribedCandidate}.Format({description, feature.name});
    };
    switch (feature.kind) {
    case FeatureKind_t::Point:
        // The candidates come as one list, so a tide station is told by its type rather than by the list it came
        // in; the list of tide stations holds points of that type alone.
        if (feature.type == TideStationType)
            return win::ResourceString_t{strings::TideStationCandidate}.Format(feature.name);
        return typed(mpl::layout::CatalogPoints);
    case FeatureKind_t::Intersection:
        return win::ResourceString_t{strings::IntersectionCandidate}.Format(feature.name);
    case FeatureKind_t::Address:
        return win::ResourceString_t{strings::AddressCandidate}.Format(feature.name);
    case FeatureKind_t::Line:
        return win::ResourceString_t{strings::MapFeatureCandidate}.Format(feature.name);
    case FeatureKind_t::Area:
        return typed(mpl::layout::CatalogAreas);
    case FeatureKind_t::None:
        break;
    }
    return feature.name;
}

bool Window_t::SelectFeatureAt(const gdi::PointF& point)
{
    const std::vector<NrstFeature_t> candidates = FindFeaturesAt(point);
    if (candidates.empty())
        return true;
    std::size_t chosen = 0;
    if (candidates.size() > 1) {
        QMenu menu{this};
        menu.setObjectName("featureCandidates");
        for (std::size_t i = 0; i < candidates.size(); ++i) {
            QAction* item = menu.addAction(ToQt(MenuText(DescribeCandidate(candidates[i]))));
            item->setData(static_cast<int>(i + 1));
        }
        const int result = TrackMenu(menu, point);
        if (result == 0)
            return false;
        chosen = static_cast<std::size_t>(result - 1);
    }
    const NrstFeature_t& feature = candidates.at(chosen);
    switch (feature.kind) {
    case FeatureKind_t::Area:
        // Outlined and named where the user clicked; the view stays, so that the menu opens where it was asked for.
        label_.Set(*this, feature.name, GetProjector().ScreenToMap(point), false);
        SetFoundFeature(feature);
        break;
    case FeatureKind_t::Point:
        ShowMapPointResult(feature);
        break;
    default:
        if (feature.mapPoint)
            ShowTextResult(feature.name, *feature.mapPoint);
        break;
    }
    SetPickedFeature(feature);
    return true;
}

int Window_t::TrackMenu(QMenu& menu, const gdi::PointF& point)
{
    const QAction* chosen = menu.exec(mapToGlobal(QPoint{static_cast<int>(point.x), static_cast<int>(point.y)}));
    return chosen ? chosen->data().toInt() : 0;
}

void Window_t::OnRightButtonUp(unsigned flags, const gdi::PointF& point)
{
    ShowFeatureMenu(flags, point);
}

void Window_t::ShowFeatureMenu(unsigned flags, const gdi::PointF& point)
{
    dragging_ = false;
    if (!tool_)
        return;
    if (!GetMapRect().Contains(point) || tool_->IsLeftButtonDown()) {
        tool_->CancelRightButton();
        return;
    }
    SetPickedFeature({});
    // The picked feature and the pointer's place are the menu's only while it is open.
    struct Restore_t {
        Window_t& window;
        NrstFeature_t picked;
        glo::Optional_t<gdi::PointF> pointer;
        ~Restore_t()
        {
            try {
                window.picked_ = std::move(picked);
                window.forcedPointer_ = pointer;
                window.update();
            } catch (...) { // restoring a value does not fail in a way worth telling
            }
        }
    } restore{*this, picked_, forcedPointer_};
    forcedPointer_ = point;

    if (!SelectFeatureAt(point)) {
        tool_->CancelRightButton();
        ClearResult();
        update();
        return;
    }
    QMenu menu{this};
    menu.setObjectName("featureMenu");
    AddFeatureMenuItems(menu, point);
    // A menu without items is not shown: it would open as an empty frame that waits for a click, where nothing can
    // be chosen from it anyway.
    const int command = menu.isEmpty() ? 0 : TrackMenu(menu, point);
    if (ExecuteFeatureCommand(flags, point, command))
        ClearResult();
    update();
}

void Window_t::contextMenuEvent(QContextMenuEvent* event)
{
    // The menu key, where the mouse has not given a right release already.
    if (event->reason() == QContextMenuEvent::Mouse)
        return;
    const QPoint cursor = mapFromGlobal(QCursor::pos());
    const gdi::PointF point =
        GetMapRect().Contains(gdi::PointF{static_cast<float>(cursor.x()), static_cast<float>(cursor.y())})
            ? gdi::PointF{static_cast<float>(cursor.x()), static_cast<float>(cursor.y())}
            : GetProjector().GetScreenCentre();
    ShowFeatureMenu(0, point);
}

glo::Optional_t<std::wstring> Window_t::GetShowOnMapMenuText() const
{
    if (picked_.kind != FeatureKind_t::Point || !picked_.mapPoint)
        return {};
    return win::ResourceString_t{strings::ShowOnMap}.GetText();
}

glo::Optional_t<std::wstring> Window_t::GetPropertiesMenuText() const
{
    const PropertiesDisplay_t& properties = PropertiesDisplay_t::Instance();
    if (!properties.GetProvider() || !picked_.map)
        return {};
    bool has = false;
    if (picked_.kind == FeatureKind_t::Point && picked_.point)
        has = properties.HasPointProperties(*picked_.point, *picked_.map);
    else if (picked_.kind == FeatureKind_t::Line && picked_.record)
        has = properties.HasLineProperties(*picked_.record, *picked_.map);
    else if (picked_.kind == FeatureKind_t::Area && picked_.record)
        has = properties.HasAreaProperties(*picked_.record, *picked_.map);
    else if (picked_.kind == FeatureKind_t::Address)
        has = picked_.extent.IsPresent() && picked_.houseNumbers.IsPresent();
    if (!has)
        return {};
    return win::ResourceString_t{strings::FeatureProperties}.GetText();
}

void Window_t::AddFeatureMenuItems(QMenu& menu, const gdi::PointF&)
{
    // Each item tells on the status line what it does, as the program's other commands do.
    const auto add = [&](const std::wstring& text, int command, const win::String_t& prompt) {
        QAction* action = menu.addAction(ToQt(text));
        action->setData(command);
        action->setStatusTip(ToQt(win::ResourceString_t{prompt}.GetText()).section('\n', 0, 0));
        if (tool_)
            tool_->OnUpdateCommandUI(*action);
    };
    const auto showOnMap = GetShowOnMapMenuText();
    const auto properties = GetPropertiesMenuText();
    if (!menu.isEmpty() && (showOnMap || properties))
        menu.addSeparator();
    if (showOnMap)
        add(*showOnMap, ShowOnMapCommand, strings::ShowOnMapPrompt);
    // A tide station is offered its prediction whether or not a provider of feature properties is registered;
    // without one the command does nothing.
    if (picked_.kind == FeatureKind_t::Point && picked_.type == TideStationType)
        add(win::ResourceString_t{strings::PredictTides}.GetText(), PredictTidesCommand, strings::PredictTidesPrompt);
    else if (properties)
        add(*properties, PropertiesCommand, strings::PropertiesPrompt);
}

bool Window_t::ExecuteFeatureCommand(unsigned, const gdi::PointF&, int command)
{
    switch (command) {
    case ShowOnMapCommand:
        if (tool_)
            tool_->CancelRightButton();
        ShowPickedFeature();
        break;
    case PropertiesCommand:
    case PredictTidesCommand: {
        const PropertiesDisplay_t& properties = PropertiesDisplay_t::Instance();
        if (!picked_.map)
            break;
        switch (picked_.kind) {
        case FeatureKind_t::Point:
            if (picked_.point)
                properties.ShowPoint(picked_.name, *picked_.point, *picked_.map);
            break;
        case FeatureKind_t::Address:
            if (picked_.extent && picked_.houseNumbers && picked_.mapPoint)
                properties.ShowAddress(picked_.name, *picked_.houseNumbers, *picked_.map, *picked_.mapPoint);
            break;
        case FeatureKind_t::Line:
            if (picked_.record)
                properties.ShowLine(picked_.name, *picked_.record, *picked_.map,
                                    picked_.mapPoint ? *picked_.mapPoint : geo::Position_t{});
            break;
        case FeatureKind_t::Area:
            if (picked_.record)
                properties.ShowArea(picked_.name, *picked_.record, *picked_.map,
                                    picked_.mapPoint ? *picked_.mapPoint : geo::Position_t{});
            break;
        default:
            glo::Assert(false);
        }
        break;
    }
    default:
        if (tool_)
            tool_->CancelRightButton();
        break;
    }
    return true;
}

void Window_t::ShowPickedFeature()
{
    glo::Assert(picked_.mapPoint.IsPresent());
    const NrstFeature_t feature = picked_;
    GetScale().SetCentre(*feature.mapPoint);
    // The point is shown at the step of its kind of place, from a wider view and from a closer one alike.
    // A zoom table of the user's with fewer steps shows it at its closest, where the step would be refused.
    const int pointClass = PointClassTable_t::Instance().GetClass(feature.type, feature.subtype);
    GetScale().SetScaleIndex(std::min(StepOfPointClass(pointClass), GetScale().GetTable().size() - 1));
}

void Window_t::SetPickedFeature(const NrstFeature_t& feature)
{
    picked_ = feature;
    if (display_)
        display_->GetCanvas().Invalidate(Plane_t::Overlay);
    update();
}

void Window_t::SetFoundFeature(const NrstFeature_t& feature)
{
    found_ = feature;
    if (display_)
        display_->GetCanvas().Invalidate(Plane_t::Overlay);
    update();
}

void Window_t::RepaintRect(const gdi::RectF& rect)
{
    update(QRect{static_cast<int>(rect.x), static_cast<int>(rect.y), static_cast<int>(std::ceil(rect.width)),
                 static_cast<int>(std::ceil(rect.height))});
}

void Window_t::DropPopups()
{
    if (!popups_.IsEmpty() || popups_.GetAnchor())
        popups_.Hide(*this);
}

void Window_t::OnHover()
{
    if (!attached_ || dragging_ || !display_ || (tool_ && !tool_->AllowsHoverPopups()))
        return;
    if (!pointer_ || !GetMapRect().Contains(*pointer_))
        return;
    const gdi::PointF point = *pointer_;
    try {
        const std::vector<NrstFeature_t> features = FindFeaturesAt(point, true);
        if (features.empty())
            return;
        if (!popups_.Update(point, features, *this))
            return;
        if (tool_ && popups_.GetAnchor()) {
            const unsigned flags =
                (tool_->IsLeftButtonDown() ? LeftButton : 0U) | (tool_->IsRightButtonDown() ? RightButton : 0U);
            tool_->OnMouseMove(flags, *popups_.GetAnchor());
            // A tool holding its button, as the hand does, may have moved the view, which takes the popups away.
            if (!popups_.GetAnchor())
                return;
        }
        popups_.Show(features, *this);
        // The event loop offers no test for queued input, so the hook follows every search that showed popups.
        OnHoverIdle();
    } catch (const glo::OutOfRange_t&) {
    }
}

void Window_t::ShowIconResult(const std::wstring& text, const geo::Position_t& position, std::uint32_t symbol)
{
    const zgb::WaypointImages_t& images = zgb::WaypointImages_t::Instance();
    std::size_t index = symbol;
    if (symbol >= FirstCustomSymbol) {
        index = images.GetImageIndex(static_cast<zgb::Symbol_t>(symbol));
        if (index >= images.GetCount())
            index = UnknownSymbolIcon;
    }
    label_.SetWithIcon(*this, text, position, images, static_cast<int>(index), false);
    SetFoundFeature(found_);
}

void Window_t::ShowAreaResult(const NrstFeature_t& area, const geo::Box_t& box)
{
    // A result without a box moves nothing and is named nowhere, where its edges would raise a range error; it is
    // still the found feature.
    if (!box.IsEmpty()) {
        GetScale().ShowBox(box);
        // The middle of the box, also for one across the 180th meridian, where the half-sum of its edges would lie
        // on the far side of the world. It is taken from the south-west corner by half the span, rounded down, so
        // that it may lie a semicircle (about a centimetre) from the half-sum of the edges in whole semicircles.
        label_.Set(*this, area.name, box.GetCenter(), false);
    }
    NrstFeature_t found = area;
    found.kind = FeatureKind_t::Area;
    SetFoundFeature(found);
}

void Window_t::ShowMapPointResult(const NrstFeature_t& point)
{
    // A point without a position has nowhere to be shown. Its icon is the symbol that the map draws for it, given to
    // the feature when it was found (none for symbol 0), so it is shown here rather than through the default table.
    if (!point.mapPoint)
        return;
    if (point.imageList && point.imageIndex >= 0)
        label_.SetWithIcon(*this, point.name, *point.mapPoint, *point.imageList, point.imageIndex, false);
    else
        label_.Set(*this, point.name, *point.mapPoint, false);
    SetFoundFeature(found_);
}

void Window_t::ShowPointResult(const std::wstring& text, const geo::Position_t& position, int icon)
{
    if (icon == 0) {
        ShowTextResult(text, position);
        return;
    }
    label_.SetWithIcon(*this, text, position, ImageList_t::Instance().GetSymbolList(), icon, false);
    SetFoundFeature(found_);
}

void Window_t::ShowBoxResult(const std::wstring& text, const geo::Box_t& box)
{
    // An empty box has no centre to name; its edges would raise a range error.
    if (box.IsEmpty())
        return;
    GetScale().ShowBox(box);
    ShowTextResult(text, box.GetCenter());
}

void Window_t::ShowTextResult(const std::wstring& text, const geo::Position_t& position)
{
    label_.Set(*this, text, position, false);
    SetFoundFeature(found_);
}

void Window_t::ClearResult()
{
    found_ = {};
    label_.Clear();
    if (display_)
        display_->GetCanvas().Invalidate(Plane_t::Overlay);
    update();
}

} // namespace map
