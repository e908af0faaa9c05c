#pragma once

#include "mdb/Overviews.h"
#include "mdb/WorkArea.h"

#include <cstdint>

// Points, lines and areas of one level, read from the subdivisions that meet the search window.
//
// An object's identifier is its subdivision number << 16 | its 1-based index within its kind's section
// (bits 0-11). Bit 15 marks the extended pass; lines also use bit 13 for roads reached through routing nodes.
// Fields that a reader leaves unknown are -1 (all ones).

inline constexpr std::uint32_t MDB_none = 0xFFFFFFFF;

struct MDB_object_attributes_type;

/// A point as the point readers hand it out.
struct MDB_point_type {
    std::uint16_t type = 0;
    std::uint8_t subtype = 0;
    std::uint32_t id = 0;
    std::uint32_t label = MDB_none; ///< 22-bit label offset, or none
    scposn_type position;
    std::uint32_t references[7] = {MDB_none, MDB_none, MDB_none, MDB_none, MDB_none, MDB_none, MDB_none};
    std::uint32_t poiReference = MDB_none; ///< a record of the label file's POI properties; extended points: the
                                           ///< RGN offset of their property record or, in a group, member header
    std::uint32_t group = 0;               ///< members of a point group: the group's flags word (road reference
                                           ///< in bits 0-16, never 0); else 0
    std::uint32_t counter = 0;
    std::uint16_t code = 0xFFFF;
    std::uint32_t languageList = MDB_none; ///< extended points: the list of the point's labels in several languages
    /// When set, the readers decode the point's attribute block into it; class 1 for a point without one.
    MDB_object_attributes_type* decoded = nullptr;
};

/// A line or an area. `points` is the caller's storage of `capacity` positions.
struct MDB_feature_type {
    std::uint16_t type = 0;
    std::uint8_t subtype = 0;
    std::uint32_t id = 0;
    std::uint32_t label = MDB_none;
    std::uint32_t roadOffset = MDB_none; ///< lines that are roads: the road's record in the NET subfile
    bool oneWay = false;
    bool closed = false;
    scposn_type first;
    MDB_rect_type bounds;
    scposn_type* points = nullptr;
    std::uint32_t capacity = 0;
    std::uint32_t count = 0;
    std::uint32_t languageList = MDB_none; ///< extended lines and areas: their labels in several languages
    /// Extended lines and areas with a reference list: where its fields lie (slots A, B, C, D, E, F, H of their
    /// property record) and its value V; -1 otherwise.
    std::uint32_t attributes[8] = {};
    /// When set, the readers decode the feature's attribute block into it; class 1 for one without.
    MDB_object_attributes_type* decoded = nullptr;
};

/// Points wanted of a line or area read (bits 0-14): 0 none, 1 the first point alone, otherwise at most that
/// many (and no more than the feature's capacity). Bit 15 keeps the per-point extra latitude bit.
inline constexpr std::uint32_t MDB_all_points = 0x7FFF;
inline constexpr std::uint32_t MDB_keep_extra_bit = 0x8000;

/// The decoder of a line's or area's coordinate stream: a header byte with the delta widths and sign codes,
/// then deltas in level units, least significant bit first, with escapes for deltas wider than the field.
struct MDB_polyline_state_type {
    std::uint8_t shiftBits = 0; ///< deltas are shifted left by 32 minus this
    std::uint8_t flags = 0;     ///< bit 0: one extra latitude bit per point; bit 1: extra bits go into the
                                ///< latitude; bit 2: an extra-bit header may follow the widths
    std::uint32_t bytesLeft = 0;
    std::int32_t startLat = 0;
    std::int32_t startLon = 0;
    MDB_file_type file = nullptr;
    const MDB_memory_block_type* block = nullptr; ///< when set, the stream lies in it rather than in `file`
    std::uint32_t filePosition = 0;               ///< the header byte, in the file or the block
    std::uint8_t extraCode = 0;
    std::int32_t lonCode = 0;
    std::int32_t latCode = 0;
    std::int32_t currentLat = 0;
    std::int32_t currentLon = 0;
    MDB_rect_type bounds;
    std::uint8_t refined = 0;
};

