#pragma once

// The map-set file of a unit or a map image: typed records ('L' a map, 'V' the name of the set) that say which
// maps it holds. Reading one fills the maps of a GPS data store, so that the user sees them.

#include "glo/bin/istream.h"

#include <string>

namespace zgb {
class Database_t;
class Map_t;
struct VolValue_t;
} // namespace zgb

namespace zdx {

/// False when the file cannot be opened, and the store is untouched; otherwise true, whatever the file held.
bool ReadMapSetFile(const std::wstring& path, zgb::Database_t& store);

/// A damaged file, or one without a map or a name, leaves the store without maps. A map whose numbers the store
/// holds already is left out: the first one stays. Nothing read here can be undone.
void ReadMapSet(bin::istream& stream, zgb::Database_t& store);

/// False when the payload is too short.
bool ReadMapSetMapRecord(bin::istream& record, zgb::Map_t& map);
bool ReadMapSetVolumeRecord(bin::istream& record, zgb::VolValue_t& vol);

} // namespace zdx
