#pragma once

#include "mdb/WorkArea.h"

#include "geo/Box.h"

#include <cstdint>

// Planar helpers of the searches on 32-bit map coordinates: distances with longitudes scaled by the cosine of
// the latitude (a Q31 factor), the nearest point of a polyline, sides, directions, crossings, and rectangles that
// may cross the 180 degree meridian. Bit 0 of a latitude may carry a node flag, which crossings ignore.

/// The rounded root of dlat^2 + ((|dlon| * factor) >> 31)^2.
std::uint32_t MDB_scaled_distance(std::int32_t dlon, std::int32_t dlat, std::int32_t factor);
/// 1 when the point lies right of the segment's direction or on its line, 0 left of it.
std::uint32_t MDB_point_side(const scposn_type* start, const scposn_type* end, const scposn_type* point);
/// 1 for a segment of no length; else 2 north, 3 north-east, 4 east, 5 south-east, 6 south, 7 south-west,
/// 8 west, 9 north-west.
std::uint32_t MDB_segment_direction(const scposn_type* start, const scposn_type* end);

/// A polyline to measure against.
struct MDB_shape_type {
    std::uint32_t id = 0;
    const scposn_type* points = nullptr;
    std::uint32_t count = 0;
    bool oneWay = false;
};

/// What the measure finds of a shape; the searches copy it into their results beside the line's road offset,
/// label, type and subtype, which they hold already.
struct MDB_nearest_type {
    std::uint32_t id = 0;
    scposn_type start; ///< the nearest segment's end points
    scposn_type end;
    std::uint32_t segment = 0; ///< its number, from 0
    scposn_type nearest;
    std::uint32_t distance = 0xFFFFFFFF;
    std::uint8_t position = 0;   ///< 0 the line's start, 2 its end, 1 between
    std::uint8_t direction = 10; ///< of the first nearest segment of a one-way line; 10 for other lines
    std::uint8_t side = 0;       ///< `MDB_point_side` of the nearest segment
};

/// 1 with `result` filled, 0 when no segment was measured. `window` may be null.
std::uint32_t MDB_nearest_on_polyline(const scposn_type* point, std::int32_t factor, const MDB_rect_type* window,
                                      const MDB_shape_type* shape, MDB_nearest_type* result);
/// 1 with the crossing point rounded to 256 units; 0 with its latitude 0xBFFFFFFF. Segments that share an end do
/// not cross.
std::uint32_t MDB_segments_intersect(const scposn_type a[2], const scposn_type b[2], scposn_type* crossing);
void MDB_clip_rect_to_radius(MDB_rect_type* rectangle, const scposn_type* point, std::int32_t factor,
                             std::int32_t radius);
void MDB_rect_intersection(MDB_rect_type* out, const MDB_rect_type* a, const MDB_rect_type* b);
void MDB_rect_extend(MDB_rect_type* rectangle, const scposn_type* point);
/// The box of the ellipse with the ends as foci and `width` as major axis, or the segment's box.
void MDB_rect_around_segment(const scposn_type* a, const scposn_type* b, std::int32_t width, MDB_rect_type* out);

/// Flag 1 when the rectangles meet, edges included.
void MDB_rects_intersect(const MDB_rect_type* a, const MDB_rect_type* b, std::uint8_t* flag);

/// A record of the label file's chart section, as `MDB_read_chart_record` gives it.
struct MDB_chart_record_type {
    std::uint32_t number = 0; ///< from 1, set by the caller
    std::uint8_t chartClass = 0;
    std::uint8_t kind = 0;
    std::uint8_t byte42 = 0;
    std::uint32_t labels[2] = {};
    std::int32_t coordinates[6] = {};
    std::uint32_t value25 = 0;
    std::uint32_t moreLabels[2] = {};
    std::uint8_t month1 = 0, day1 = 1;
    std::uint16_t year1 = 0;
    std::uint8_t month2 = 0, day2 = 1;
    std::uint16_t year2 = 0;
    std::uint8_t month3 = 0;
    std::uint16_t count = 0; ///< a stored 255 counts 256 when the section says to add one
    std::uint16_t year3 = 0;
    std::uint32_t value43 = 0;
};

/// 3 for number 0, a record size of 0 or a number beyond the section.
MDB_status_type MDB_read_chart_record(MDB_work_area_tag_type* workArea, MDB_chart_record_type* record);

/// What a projection shows, by its north-east and its south-west corner in map units.
struct MDB_projector_type {
    scposn_type northEast;
    scposn_type southWest;
};
/// The projector's corners as a geographic box, never empty. Throws `glo::OutOfRange_t` for a corner beyond the
/// poles.
geo::Box_t MDB_projector_box(const MDB_projector_type* projector);