/// Appends up to `count & 0xFFFF` points (refine 0; the bounds cover every decoded point), or adds corrections
/// to the first `count` points of the list (refine 1). Returns the points decoded; 0 when nothing could be read.
std::uint32_t MDB_decode_polyline(MDB_polyline_state_type* state, scposn_type* points, std::uint32_t count,
                                  std::uint32_t refine);

/// Corrections of `bits` + 1 bits each (longitude, then latitude), shifted left by 8 - bits and added to the
/// points; a field of -2^bits ends them.
struct MDB_refinement_state_type {
    std::uint8_t bits = 0;
    std::uint32_t bytesLeft = 0;
    MDB_file_type file = nullptr;
    std::uint32_t filePosition = 0;
    MDB_rect_type bounds;
};

/// Returns how many of the first `count` points were corrected; 0 when nothing could be read.
std::uint32_t MDB_refine_polyline(MDB_refinement_state_type* state, scposn_type* points, std::uint32_t count);

/// Reads the next record head of a line or area section and moves the cursor past the record.
MDB_status_type MDB_read_line_header(MDB_work_area_tag_type* workArea, MDB_kind_cursor_type* cursor,
                                     std::uint8_t head[10], MDB_kind_cursor_type* precision);
/// Reads the line or area whose index is in `feature->id`: 3 when the kind is empty, the index lies beyond
/// it or the type filter rejects it; 2 when its geometry cannot be decoded.
MDB_status_type MDB_next_line_object(MDB_work_area_tag_type* workArea, MDB_kind_cursor_type* cursor,
                                     MDB_feature_type* feature, MDB_kind_cursor_type* precision, std::uint32_t flags);

/// Areas and lines of the current level that meet the search window, one a call; 3 at the end. `flags` says
/// which points are wanted. `extra` may be null. Lines and areas carry nothing in the extra record: no reader of
/// this engine fills one for them, and the walks, not told its size, leave it as the caller gave it.
MDB_status_type MDB_first_area(MDB_work_area_tag_type* workArea, MDB_feature_type* area, std::uint32_t flags,
                               void* extra);
MDB_status_type MDB_next_area(MDB_work_area_tag_type* workArea, MDB_feature_type* area, std::uint32_t flags,
                              void* extra);
MDB_status_type MDB_first_line(MDB_work_area_tag_type* workArea, MDB_feature_type* line, std::uint32_t flags,
                               void* extra);
MDB_status_type MDB_next_line(MDB_work_area_tag_type* workArea, MDB_feature_type* line, std::uint32_t flags,
                              void* extra);
/// Read again by identifier, without type filter.
MDB_status_type MDB_get_area(MDB_work_area_tag_type* workArea, MDB_feature_type* area, std::uint32_t flags,
                             void* extra);
MDB_status_type MDB_get_line(MDB_work_area_tag_type* workArea, MDB_feature_type* line, std::uint32_t flags,
                             void* extra);

/// Points of the current level in the window, one a call; 3 at the end. `extra` may be null.
MDB_status_type MDB_first_point_in_window(MDB_work_area_tag_type* workArea, MDB_point_type* point, void* extra);
MDB_status_type MDB_next_point_in_window(MDB_work_area_tag_type* workArea, MDB_point_type* point, void* extra);
/// The point whose id is set in `point`, without type filter.
MDB_status_type MDB_get_point_by_id(MDB_work_area_tag_type* workArea, MDB_point_type* point, void* extra);
MDB_status_type MDB_read_point(void* extra, MDB_point_type* point, MDB_work_area_tag_type* workArea);
/// The extended point whose index (with bit 15 set in its id) is in `point`: type 0x100 and up; 3 past the
/// subdivision's extended points, for a point group or when the filter rejects it.
MDB_status_type MDB_next_point_object(MDB_work_area_tag_type* workArea, MDB_point_type* point, void* attributes);
