#pragma once

#include "mpl/MdbFile.h"

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace mpl {

/// A subfile name as names are matched without case: each byte upper-cased as the C library does it.
std::string UpperName(std::string_view name);

/// Where the engine finds a map's subfiles: a folder, an image, or bytes in memory. The engine keeps a plain
/// pointer to it in its work area, so the database outlives every map opened from it. One thread at a time.
class MapsDatabaseIntf_t {
public:
    virtual ~MapsDatabaseIntf_t() = default;

    /// True when every subfile of a map lies in one container "<map name>.GMP"; false when each is a file.
    virtual bool KeepsContainers() const = 0;

    /// The named file, or null when the database has none. Names match without case. May throw
    /// `glo::Exception_t`, which the open hook turns into status 1.
    virtual std::unique_ptr<MdbSourceIntf_t> OpenSubfile(std::string_view name) = 0;

    /// The names of its maps (the eight digits that name a tile's subfiles), sorted.
    virtual std::vector<std::string> ListMaps() const = 0;

    /// The names of all its files, sorted, as they are stored.
    virtual std::vector<std::string> ListSubfiles() const = 0;
};

/// Tiles as files in one folder. Names are confined to the folder.
class FolderMapsDatabase_t : public MapsDatabaseIntf_t {
public:
    FolderMapsDatabase_t(std::wstring folder, bool containers) : folder_(std::move(folder)), containers_(containers) {}

    bool KeepsContainers() const override { return containers_; }
    std::unique_ptr<MdbSourceIntf_t> OpenSubfile(std::string_view name) override;
    std::vector<std::string> ListMaps() const override;
    std::vector<std::string> ListSubfiles() const override;

private:
    std::wstring folder_;
    bool containers_;
};

/// Tiles as named byte strings, handed out in pages of `pageSize` bytes.
class MemoryMapsDatabase_t : public MapsDatabaseIntf_t {
public:
    explicit MemoryMapsDatabase_t(bool containers, std::uint32_t pageSize = 4096)
        : containers_(containers), pageSize_(pageSize)
    {
    }

    /// Adds or replaces a file.
    void Add(std::string_view name, std::string bytes);

    bool KeepsContainers() const override { return containers_; }
    std::unique_ptr<MdbSourceIntf_t> OpenSubfile(std::string_view name) override;
    std::vector<std::string> ListMaps() const override;
    std::vector<std::string> ListSubfiles() const override;

private:
    bool containers_;
    std::uint32_t pageSize_;
    std::map<std::string, std::shared_ptr<const std::string>> files_; ///< by upper-case name
};

} // namespace mpl
