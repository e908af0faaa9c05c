#pragma once

#include "glo/Optional.h"

#include <string>
#include <string_view>

namespace dsk {

class Disk_t;
class DirectoryImpl_t;
class DirectoryIterator_t;
class FileBuffer_t;

/// The normalized 8.3 name: the name part, and a full stop with the extension when there is one. Throws
/// `fil::BadFileName_t` for a name part above 8 or an extension above 3 characters.
std::wstring NormalizeName(std::wstring_view name);

/// A handle on a directory of a partition; valid while its disk is and the partition is not formatted again.
class Directory_t {
public:
    Directory_t(DirectoryImpl_t& impl, Disk_t& disk) : impl_(&impl), disk_(&disk) {}

    /// The entries in name order; a root directory's own entry, with the empty name, comes first.
    DirectoryIterator_t begin() const;
    DirectoryIterator_t end() const;

    /// The name is listed and is no directory.
    bool ContainsFile(std::wstring_view name) const;

    /// The entry, or null.
    FileBuffer_t* Find(std::wstring_view name) const;

    /// The subdirectory of that name, which an image may hold though nothing here makes one.
    glo::Optional_t<Directory_t> GetSubdirectory(std::wstring_view name) const;

    /// A new empty entry. Throws `fil::BadFile_t` in a read-only subdirectory, `RootDirFull_t` when the root
    /// directory has no room for another record and cannot grow.
    FileBuffer_t& CreateFile(std::wstring_view name) const;

    DirectoryImpl_t& GetImpl() const { return *impl_; }
    Disk_t& GetDisk() const { return *disk_; }

private:
    DirectoryImpl_t* impl_;
    Disk_t* disk_;
};

} // namespace dsk
