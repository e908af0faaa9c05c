#pragma once

#include "glo/Bytes.h"
#include "glo/NonCopyable.h"
#include "glo/win/Handle.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace win {

/// Replaces a file whole or not at all. The new content goes to a file beside the target, through `Write` or
/// through any writer that is given `GetPath`, and `Commit` puts it in place. Without a commit the target
/// stays as it was. Every failure throws `FileError_t` with the target's path.
///
/// Only what is proven ours is ever removed. Making one in a folder of our programs' own (below the maker's data,
/// settings, cache and temporary folders) removes from it the files that writers which ended before their commit
/// left beside their targets, once they are a minute old; the file of a writer that is still at work is locked, and
/// stays. Another program may keep files of such names in a folder that the user chose, so there the file beside is
/// noted in the maker's data folder instead, and a writer of a later one removes only the noted files that their
/// writers left, once they are a minute old. Folders and notes are swept so at most once a minute in a process.
class SafeFile_t : glo::NonCopyable_t {
public:
    /// The folder must exist, and an existing target must be writable. A link is followed, and the target's
    /// permissions are kept.
    explicit SafeFile_t(std::wstring_view target);
    ~SafeFile_t();

    /// The file beside the target, which exists and is empty at first. Close it before `Commit`.
    std::wstring GetPath() const;

    /// Appends, without buffering.
    void Write(glo::ByteView_t bytes);
    void Write(std::string_view text) { Write(glo::AsBytes(text)); }

    /// Appends `count` zero bytes as a hole, which takes no room where the file system keeps holes.
    void WriteZeros(std::uint64_t count);

    /// Syncs the content, renames it over the target and syncs the folder.
    void Commit();

private:
    std::wstring targetName_;
    std::string target_;
    std::string beside_;
    Handle_t handle_;
    Handle_t lock_;    ///< Held from the making of the file beside until the commit or the end.
    std::string note_; ///< Where the file beside is noted as ours; empty in a folder of our own.
};

/// Whether the file is one that a `SafeFile_t` writes beside its target. Such a file is never a target itself: one
/// that is found was left behind by a process that ended before its commit, and may be whole or cut anywhere.
bool IsUncommittedSafeFile(std::wstring_view path);

/// Removes at once, whatever their age, the files that writers which ended before their commit left in the folder,
/// as far as no writer holds them. For a folder that no other process may be writing, such as the program's own at a
/// start when no other instance runs. A folder that is not of our programs' own (see `SafeFile_t`), or that cannot be
/// listed, is left alone. SQLite's journals beside such a file go with it, never by their names alone.
void RemoveUncommittedFiles(std::wstring_view folder);

/// Removes at once, whatever their age, the noted files that writers which ended before their commit left in folders
/// not of our own, as far as no writer holds them, and the notes of those that are gone. For a start.
void RemoveNotedUncommittedFiles();

/// One `SafeFile_t`, written and committed.
void WriteFileSafely(std::wstring_view path, glo::ByteView_t bytes);
void WriteFileSafely(std::wstring_view path, std::string_view text);

} // namespace win
