#pragma once

#include "glo/Optional.h"

#include <filesystem>
#include <map>
#include <string>
#include <string_view>

// Paths are wide text. Functions here and in the other file headers accept "/" and "\" as separators and
// return "/"; the folders they return end with one. Device and map files name each other in any case, so a
// name that does not exist as written is looked up without regard to case.

namespace win {

/// The four parts of a path, which joined give the path again, with "/" for every separator.
class SplitPath_t {
public:
    explicit SplitPath_t(std::wstring_view path);

    /// "C:" of a path that was written on Windows, else empty. See also `GetMountPoint`.
    std::wstring GetDrive() const { return drive_; }

    /// With its final separator; empty for a bare name.
    std::wstring GetDirectory() const { return directory_; }

    /// Without the extension.
    std::wstring GetFileName() const { return fileName_; }

    /// With its dot.
    std::wstring GetExtension() const { return extension_; }

    std::wstring GetFolder() const { return drive_ + directory_; }
    std::wstring GetFullName() const { return fileName_ + extension_; }

private:
    std::wstring drive_;
    std::wstring directory_;
    std::wstring fileName_;
    std::wstring extension_;
};

std::wstring ToForwardSlashes(std::wstring_view path);

/// Also drops "/./" and doubled separators.
std::wstring NormalizeForwardSlashes(std::wstring_view path);

/// The folder with a final separator. An empty text stays empty.
std::wstring WithTrailingSlash(std::wstring_view folder);

/// Asserts that the path is not empty.
bool IsRootPath(std::wstring_view path);

/// Drops the characters that a file name on a device cannot hold, and the C0 and C1 controls and DEL, or puts the
/// substitute, which must not be one of them, in their place. The result may be empty. The controls of bidirectional
/// text are always dropped: in a file name they would make a file manager show it in another order, so that
/// "Ann<RLO>dkr.exe" reads as if it ended in ".krd".
std::wstring MakeValidFileName(std::wstring_view name, glo::Optional_t<wchar_t> substitute = {});

/// The path with each name spelled as it is on disk. What does not exist stays as written.
std::wstring ResolvePath(std::wstring_view path);

/// Resolves many paths as ResolvePath does, for one who is making the files that they name: each folder is listed at
/// most once, and a name that the folder did not hold is taken as made in the spelling returned, so that a later
/// name that differs from it only in case comes to the same file. Writing n new files into a folder so costs time in
/// proportion to n, where ResolvePath would list the folder for each. For folders that no one else changes meanwhile.
class PathSpellings_t {
public:
    std::wstring Resolve(std::wstring_view path);

private:
    std::wstring Spell(const std::wstring& folder, const std::wstring& name);

    /// By folder, the spelling of each name by its folded form: of several, the least.
    std::map<std::wstring, std::map<std::wstring, std::wstring>> folders_;
};

/// Joins a path that comes from outside (an archive, a device's description) to a root folder, and resolves it,
/// through `spellings` when given. Absent when it is absolute or leads out of the root, by ".." or through a link.
glo::Optional_t<std::wstring> ConfinePath(std::wstring_view root, std::wstring_view relative,
                                          PathSpellings_t* spellings = nullptr);

/// The resolved path as system calls and C libraries take it.
std::string ToSystemPath(std::wstring_view path);

/// The same for a file about to be written. Only its folder is resolved, so that a file whose name differs
/// in case is not overwritten.
std::string ToSystemPathForWriting(std::wstring_view path);

/// Bytes that are not UTF-8 survive the trip back through `ToSystemPath`.
std::wstring FromSystemPath(std::string_view path);

/// The path, as written, for the standard library's file functions and streams. Made from wide text by the
/// library itself, a path with a character outside ASCII throws; this one holds the bytes of `ToSystemPath`.
std::filesystem::path ToFilesystemPath(std::wstring_view path);

/// The way back, which every wide name of a `std::filesystem::path` takes. Bytes that are not UTF-8 survive it.
std::wstring FromFilesystemPath(const std::filesystem::path& path);

} // namespace win
