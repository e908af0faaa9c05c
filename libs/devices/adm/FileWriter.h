#pragma once

// Writes user-data record files (see Format.h) from a GPS data store, which it only reads.
//
// Each call writes one whole file of one kind into an empty file open for reading and writing: the list is built
// in memory first, since the text sizes of its tables depend on every record, and the same store gives the same
// bytes. A failure leaves whatever the file held when it came; the caller writes into a temporary file. Runs on
// the calling thread; the store must not change meanwhile.

#include "glo/NonCopyable.h"

#include <memory>

namespace fil {
class FileIntf_t;
}
namespace thr {
class Progress_t;
}
namespace zgb {
class Database_t;
}

namespace adm {

class FileWriterImpl_t;

class FileWriter_t : glo::NonCopyable_t {
public:
    explicit FileWriter_t(const zgb::Database_t& store);
    ~FileWriter_t();

    // The progress counts the waypoints, routes or tracks written. A text longer than 65535 bytes, a track of more
    // than 65535 points or a waypoint time before the units' epoch raise glo::OutOfRange_t; a route point whose
    // waypoint the store lacks zgb::KeyNotFound_t. Errors of the file pass through.

    /// The waypoints of kinds 0 and 14.
    void WriteWaypoints(fil::FileIntf_t& file, thr::Progress_t& progress);
    /// The waypoints of any kind that have a proximity distance.
    void WriteProximityWaypoints(fil::FileIntf_t& file, thr::Progress_t& progress);
    /// The routes with the waypoints of their points.
    void WriteRoutes(fil::FileIntf_t& file, thr::Progress_t& progress);
    /// The tracks, each as one track whose first point alone starts a segment.
    void WriteTracks(fil::FileIntf_t& file, thr::Progress_t& progress);

private:
    std::unique_ptr<FileWriterImpl_t> impl_;
};

} // namespace adm
