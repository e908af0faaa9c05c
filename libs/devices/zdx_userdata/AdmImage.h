#pragma once

// The user-data image: a disk image whose partition "USERDATA" holds a record file for each kind of item
// ("USERDATA.WPT", ".PRX", ".RTE", ".TRK"). The image may share its disk with a map partition, which the
// user-data partition then follows. Both run on the calling thread; nobody else may use the store meanwhile.

#include "zdx/Device.h"

namespace dsk {
class Disk_t;
}
namespace thr {
class Progress_t;
}
namespace zgb {
class Database_t;
}

namespace zdx {

/// Told as each kind of item begins, so that a progress display can name it.
class AdmImagePhaseChangeIntf_t {
public:
    virtual ~AdmImagePhaseChangeIntf_t() = default;
    virtual void StartWaypoints() = 0;
    virtual void StartProximityWaypoints() = 0;
    virtual void StartRoutes() = 0;
    virtual void StartTracks() = 0;
};

/// Formats the user-data partition, making it when the disk has none or only maps, and writes the chosen kinds'
/// files; proximity waypoints go with waypoints when the store has any. The disk is flushed before this returns.
/// Raises dsk::DiskFull_t when no room can be found or made, and the errors of the disk and the record files.
void WriteAdmImage(thr::Progress_t& progress, AdmImagePhaseChangeIntf_t& phases, const zgb::Database_t& store,
                   const ItemKinds_t& kinds, dsk::Disk_t& disk);

/// Adds the chosen kinds' files to the store, proximity waypoints before waypoints. An image whose one partition
/// holds the map-set file, or with no partition or more than two, holds no user data. A file that fails leaves the
/// files read before it in the store and raises its error.
void ReadAdmImage(thr::Progress_t& progress, AdmImagePhaseChangeIntf_t& phases, dsk::Disk_t& disk,
                  const ItemKinds_t& kinds, zgb::Database_t& store);

} // namespace zdx
