#pragma once

#include "glo/Optional.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

// Operations on files and folders by path (see win/Path.h). Those that return `bool` for success never throw.
//
// A file's only attribute here is whether it may be written (`IsReadOnlyFile`, `ClearReadOnly`), and removing a file
// needs the right to its folder, not to the file: so the deletions take no attributes to clear first. A rename is
// `MoveFileReplacing`, and an output stream is opened on `ToFilesystemPath`. The system has no Windows or drivers
// folder, and a program is found by its file (`GetProgramPath`), not by a module.

namespace win {

/// Whether the path names anything but a folder: a FIFO or a device is one too.
bool IsFile(std::wstring_view path);
bool IsDirectory(std::wstring_view path);
/// Whether the path, or the link that it names, leads to a regular file: the only kind whose bytes are read.
bool IsRegularFile(std::wstring_view path);

/// True when the file exists and we may not write to it.
bool IsReadOnlyFile(std::wstring_view path);

/// Lets the owner write to the file. Failures are ignored.
void ClearReadOnly(std::wstring_view path);

/// Throws `FileError_t`.
std::uint64_t GetFileSize(std::wstring_view path);

/// The bytes that the user may still write there. Throws `Error_t`.
std::uint64_t GetFreeDiskSpace(std::wstring_view directory);

/// The same for the drive of a path that need not exist yet.
std::uint64_t GetFreeDiskSpaceOfPath(std::wstring_view path);

bool DeleteFile(std::wstring_view path);

/// Fails when the target exists (errno EEXIST). Moves between drives too. A failure leaves its reason in errno.
bool MoveFile(std::wstring_view from, std::wstring_view to);
bool MoveFileReplacing(std::wstring_view from, std::wstring_view to);

/// The copy keeps the time of the last write, and appears whole or not at all.
bool CopyFile(std::wstring_view from, std::wstring_view to);
bool CopyFileNoOverwrite(std::wstring_view from, std::wstring_view to);

/// Creates one level. False when it was there already; true for the root.
/// Throws `FileError_t`, also when a file has that name.
bool CreateDirectory(std::wstring_view path);

/// Creates every missing level, in time that goes with the number of levels. True when there was one. Throws
/// `FileError_t`, with `ENAMETOOLONG` and before anything is made when the path is longer than the system takes.
bool CreateDirectories(std::wstring_view path);
void CreateParentDirectories(std::wstring_view filePath);

/// Deletes a tree, telling `onFileDeleted` the size of each file in full: a file of 4 GiB or more must not stop the
/// deletion halfway, so the caller scales the sizes to its count of progress. Links are removed, never followed, so
/// that nothing outside the tree goes with it. Throws `FileError_t` at the first thing that cannot be deleted, and for
/// a missing folder; asserts that the path is not the root.
void DeleteDirectory(std::wstring_view path, const std::function<void(std::uint64_t)>& onFileDeleted = {});

/// Deletes the files of that one folder with the extension, whose dot is optional. False when any stayed.
bool DeleteFilesInDirectory(std::wstring_view directory, std::wstring_view extension);

/// True when there is no file at any depth, and for a missing folder. A link counts as a file: what it leads to is
/// not the tree's, and a folder that holds one is not empty.
bool IsDirectoryTreeEmpty(std::wstring_view path);

/// The files of the sub-folders, last folder first, then the folder's own. The extension has its dot and
/// matches in any case. Links to folders are not followed: one that leads back up the tree would never end.
std::vector<std::wstring> FindFilesRecursive(std::wstring_view directory,
                                             const glo::Optional_t<std::wstring>& extension = {});

enum class SizeDigits_t { Decimals, Whole };

/// "2 KB", "5.00 MB", "15.0 GB".
std::wstring FormatByteSize(std::uint64_t bytes, SizeDigits_t digits = SizeDigits_t::Decimals);

} // namespace win
