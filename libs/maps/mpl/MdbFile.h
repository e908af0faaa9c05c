#pragma once

#include "glo/SmartPtr.h"
#include "mpl/MdbTypes.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

// The file hooks of the map engine. The engine reaches files through these calls alone; each takes or gives the
// pointer-sized handle `MDB_file_type`, which is null when no file is open.
//
// Status: 0 success, 1 failure. A failure of the file layer (`glo::Exception_t`) is caught and becomes 1; an
// assertion (`glo::Assert_t`) passes through. A handle belongs to one thread at a time.

namespace fil {
class FileIntf_t;
}

namespace mpl {

/// The bytes of one read-only file, in pages. The engine's bit readers point into the pages that `Page`
/// hands out, so a page stays where it is until the object is destroyed.
class MdbSourceIntf_t {
public:
    virtual ~MdbSourceIntf_t() = default;

    virtual std::uint32_t GetSize() const = 0;

    /// Copies up to `count` bytes at `position`; returns how many, fewer only at the end. May throw
    /// `glo::Exception_t`.
    virtual std::uint32_t ReadAt(std::uint32_t position, void* buffer, std::uint32_t count) = 0;

    /// The page that holds `position` (below the size): `start` receives the page's first offset, and the
    /// result points at that offset, valid for `length` bytes, until the object is destroyed. May throw
    /// `glo::Exception_t`.
    virtual const std::uint8_t* Page(std::uint32_t position, std::uint32_t& start, std::uint32_t& length) = 0;
};

/// A file on disk, read through the foundation's page cache, with each page that `Page` handed out kept.
std::unique_ptr<MdbSourceIntf_t> OpenFileSource(std::wstring_view path);

/// The same over a file of any kind; `name` names it in the failure of one of 4 GiB or more.
std::unique_ptr<MdbSourceIntf_t> MakeFileSource(glo::SmartPtr_t<fil::FileIntf_t> file, std::wstring_view name);

/// Bytes in memory, in pages of `pageSize` bytes (at least 1), so that tests can make reads cross page ends.
std::unique_ptr<MdbSourceIntf_t> MakeMemorySource(std::shared_ptr<const std::string> bytes,
                                                  std::uint32_t pageSize = 4096);

/// What a handle points at: a source and the current position.
class MdbFile_t {
public:
    explicit MdbFile_t(std::unique_ptr<MdbSourceIntf_t> source) : source_(std::move(source)) {}

    MdbSourceIntf_t& Source() { return *source_; }
    std::uint32_t position = 0;

private:
    std::unique_ptr<MdbSourceIntf_t> source_;
};

} // namespace mpl

/// The caller's handle of a maps database that keeps its tiles as plain files in one folder.
struct MDB_user_hndl_type_struct {
    std::wstring directory;
};

namespace mpl {

/// Opens the file `name` in the handle's folder (the name matched without case) into `*field`. 1 when `field`
/// is null, already holds a file, or the file cannot be opened.
int MdbFileOpen(const MDB_user_hndl_type_struct* user, MDB_file_type* field, std::string_view name);

/// Opens the subfile `name` of the maps database into `*field`; 1 as for `MdbFileOpen`, or when the database
/// has no such file.
int MdbFileOpenInImage(MapsDatabaseIntf_t* database, MDB_file_type* field, std::string_view name);

/// Puts an open source into `*field`: for callers that hold the bytes themselves. 1 as for `MdbFileOpen`.
int MdbFileAdopt(MDB_file_type* field, std::unique_ptr<MdbSourceIntf_t> source);

/// Deletes the file object and clears `*field`; 1 when `field` or `*field` is null.
int MdbFileClose(MDB_file_type* field);

inline bool MdbFileIsOpen(MDB_file_type file)
{
    return file != nullptr;
}

/// Reads `length` bytes at `offset`, or at the current position when `offset` is negative, and leaves the
/// position after them. A read that runs past the end copies what there is, zeroes the rest of the buffer and
/// still gives 0; 1 for a null handle, an offset beyond the end or a failure of the file layer.
int MdbFileRead(MDB_file_type file, std::int32_t offset, void* buffer, std::uint32_t length);

/// Origin 0 sets the position to `offset`, 1 moves it by `offset`, 2 sets it to the size minus `offset`.
/// Returns the new position, or -1 for a null handle, a negative offset where none is allowed, an unknown
/// origin or a position beyond the end. `MdbFileSeek(file, 0, 2)` is the size.
std::int32_t MdbFileSeek(MDB_file_type file, std::int32_t offset, int origin);

/// The current position; 0 for a null handle.
std::int32_t MdbFileTell(MDB_file_type file);

/// Points `*window` at the byte at the current position, inside the cache page that holds it, and returns how
/// many bytes of the page follow from there (the current one included); `before`, when given, receives how many
/// page bytes lie up to and including the current position. 0 with a null window at the end or on failure.
/// The position does not move. The window stays valid while the file is open.
std::uint32_t MdbFileContents(MDB_file_type file, const std::uint8_t** window, std::uint32_t* before);

} // namespace mpl
