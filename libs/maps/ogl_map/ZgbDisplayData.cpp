/*
 * Holds the normal and selected sets of a view's items and keeps the highlight in step with the
 * source. A highlight becomes either a marker at a single point or a section line on the track or
 * route concerned. Sections live inside the item objects, so replacing a set means working out
 * both highlights again. Each highlight update clears the old state first and ends by refreshing
 * the two point markers.
 */
#include "ogl_map/ZgbDisplayData.h"

#include "glo/Assert.h"
#include "ogl/View.h"
#include "ogl_map/Markers.h"
#include "ogl_map/Positions.h"
#include "zgb/Database.h"

#include <algorithm>

namespace ogl {
namespace {

// A single point of the view's items is marked at full detail of its line.
constexpr double FullDetail = 0;

// Compares the key of each pointed-to item in turn and returns a plain pointer, null when none
// matches. The set keeps ownership, so the pointer must not be used after the item leaves it.
template <class Set, class Key>
typename Set::value_type::element_type* FindIn(const Set& set, const Key& key)
{
    const auto found = std::ranges::find_if(set, [&](const auto& item) { return item->GetKey() == key; });
    return found == set.end() ? nullptr : found->Get();
}

template <class Iterator>
bool IsSinglePoint(Iterator begin, const Iterator& end)
{
    // An empty range is ruled out first, since an end iterator must not be advanced. One point
    // gives true; none, or two and more, give false.
    if (begin == end)
        return false;
    ++begin;
    return begin == end;
}

} // namespace

// The markers are built from the member scale_, as the parameter has already been moved from.
// Members are initialised in order of declaration, so scale_ must be declared before both markers
// and must not be null; mesh_ may be null.
ZgbDisplayData_t::ZgbDisplayData_t(const ZgbDisplaySourceIntf_t& source, glo::SmartPtr_t<const Scale_t> scale,
                                   glo::SmartPtr_t<const MapMesh_t> mesh)
    : source_(source),
      scale_(std::move(scale)),
      mesh_(std::move(mesh)),
      routePointMarker_(scale_->GetScaleValue(), *scale_, GetMarkerImage(), Billboard_t::Anchor_t::BottomMiddle, true,
                        true, {}, {}),
      trackPointMarker_(scale_->GetScaleValue(), *scale_, GetMarkerImage(), Billboard_t::Anchor_t::BottomMiddle, true,
                        true, {}, {})
{
}

void ZgbDisplayData_t::Replace(ZgbSets_t& held, ZgbSets_t& sets)
{
    // Clearing before the swaps keeps the old items from being handed back to the caller, whose
    // sets are emptied into the held ones.
    held.Clear();
    held.waypoints.swap(sets.waypoints);
    held.tracks.swap(sets.tracks);
    held.routes.swap(sets.routes);
    held.namedAreas.swap(sets.namedAreas);
}

void ZgbDisplayData_t::ReplaceNormal(ZgbSets_t& sets)
{
    Replace(normal_, sets);
    // The new objects carry no section for the current highlight yet, and an item added just for
    // the highlight went with the old set.
    UpdateTrackHighlight();
    UpdateRouteHighlight();
    OnChanged();
}

void ZgbDisplayData_t::ReplaceSelected(ZgbSets_t& sets)
{
    Replace(selected_, sets);
    UpdateTrackHighlight();
    UpdateRouteHighlight();
}

Track_t* ZgbDisplayData_t::FindTrack(const zgb::TrackId_t& key) const
{
    // The selected set is searched first, so its object wins if a key is in both.
    Track_t* track = FindIn(selected_.tracks, key);
    return track ? track : FindIn(normal_.tracks, key);
}

Route_t* ZgbDisplayData_t::FindRoute(const zgb::RouteId_t& key) const
{
    Route_t* route = FindIn(selected_.routes, key);
    return route ? route : FindIn(normal_.routes, key);
}

void ZgbDisplayData_t::UpdateTrackHighlight()
{
    for (ZgbSets_t* sets : {&selected_, &normal_}) {
        for (const auto& track : sets->tracks)
            track->ClearSection();
    }
    trackPoint_.Reset();
    if (source_.HasTrackHighlight()) {
        const auto begin = source_.GetTrackRangeBegin();
        const auto end = source_.GetTrackRangeEnd();
        const auto startDistance = source_.GetTrackStartDistance();
        // A lone point with a start distance still takes the section branch, as the distance marks
        // a place along the line rather than the point itself. An empty range goes there too.
        if (IsSinglePoint(begin, end) && !startDistance) {
            trackPoint_ = begin->GetPosition();
        } else {
            const zgb::TrackId_t& key = source_.GetHighlightedTrack();
            const auto stored = source_.GetStore().FindTrack(key);
            glo::Assert(stored != source_.GetStore().GetTracks().end());
            Track_t* track = FindTrack(key);
            // Without a terrain there is nothing to lay a section on.
            if (mesh_) {
                // The highlighted track may be in neither set. It is then made and built here and
                // put into the set matching its selection, so that it is drawn whole and later
                // updates find it.
                if (!track) {
                    const bool selected = source_.IsTrackSelected(key);
                    auto made = glo::MakeAuto<Track_t>(key, LineDisplayData_t(stored->second, selected, FullDetail),
                                                       scale_->GetProjector().pixelSize);
                    made->Build(*scale_, *mesh_);
                    // Taken before the move below, which hands the object over to the set; the
                    // object itself stays where it is.
                    track = made.Get();
                    (selected ? selected_ : normal_).tracks.insert(std::move(made));
                }
                track->BuildSectionFromTrack(*mesh_, *scale_, begin, end, startDistance, source_.GetTrackEndDistance());
            }
        }
    }
    UpdateMarkers();
}

void ZgbDisplayData_t::UpdateRouteHighlight()
{
    for (ZgbSets_t* sets : {&selected_, &normal_}) {
        for (const auto& route : sets->routes)
            route->ClearSection();
    }
    routePoint_.Reset();
    if (source_.HasRouteHighlight()) {
        zgb::Database_t& store = source_.GetStore();
        // Positions of route points are looked up through this resolver, both for the single point
        // and for the section, so it is made before the branch.
        const zgb::DatabaseWaypointPosition_t resolver(store);
        const auto begin = source_.GetRouteRangeBegin();
        const auto end = source_.GetRouteRangeEnd();
        const auto startDistance = source_.GetRouteStartDistance();
        if (IsSinglePoint(begin, end) && !startDistance) {
            routePoint_ = begin->GetPosition(resolver);
        } else {
            const zgb::RouteId_t& key = source_.GetHighlightedRoute();
            const auto stored = store.FindRoute(key);
            glo::Assert(stored != store.GetRoutes().end());
            Route_t* route = FindRoute(key);
            // As for a track: without a terrain there is nothing to lay a section on.
            if (mesh_) {
                if (!route) {
                    const bool selected = source_.IsRouteSelected(key);
                    auto made = glo::MakeAuto<Route_t>(key, LineDisplayData_t(stored->second, selected),
                                                       scale_->GetProjector().pixelSize);
                    made->Build(*scale_, *mesh_);
                    // As with tracks, the plain pointer is fetched while made still owns the
                    // route.
                    route = made.Get();
                    (selected ? selected_ : normal_).routes.insert(std::move(made));
                }
                route->BuildSectionFromRoute(*mesh_, *scale_, begin, end, resolver, startDistance,
                                             source_.GetRouteEndDistance());
            }
        }
    }
    UpdateMarkers();
}

void ZgbDisplayData_t::UpdateMarkers()
{
    const SceneProjector_t& projector = scale_->GetProjector();
    // Both markers are handled on each call, whichever highlight changed. An absent position hides
    // its marker, which is how a cleared highlight disappears.
    for (const auto& [marker, position] :
         {std::pair{&routePointMarker_, &routePoint_}, {&trackPointMarker_, &trackPoint_}}) {
        if (!*position) {
            marker->SetHidden(true);
            continue;
        }
        // The height comes through the projector and not from mesh_, so a single point is marked
        // even when there is no mesh. The position is set before the marker is shown, so it does
        // not appear at its previous place.
        marker->GetPosition() = ScenePosition(projector, **position);
        marker->SetHidden(false);
        marker->SetScale(*scale_, scale_->GetScaleValue());
    }
}

} // namespace ogl
