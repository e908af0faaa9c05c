#pragma once

#include "glo/Encoding.h"
#include "glo/Exception.h"
#include "glo/NonCopyable.h"

#include <cstdint>
#include <memory>
#include <string>

// GPX files against the GPS data store: the user's waypoints, routes and tracks as the mass-storage units keep
// them, in GPX 1.0 or 1.1 with the maker's extensions and geocache listings. The module writes GPX 1.1 only.
//
// A GPX file comes from outside. Reading validates it against the schemas of its version; nothing outside the file
// is ever read (no DTD, no external entity, no schema location). A file that cannot be read raises
// `InvalidGpxFile_t` naming the file, and leaves the store untouched up to the item in which the fault lies.
//
// Nothing here has threads or locks of its own: a document is used by one thread at a time, typically a device
// transfer thread.
namespace thr {
class CancelRequested_t;
}
namespace xml {
class IStream_t;
class OStream_t;
} // namespace xml
namespace zgb {
class Database_t;
}

namespace gpxex {

/// A GPX file that cannot be read or built. The message says why, and names the file when there is one.
GLO_EXCEPTION(InvalidGpxFile_t, glo::Exception_t);

/// One GPX document of either version. `Load` and `FromDatabase` replace the held root only once the new one is
/// complete: when they raise, the document is as it was.
class DocumentIntf_t : glo::NonCopyable_t {
public:
    virtual ~DocumentIntf_t() = default;

    /// True when no root is held.
    virtual bool IsEmpty() const = 0;
    /// Parses and validates a document of this version. Raises `InvalidGpxFile_t` for a root of another namespace
    /// or one that the binding cannot build, and the reader's `xml::ParseException_t` for a document that is not
    /// well-formed or not valid.
    virtual void Load(const xml::IStream_t& stream) = 0;
    /// Writes the root as a GPX file in UTF-8. Asserts that a root is held; raises `xml::Exception_t`.
    virtual void Save(xml::OStream_t& stream) const = 0;
    /// Builds a new root from the store's user and photo waypoints, routes and tracks. The store is only read,
    /// except that tracks load their points. A store without a position writes no bounds; a symbol without a name
    /// raises `glo::OutOfRange_t`.
    virtual void FromDatabase(zgb::Database_t& store) = 0;
    /// Adds the root's waypoints, routes and tracks to the store, each insertion journaled by the store; the caller
    /// ends the transaction. A latitude beyond a pole raises `glo::OutOfRange_t`, keeping what was added before.
    /// Asserts that a root is held.
    virtual void ToDatabase(zgb::Database_t& store) const = 0;
    /// The code page of the encoding that the loaded file declares (UTF-8 for one made by the factory); links are
    /// decoded with it.
    virtual glo::CodePage_t GetCodePage() const = 0;
    /// The folder of the file that the document was read from. A waypoint link that is a relative path inside it
    /// names the waypoint's picture; any other link names none. Empty, so that no link names a picture, for a
    /// document that was not opened from a file.
    virtual const std::wstring& GetFolder() const = 0;
    virtual void SetFolder(std::wstring folder) = 0;
};

using DocumentPtr_t = std::unique_ptr<DocumentIntf_t>;

/// Makes documents of files, by the namespace of their root: GPX 1.0 or GPX 1.1.
namespace DocumentFactory {

/// The largest file that `Open` reads. A document and its elements take about a hundred times the file's bytes, so
/// the bound is a share of the computer's memory, and at most 128 MiB, far more than any unit keeps.
std::uint64_t GetLargestFileBytes();

/// Opens and validates the file; the document's folder is the file's. A root of another namespace, or of none, gives
/// null. A file whose first parse fails
/// on a character that XML does not allow is parsed once more without such characters, read in the encoding that
/// it declares; the copy is deleted before this returns. Raises `InvalidGpxFile_t` naming the file, also for a file
/// larger than `GetLargestFileBytes`, and the file system's errors.
DocumentPtr_t Open(const std::wstring& path);

/// The same without the recovery. Raises `InvalidGpxFile_t` for a root that the binding cannot build, and the
/// reader's `xml::ParseException_t` for a GPX document that is not well-formed or not valid.
DocumentPtr_t Parse(const xml::IStream_t& stream);

} // namespace DocumentFactory

/// Whether a waypoint of the store carries a geocache listing.
bool HasGeocacheWaypoint(const zgb::Database_t& store);

/// Writes the store to the stream as GPX 1.1. With a cancel object, asked before each item, nothing is written once
/// a cancel is requested; the result says whether the document was written.
void SaveStoreAsGpx11(xml::OStream_t& stream, zgb::Database_t& store);
bool SaveStoreAsGpx11(xml::OStream_t& stream, zgb::Database_t& store, const thr::CancelRequested_t& cancel);

/// Writes the store to the path as GPX 1.1, replacing the file whole or not at all: the document is built first,
/// then written beside the target and renamed over it. With `transform` and a geocache waypoint in the store the
/// document goes through the geocache stylesheet on its way. A cancel leaves the file as it was and gives false.
/// Raises the errors of `FromDatabase`, `win::FileError_t`, `glo::XsltException_t`.
bool WriteGpxFile(const std::wstring& path, zgb::Database_t& store, bool transform);
bool WriteGpxFile(const std::wstring& path, zgb::Database_t& store, const thr::CancelRequested_t& cancel,
                  bool transform);

/// Passes the file through the geocache stylesheet in place, whole or not at all. Raises `glo::XsltException_t`
/// and `win::FileError_t`; the file then keeps its content.
void TransformGpxFile(const std::wstring& path);

} // namespace gpxex
