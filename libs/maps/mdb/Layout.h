#pragma once

#include "mdb/Dem.h"

#include <cstdint>

// Where this engine finds the parts of a map that the layouts leave unnamed. These are our own choices; the map
// writer of the tests follows them.

namespace mdb::layout {

/// Sections of the label header from offset 192 on, by their place in `MDB_label_part_type::later`.
inline constexpr int DictionarySection = 4; ///< header offset 236: words of prefix-coded labels
inline constexpr int LabelExtraSection = 5; ///< header offset 250: the extra parts of labels
inline constexpr int PostcodeSection = 6;   ///< header offset 264: postcode records

/// Bit 5 of the region header's flags word: extended points may carry their type in their property record.
inline constexpr std::uint32_t TypeInProperties = 0x20;

/// The last word of each extended section's descriptor in the region header (offsets 53, 81 and 109): the byte
/// counts of the trailing fields of its records, two bits a field, lowest field first. (The words at 113 and 117
/// locate the region's table store.)
inline constexpr int TrailingFieldWord = 4;

/// The low 2 bits of the first further word of the region's extra-precision block choose how lines and areas are
/// refined: 0 in the delta coding of their geometry, 1 in fixed-width fields.
inline constexpr int RefinementWord = 0;

/// The decoding buffer of an elevation level: the decoder state at its first suitably aligned byte, then the two
/// rows of 16-bit samples, each as wide as the widest tile of the level in either level table plus 3, then the
/// level's tile table when room is left. These are the bytes before the rows, alignment included. The state holds
/// the decoder's read callback and work area, so that its size follows the width of a pointer (584 bytes where a
/// pointer has 8, 576 where it has 4): callers size the buffer by `MDB_dem_buffer_size`, never by a figure.
inline constexpr std::uint32_t DemDecoderBytes = sizeof(MDB_dem_decoder_type) + alignof(MDB_dem_decoder_type) + 1;

/// Byte tiles of the second elevation table hold their filled values (the tile's base added, clamped to the level),
/// and samples read from them return those values as they are.
inline constexpr bool DemBytesAsFilled = true;

/// The first pixel of a row of a draw-style pattern is bit 0 of the row's first byte.
inline constexpr bool TypPatternLowBitFirst = true;

/// A point style whose night image has colours of its own and no pixels of its own stores its day pixels right
/// after the day colour table, before the night colour info; the night table then colours those pixels.
inline constexpr bool TypDayPixelsBeforeNight = true;

/// A navaid's lights follow its fields, and a light's sectors follow its fields; a light's byte count covers its
/// sectors, so that the next light follows them.
inline constexpr bool NavaidSectorsInLight = true;

/// The coding byte of the region subfile is byte 1 of its flags word (header offset 122). Extended lines and areas
/// have prefix-coded geometry when its table field, bits 1-4, is not 0; the table is that field minus 1.
inline constexpr int RegionCodingByte = 1;

/// The NET subfile's coding byte is byte 1 of its word at header offset 55 (offset 56); bits 2-5 of it number the
/// code table of the coordinate deltas of point groups.
inline constexpr int NetCodingByte = 1;

/// An exit record of the label subfile's exit section begins with the 22-bit label of the exit.
inline constexpr std::uint32_t ExitLabelMask = 0x3FFFFF;

/// A road goes on in a further record when its record's further flag is set (bit 1 of the options byte before a
/// plain record, bit 2 of the head of a packed one): the record of the next road id. The further record's labels
/// come after the road's own (its fifth label is the further record's first), and the road steps of an address
/// point lead from a record to its further one.
inline constexpr std::uint32_t FurtherRecordStep = 1;

/// Road labels carry no language of their own: each counts as one in the user's language. The per-label values of
/// a road record are route directions (1 to 12; 0 none).
inline constexpr bool RoadLabelsInEveryLanguage = true;

/// The class 7 attribute record of a light: the colour of a light without sectors is code L, its extra byte code M,
/// and the position stored by bit 15 of its flags word is its colour table.
inline constexpr bool LightColourIsCodeL = true;

/// A country record of the search index (section 29) whose first section 24 entry is 0 gathers its entries through
/// section 43: each section 43 entry whose first value is the country's record number names, in its second value,
/// a country record whose range of section 24 entries belongs to it.
inline constexpr bool CountryWithoutEntryInSection43 = true;

/// The six extra-precision streams of a subdivision, by their place in its extended-offset record: the first three
/// refine its extended areas, lines and points; classic areas, lines and points, which the record does not name,
/// take the three further ones.
inline constexpr int ExtendedAreaStream = 0;
inline constexpr int ExtendedLineStream = 1;
inline constexpr int ExtendedPointStream = 2;
inline constexpr int ClassicAreaStream = 3;
inline constexpr int ClassicLineStream = 4;
inline constexpr int ClassicPointStream = 5;

/// The property layouts of extended types (which fields their property records define, and the fields' sizes) lie in
/// this record of the region's table store: entries of 14 bytes, each the kind (0 extended areas, 1 lines, 2 points),
/// the stored type byte, the field mask and the two words of size codes. A type without an entry has no layout.
inline constexpr std::uint32_t PropertyLayoutRecord = 15;
inline constexpr std::uint32_t PropertyLayoutEntry = 14;

/// Field 1 of an extended object's property record (slot E) holds its list of labels in several languages.
inline constexpr std::uint32_t LanguageListField = 1;

/// Field 6 of an extended point's property record (slot F) holds the point's navaid record in place: a field of
/// size code 3 whose bytes are the navaid record (its own byte count first) and its lights. The point search gives
/// the field's position, that of the navaid record, as `MDB_point_type::references[NavaidReference]`; a point with
/// the field is indexed as a navaid record.
inline constexpr std::uint32_t NavaidField = 6;
inline constexpr int NavaidReference = 5;

// The record of an object found by a nearest search, from which its 16-byte key is made, is ours as well: its
// fields for each kind are listed with `MDB_found_object_type` in ObjectKeys.h, whose builders fill it.

} // namespace mdb::layout
