#pragma once

#include "kwx/Forward.h"

namespace kwx {

/// The older kinds and GPX allow items with one start time or one name, of which KWX v2 and the model can hold only
/// one. This keeps them all: a repeated start moves to the nearest free second, and a repeated name gets a number.
///
/// The root must come from our stylesheets: its folders, if it has any, refer to every item once, in the order of
/// the lists.
void MakeKeysDistinct(ko2::KorrimoDatabase_t& root);

} // namespace kwx
