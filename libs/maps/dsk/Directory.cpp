/*
 * Looks up and creates directory entries by passing names on to the directory's implementation,
 * and walks the entries with an iterator. The iterator holds a place and one file object, which is
 * bound to an entry only when it is dereferenced.
 */
#include "dsk/Directory.h"

#include "dsk/DirectoryIterator.h"
#include "dsk/impl/DirectoryImpl.h"
#include "glo/fil/FileError.h"

namespace dsk {
namespace {

constexpr std::size_t MaxStem = 8;
constexpr std::size_t MaxExtension = 3;

} // namespace

// A full stop with nothing after it is dropped, so "README." gives "README". An empty name passes
// and stays empty, and case is left as it is.
std::wstring NormalizeName(std::wstring_view name)
{
    const std::size_t dot = name.find(L'.');
    const std::wstring_view stem = name.substr(0, dot);
    const std::wstring_view extension = dot == name.npos ? std::wstring_view{} : name.substr(dot + 1);
    if (stem.size() > MaxStem || extension.size() > MaxExtension)
        throw fil::BadFileName_t{name};
    std::wstring normalized{stem};
    if (!extension.empty())
        normalized.append(L".").append(extension);
    return normalized;
}

DirectoryIterator_t Directory_t::begin() const
{
    return {impl_->GetEntries().begin(), *disk_};
}

DirectoryIterator_t Directory_t::end() const
{
    return {impl_->GetEntries().end(), *disk_};
}

bool Directory_t::ContainsFile(std::wstring_view name) const
{
    // `Find` returns subdirectories as well, hence the second test.
    const FileBuffer_t* file = impl_->Find(name);
    return file && !file->IsDirectory();
}

FileBuffer_t* Directory_t::Find(std::wstring_view name) const
{
    return impl_->Find(name);
}

glo::Optional_t<Directory_t> Directory_t::GetSubdirectory(std::wstring_view name) const
{
    if (DirectoryImpl_t* found = impl_->FindSubdirectory(name))
        return Directory_t{*found, *disk_};
    return {};
}

FileBuffer_t& Directory_t::CreateFile(std::wstring_view name) const
{
    return impl_->CreateFile(name);
}

DirectoryIterator_t::DirectoryIterator_t() : file_(glo::MakeSmart<File_t>()) {}

DirectoryIterator_t& DirectoryIterator_t::operator=(const DirectoryIterator_t& other)
{
    if (this == &other)
        return *this;
    place_ = other.place_;
    disk_ = other.disk_;
    FileBuffer_t* const buffer = other.file_ ? other.file_->buffer_ : nullptr;
    // An iterator made from a place has no file until it is first needed.
    if (!file_)
        file_ = glo::MakeSmart<File_t>();
    if (file_->buffer_ != buffer) {
        file_->Close();
        if (buffer)
            file_->Bind(*buffer, *disk_);
    }
    return *this;
}

File_t& DirectoryIterator_t::operator*()
{
    FileBuffer_t& buffer = *place_->second;
    if (!file_)
        file_ = glo::MakeSmart<File_t>();
    // Dereferencing again at the same place returns the same file as it stands, still open if the
    // caller opened it.
    if (file_->buffer_ != &buffer) {
        file_->Close();
        file_->Bind(buffer, *disk_);
    }
    return *file_;
}

DirectoryIterator_t& DirectoryIterator_t::operator++()
{
    // The file stays bound to the previous entry until the next dereference, which rebinds that
    // same object; a reference kept from before then shows the new entry.
    ++place_;
    return *this;
}

} // namespace dsk
