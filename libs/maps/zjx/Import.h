#pragma once

#include "glo/Optional.h"
#include "zgb/Keys.h"

#include <string>

namespace zgb {
class Database_t;
class ZjxOverlayData_t;
} // namespace zgb

// Raster-tile overlay files between units and the GPS data store.
namespace zjx {

/// Loads one raster-tile file, keeps a copy of it (in the store's raster-tile folder when one of its identifier
/// lies there already, else in `folder`, which ends in a separator) and enters its overlay into the store under
/// the file's name, or under `name` made unique. Ends the store's transaction. A file that cannot be read, an
/// identifier that is no plain file name, a failed copy or a key the store holds already enter nothing and give an
/// empty result; nothing is reported.
glo::Optional_t<zgb::ZjxOverlayDataId_t> LoadFileIntoDatabase(const std::wstring& path, zgb::Database_t& database,
                                                              const std::wstring& folder,
                                                              glo::Optional_t<std::wstring> name = {});

/// Copies the stored file of the overlay to the target, replacing it; false, with nothing done, when the overlay
/// keeps no file. Throws `fil::FileError_t` when the copy fails, so that no empty file reaches a unit.
bool CopyOverlayFileForTransfer(const zgb::ZjxOverlayData_t& overlay, const std::wstring& target);

/// Whether an overlay identifier can name a file in a folder: not empty, no separator, no "..", no control character.
bool IsPlainIdentifier(const std::wstring& identifier);

} // namespace zjx
