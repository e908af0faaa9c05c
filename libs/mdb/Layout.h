#pragma once

#include <cstdint>

// Where this engine finds the parts of a map that the layouts leave unnamed. These are our own choices; the map
// writer of the tests follows them.

namespace mdb::layout {

/// Sections of the label header from offset 192 on, by their place in `MDB_label_part_type::later`.
inline constexpr int DictionarySection = 4; ///< header offset 236: words of prefix-coded labels
inline constexpr int LabelExtraSection = 5; ///< header offset 250: the extra parts of labels
inline constexpr int PostcodeSection = 6;   ///< header offset 264: postcode records

} // namespace mdb::layout
