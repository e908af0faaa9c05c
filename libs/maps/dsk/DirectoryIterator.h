#pragma once

#include "dsk/Directory.h"
#include "dsk/File.h"

#include <cstddef>
#include <iterator>
#include <map>
#include <string>

namespace dsk {

/// A place among a directory's entries, in name order. Dereferencing binds the iterator's one file, closed, to the
/// entry; the caller opens it. Changing the directory invalidates the iterator. A copy shares the file of the one it
/// copies.
class DirectoryIterator_t {
public:
    using Entries_t = std::map<std::wstring, FileBuffer_t*>;
    using iterator_category = std::input_iterator_tag;
    using value_type = File_t;
    using difference_type = std::ptrdiff_t;
    using pointer = File_t*;
    using reference = File_t&;

    /// At no place of no directory, with a file that is bound to nothing: only assigning to it gives it a place.
    DirectoryIterator_t();
    DirectoryIterator_t(Entries_t::const_iterator place, Disk_t& disk) : place_(place), disk_(&disk) {}
    DirectoryIterator_t(const DirectoryIterator_t&) = default;
    /// Takes the other's place. When the other's file is bound to another entry than this one's, this file is closed
    /// first, which writes it back when it was changed (what that raises passes on), and bound, closed, to the
    /// other's entry. A file on the same entry stays open.
    DirectoryIterator_t& operator=(const DirectoryIterator_t& other);

    File_t& operator*();
    File_t* operator->() { return &**this; }
    DirectoryIterator_t& operator++();

    friend bool operator==(const DirectoryIterator_t& a, const DirectoryIterator_t& b) { return a.place_ == b.place_; }

private:
    Entries_t::const_iterator place_;
    Disk_t* disk_ = nullptr;
    glo::SmartPtr_t<File_t> file_;
};

} // namespace dsk
