#pragma once

#include "dsk/FileBuffer.h"
#include "glo/NonCopyable.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>

namespace dsk {

class PrivPartition_t;

/// The entries of one directory, in name order, and the subdirectories among them. A root directory lists its own
/// file under the empty name, so that its entry always holds the root's present blocks.
///
/// A change marks the directory; the disk's flush writes its records, subdirectories before their parents.
class DirectoryImpl_t : glo::NonCopyable_t {
public:
    using Entries_t = std::map<std::wstring, FileBuffer_t*>;
    /// The subdirectories, by name.
    using SubDirList_t = std::map<std::wstring, std::unique_ptr<DirectoryImpl_t>>;

    /// Subdirectories nest no deeper than this below the root.
    static constexpr int MaxDepth = 16;

    DirectoryImpl_t(PrivPartition_t& partition, FileBuffer_t& ownFile, DirectoryImpl_t* parent);

    /// Reads the records of the own file, and the subdirectories they name.
    void Read();

    /// A copy of another directory tree, over another partition object.
    void CopyFrom(const DirectoryImpl_t& other);

    const Entries_t& GetEntries() const { return entries_; }
    FileBuffer_t* Find(std::wstring_view name) const;
    FileBuffer_t& CreateFile(std::wstring_view name);
    DirectoryImpl_t* FindSubdirectory(std::wstring_view name) const;

    bool IsRoot() const { return parent_ == nullptr; }

    /// A file's blocks or attributes changed: make sure its records fit (`RootDirFull_t`), and mark the directory.
    void OnFileChanged();
    void MarkChanged() { changed_ = true; }

    /// Writes the changed directories of this tree, deepest first.
    void WriteChanges();

private:
    std::uint32_t CountRecords() const;
    void MakeRoom();
    void Write();
    int GetDepth() const;

    /// Where the records begin in the own file.
    std::uint32_t GetStart() const;

    PrivPartition_t* partition_;
    FileBuffer_t* ownFile_;
    DirectoryImpl_t* parent_;
    Entries_t entries_;
    std::map<std::wstring, std::unique_ptr<FileBuffer_t>> files_;
    SubDirList_t subdirectories_;
    /// The name fields as read, of the entries whose names would not give them back (DirectoryRecord_t::storedName).
    std::map<std::wstring, std::string> storedNames_;
    bool changed_ = false;
};

} // namespace dsk
