#include "dsk/impl/DirectoryImpl.h"

#include "dsk/Directory.h"
#include "dsk/Errors.h"
#include "dsk/Image.h"
#include "dsk/impl/PrivPartition.h"
#include "glo/fil/FileError.h"

#include <fmt/xchar.h>

#include <algorithm>
#include <tuple>
#include <vector>

namespace dsk {
namespace {

/// Closes a buffer that was opened for the length of a scope.
class OpenedBuffer_t {
public:
    OpenedBuffer_t(FileBuffer_t& buffer, bool writing) : buffer_(&buffer) { buffer_->Open(writing); }
    ~OpenedBuffer_t()
    {
        if (buffer_) {
            try {
                buffer_->Close();
            } catch (const glo::Exception_t&) {
                // Only after another failure, which is already on its way.
            }
        }
    }

    /// Closes now, and lets the failures of closing through.
    void Close() { std::exchange(buffer_, nullptr)->Close(); }

private:
    FileBuffer_t* buffer_;
};

} // namespace

DirectoryImpl_t::DirectoryImpl_t(PrivPartition_t& partition, FileBuffer_t& ownFile, DirectoryImpl_t* parent)
    : partition_(&partition), ownFile_(&ownFile), parent_(parent)
{
    if (IsRoot())
        entries_[std::wstring{}] = ownFile_;
}

int DirectoryImpl_t::GetDepth() const
{
    int depth = 0;
    for (const DirectoryImpl_t* above = parent_; above; above = above->parent_)
        ++depth;
    return depth;
}

std::uint32_t DirectoryImpl_t::GetStart() const
{
    return IsRoot() ? std::uint32_t{partition_->GetBootRecord().directoryStartSector} * SectorSize : 0;
}

void DirectoryImpl_t::Read()
{
    FileBuffer_t& file = *ownFile_;
    if (!file.IsDirectory() || file.GetSize() % DirectoryRecord_t::Size != 0)
        throw fil::BadFile_t{file.GetName()};
    if (GetDepth() > MaxDepth)
        throw BadStream_t{
            fmt::format(L"Directory {} lies more than {} directories deep, as in a loop", file.GetName(), MaxDepth)};

    std::vector<DirectoryRecord_t> records;
    {
        OpenedBuffer_t opened{file, false};
        std::uint8_t bytes[DirectoryRecord_t::Size];
        for (std::uint32_t position = GetStart(); position < file.GetSize();) {
            file.ReadAt(bytes, DirectoryRecord_t::Size, position);
            DirectoryRecord_t record = DirectoryRecord_t::Read(bytes);
            if (!record.blocks.empty())
                records.push_back(std::move(record));
        }
        opened.Close();
    }
    const auto key = [](const DirectoryRecord_t& record) { return std::tie(record.name, record.part); };
    std::stable_sort(records.begin(), records.end(),
                     [&](const DirectoryRecord_t& a, const DirectoryRecord_t& b) { return key(a) < key(b); });
    // A second record of the same name and part would give that part's blocks twice over; the first one read
    // stands, and the blocks of the other stay free.
    records.erase(std::unique(records.begin(), records.end(),
                              [&](const DirectoryRecord_t& a, const DirectoryRecord_t& b) { return key(a) == key(b); }),
                  records.end());

    // A file is the records of one name. Grouping by name rather than by part numbers alone keeps a stray
    // continuation record, whose first part is missing, from adding its blocks to the file before it.
    for (auto group = records.begin(); group != records.end();) {
        auto end = std::find_if(group, records.end(),
                                [&](const DirectoryRecord_t& record) { return record.name != group->name; });
        // The root's own records were read with the partition.
        if (!(IsRoot() && group->name.empty())) {
            std::vector<std::uint16_t> blocks;
            for (auto record = group; record != end; ++record)
                blocks.insert(blocks.end(), record->blocks.begin(), record->blocks.end());
            auto buffer = std::make_unique<FileBuffer_t>(*partition_, this, group->name, group->size, group->directory,
                                                         group->readOnly, std::move(blocks));
            FileBuffer_t& entry = *buffer;
            files_[group->name] = std::move(buffer);
            entries_[group->name] = &entry;
            if (!group->storedName.empty())
                storedNames_[group->name] = group->storedName;
            if (entry.IsDirectory() && !entry.GetName().empty()) {
                auto subdirectory = std::make_unique<DirectoryImpl_t>(*partition_, entry, this);
                subdirectory->Read();
                subdirectories_[entry.GetName()] = std::move(subdirectory);
            }
        }
        group = end;
    }
}

void DirectoryImpl_t::CopyFrom(const DirectoryImpl_t& other)
{
    storedNames_ = other.storedNames_;
    for (const auto& [name, file] : other.entries_) {
        if (file == other.ownFile_ && IsRoot())
            continue;
        auto buffer = std::make_unique<FileBuffer_t>(*partition_, this, name, file->GetSize(), file->IsDirectory(),
                                                     file->IsReadOnly(), file->GetBlocks());
        FileBuffer_t& entry = *buffer;
        files_[name] = std::move(buffer);
        entries_[name] = &entry;
        if (const auto found = other.subdirectories_.find(name); found != other.subdirectories_.end()) {
            auto subdirectory = std::make_unique<DirectoryImpl_t>(*partition_, entry, this);
            subdirectory->CopyFrom(*found->second);
            subdirectories_[name] = std::move(subdirectory);
        }
    }
}

FileBuffer_t* DirectoryImpl_t::Find(std::wstring_view name) const
{
    const auto found = entries_.find(NormalizeName(name));
    return found == entries_.end() ? nullptr : found->second;
}

DirectoryImpl_t* DirectoryImpl_t::FindSubdirectory(std::wstring_view name) const
{
    const auto found = subdirectories_.find(NormalizeName(name));
    return found == subdirectories_.end() ? nullptr : found->second.get();
}

FileBuffer_t& DirectoryImpl_t::CreateFile(std::wstring_view name)
{
    if (!IsRoot() && ownFile_->IsReadOnly())
        throw fil::BadFile_t{ownFile_->GetName()};
    std::wstring normalized = NormalizeName(name);
    // Names are stored in US-ASCII, where every other character would become the same '?': two such names
    // would share their stored name, and on reading one file would take the place of the other. The empty name is
    // the root's own entry.
    if (normalized.empty() || std::ranges::any_of(normalized, [](wchar_t character) { return character > 0x7F; }))
        throw fil::BadFileName_t{std::wstring{name}};
    // A name listed already keeps its file: a new empty entry would drop that file's blocks from the listing.
    if (FileBuffer_t* existing = Find(normalized))
        return *existing;
    auto buffer =
        std::make_unique<FileBuffer_t>(*partition_, this, normalized, 0, false, false, std::vector<std::uint16_t>{});
    FileBuffer_t& entry = *buffer;
    files_[normalized] = std::move(buffer);
    entries_[normalized] = &entry;
    try {
        OnFileChanged();
    } catch (...) {
        // The new entry goes on any failure, which then goes on to the caller.
        entries_.erase(normalized);
        files_.erase(normalized);
        throw;
    }
    return entry;
}

std::uint32_t DirectoryImpl_t::CountRecords() const
{
    std::uint32_t records = 0;
    for (const auto& [name, file] : entries_)
        records += RecordsForBlocks(static_cast<std::uint32_t>(file->GetBlocks().size()));
    return records;
}

void DirectoryImpl_t::OnFileChanged()
{
    // The records are written once, at the disk's flush, rather than after every new file or closed writer: a
    // builder that adds hundreds of files would otherwise rewrite the whole directory as often. The root finds its
    // room at once, so that a root that cannot grow refuses the file that needs the room.
    if (IsRoot())
        MakeRoom();
    changed_ = true;
}

void DirectoryImpl_t::MakeRoom()
{
    FileBuffer_t& file = *ownFile_;
    for (;;) {
        const std::uint64_t needed = GetStart() + std::uint64_t{CountRecords()} * DirectoryRecord_t::Size;
        if (needed <= file.GetSize())
            return;
        const std::size_t blocksBefore = file.blocks_.size();
        const std::uint32_t sizeBefore = file.size_;
        const bool readOnly = std::exchange(file.readOnly_, false);
        try {
            glo::Bytes_t unused(static_cast<std::size_t>(needed - file.GetSize()));
            for (std::size_t at = 0; at < unused.size(); at += DirectoryRecord_t::Size)
                DirectoryRecord_t::WriteUnused(unused.data() + at);
            OpenedBuffer_t opened{file, true};
            std::uint32_t position = file.GetSize();
            file.WriteAt(unused.data(), static_cast<std::uint32_t>(unused.size()), position);
            opened.Close();
            file.readOnly_ = readOnly;
        } catch (const RootDirFull_t&) {
            // The root stays one run: the blocks that broke it go back.
            while (file.blocks_.size() > blocksBefore) {
                partition_->FreeBlock(file.blocks_.back());
                file.blocks_.pop_back();
            }
            file.size_ = sizeBefore;
            file.readOnly_ = readOnly;
            throw;
        } catch (...) {
            // The file keeps its flag on any failure, which then goes on to the caller.
            file.readOnly_ = readOnly;
            throw;
        }
    }
}

void DirectoryImpl_t::Write()
{
    FileBuffer_t& file = *ownFile_;
    glo::Bytes_t bytes;
    for (const auto& [name, entry] : entries_) {
        const std::vector<std::uint16_t>& blocks = entry->GetBlocks();
        const std::uint32_t count = RecordsForBlocks(static_cast<std::uint32_t>(blocks.size()));
        for (std::uint32_t part = 0; part < count; ++part) {
            DirectoryRecord_t record;
            record.name = name;
            if (const auto stored = storedNames_.find(name); stored != storedNames_.end())
                record.storedName = stored->second;
            record.part = static_cast<std::uint8_t>(part);
            if (part == 0) {
                record.size = entry->GetSize();
                record.directory = entry->IsDirectory();
                record.readOnly = entry->IsReadOnly();
            }
            const std::size_t first = std::size_t{part} * BlocksPerRecord;
            const std::size_t last = std::min(blocks.size(), first + BlocksPerRecord);
            if (first < last)
                record.blocks.assign(blocks.begin() + static_cast<std::ptrdiff_t>(first),
                                     blocks.begin() + static_cast<std::ptrdiff_t>(last));
            bytes.resize(bytes.size() + DirectoryRecord_t::Size);
            record.Write(bytes.data() + bytes.size() - DirectoryRecord_t::Size);
        }
    }
    if (IsRoot()) {
        const std::uint32_t room = file.GetSize() > GetStart() ? file.GetSize() - GetStart() : 0;
        const std::size_t written = bytes.size();
        if (written < room) {
            bytes.resize(room);
            for (std::size_t at = written; at < bytes.size(); at += DirectoryRecord_t::Size)
                DirectoryRecord_t::WriteUnused(bytes.data() + at);
        }
    }

    const bool readOnly = std::exchange(file.readOnly_, false);
    try {
        OpenedBuffer_t opened{file, true};
        std::uint32_t position = GetStart();
        file.WriteAt(bytes.data(), static_cast<std::uint32_t>(bytes.size()), position);
        if (!IsRoot())
            file.SetSize(position);
        changed_ = false;
        opened.Close();
    } catch (...) {
        // The directory stays marked as changed on any failure, which then goes on to the caller.
        file.readOnly_ = readOnly;
        changed_ = true;
        throw;
    }
    file.readOnly_ = readOnly;
}

void DirectoryImpl_t::WriteChanges()
{
    for (const auto& [name, subdirectory] : subdirectories_)
        subdirectory->WriteChanges();
    if (changed_)
        Write();
}

} // namespace dsk
