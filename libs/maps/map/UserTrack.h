#pragma once

#include "geo/Box.h"
#include "geo/Polyline.h"
#include "zgb_color/Color.h"

namespace gdi {
class RenderIntf_t;
}

// Tracks of the user's own data, drawn over the map.
namespace map {

class ProjectorIntf_t;

/// How a user track stands out: not at all, as the shown track, or as the selected piece of it.
enum class Highlight_t { None = 0, Normal = 1, Selected = 2 };

/// Pixels of width that a track gets at a resolution in semicircles per pixel: 100 divided by the metres of a
/// pixel, at least 1 and at most 5; 1 for a resolution of 0.
float UserDataLineWidth(double semicirclesPerPixel);

/// Draws the polyline as a track of the user's data. With a highlight, a halo 4 pixels wider than the line goes
/// under it in the highlight's colour; without one, the line has the colour of `color`. `box` is the box of the
/// whole track, empty when unknown: a track whose box the view does not meet is not drawn. `endMarkers` puts a dot
/// on both ends when the line is wider than 2 pixels. `extraWidth` is added to the width of the resolution.
/// Points are projected, cut to the neighbourhood of the screen and thinned to one a pixel before they are drawn.
/// `last` is kept for the callers that mark the last track drawn; it changes nothing here.
void DrawUserTrack(gdi::RenderIntf_t& renderer, const ProjectorIntf_t& projector, const geo::Polyline_t& polyline,
                   const geo::Box_t& box, Highlight_t highlight, zgb::Color_t color, bool endMarkers, float extraWidth,
                   bool last);

/// Pixels along a track's line from one arrowhead to the next; the first comes half that far from the start.
inline constexpr float TrackArrowSpacing = 120;

/// Puts the arrowhead of the GPS data's pictures along the polyline, pointing the way it runs: one every
/// `TrackArrowSpacing` pixels of the line on the screen, counted from its start, so that they keep their places on
/// the track while the view moves. Those that fall off the screen are left out.
void DrawTrackArrows(gdi::RenderIntf_t& renderer, const ProjectorIntf_t& projector, const geo::Polyline_t& polyline);

} // namespace map
