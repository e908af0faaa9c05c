#pragma once

// Reads user-data record files (see Format.h) into a GPS data store.
//
// A file is one change of the store: a Read that fails half-way undoes what it added before the error passes on,
// while what earlier Reads added stays. The reader installs an undo journal on the store when it is made and hands
// the recorded changes to the store's previous journal when it is destroyed, so that they join the store's undo
// history. Runs on the calling thread; nobody else may use the store meanwhile.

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

class FileReaderImpl_t;

class FileReader_t : glo::NonCopyable_t {
public:
    explicit FileReader_t(zgb::Database_t& store);
    ~FileReader_t();

    /// Reads the whole file from its start and ends the store's transaction. The progress counts the file's
    /// waypoints, routes or tracks. Raises InvalidFileFormat_t for a broken file (a wrong tag, checksum or field
    /// size, a count that does not fit the file) and VersionMismatch_t for a version of 200 or later, both before
    /// the store is touched where the header or footer shows it; fil::BadFile_t for a file of 4 GiB or more, which
    /// the format cannot address; fil::BadFilePosition_t for a file that ends
    /// early; glo::OutOfRange_t for a waypoint of a waypoint list whose latitude is out of range. A route or track
    /// point out of range is dropped alone. A file kind above 3 adds nothing.
    void Read(fil::FileIntf_t& file, thr::Progress_t& progress);

private:
    std::unique_ptr<FileReaderImpl_t> impl_;
};

} // namespace adm
