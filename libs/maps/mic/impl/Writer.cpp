#include "mic/impl/Writer.h"

#include "dsk/Directory.h"
#include "dsk/Disk.h"
#include "dsk/Errors.h"
#include "dsk/File.h"
#include "dsk/Media.h"
#include "dsk/Partition.h"
#include "dsk/Sizing.h"
#include "glo/Exception.h"
#include "glo/fil/FileError.h"
#include "glo/win/Path.h"
#include "glo/win/ResourceString.h"
#include "glo/win/SmartTempFile.h"
#include "mic/Strings.h"
#include "mic/impl/Estimate.h"
#include "mic/impl/ProductList.h"
#include "mic/impl/Rethrow.h"
#include "mpl/Errors.h"
#include "mpl/Layout.h"
#include "mpl/MapsDatabase.h"
#include "mpl/MdbFile.h"
#include "mpl_access/Map.h"
#include "mpl_access/MapsDatabase.h"
#include "tdb/ProductDir.h"
#include "thr/CancelRequested.h"
#include "thr/Progress.h"
#include "tui/MessageBox.h"
#include "zgb/Database.h"

#include <fmt/format.h>
#include <fmt/xchar.h>

#include <map>
#include <memory>
#include <set>

namespace mic {

namespace {

/// The steps of the progress besides one a tile: the partition, the product list, the indexes, the traffic tables.
constexpr std::uint32_t FixedSteps = 4;

constexpr std::wstring_view DrivePlaceholder = L"%s";
constexpr std::wstring_view NamePlaceholder = L"%1$@";

std::wstring ReplaceAll(std::wstring_view text, std::wstring_view placeholder, std::wstring_view value)
{
    std::wstring filled;
    for (std::size_t at; (at = text.find(placeholder)) != text.npos; text.remove_prefix(at + placeholder.size()))
        filled.append(text.substr(0, at)).append(value);
    return filled.append(text);
}

/// Asks the user, through the transfer's message box, for a product's medium.
class DiskPrompter_t : public dsk::MediaPrompterIntf_t {
public:
    DiskPrompter_t(tui::MessageBoxIntf_t& messageBox, std::wstring productName)
        : messageBox_(messageBox), productName_(std::move(productName))
    {
    }

    /// The message is the prompt that the writer made, from the product's name; it is made again here so that the
    /// drive goes where the text, not the name, has its "%s".
    Answer_t Prompt(std::wstring_view, std::wstring_view drive) override
    {
        const win::Answer_t answer = messageBox_.Show(FormatInsertDiskPrompt(productName_, drive),
                                                      win::Buttons_t::OkCancel, win::Icon_t::Warning);
        return answer == win::Answer_t::Ok ? Answer_t::Retry : Answer_t::GiveUp;
    }

private:
    tui::MessageBoxIntf_t& messageBox_;
    std::wstring productName_;
};

dsk::Directory_t MakePartition(dsk::Disk_t& image, const std::wstring& name, const SizeList_t& sizes, bool fillMedium)
{
    if (fillMedium) {
        std::uint32_t free = image.GetFreeSectors();
        if (free == 0) {
            image.ShrinkLastPartition();
            free = image.GetFreeSectors();
        }
        const dsk::PartitionSize_t size = dsk::PartitionSize_t::FromSectors(free);
        dsk::Partition_t& partition = image.CreatePartition(name, size, true);
        const dsk::PartitionParams_t layout = dsk::PartitionParams_t::ForExponent(sizes, size.blockShift);
        if (layout.blockCount > size.blockCount)
            throw dsk::DiskFull_t{};
        partition.Format(layout.rootBlocks);
        return partition.GetRootDirectory();
    }
    const dsk::PartitionParams_t layout = dsk::PartitionParams_t::ForFiles(sizes);
    dsk::Partition_t& partition = image.CreatePartition(name, {layout.blockCount, layout.blockShift}, true);
    partition.Format(layout.rootBlocks);
    return partition.GetRootDirectory();
}

/// A tile's subfiles as the image holds them once copied, each read back a page at a time: its maps are opened from
/// there, as the unit will find them, without reading a subfile whole or the product's folder again.
class CopiedTile_t : public mpl::MapsDatabaseIntf_t {
public:
    CopiedTile_t(const dsk::Directory_t& root, bool containers) : root_(root), containers_(containers) {}

    void Add(const std::string& name) { names_.emplace(mpl::UpperName(name), name); }

    bool KeepsContainers() const override { return containers_; }

    std::unique_ptr<mpl::MdbSourceIntf_t> OpenSubfile(std::string_view name) override
    {
        const auto found = names_.find(mpl::UpperName(name));
        if (found == names_.end())
            return nullptr;
        const std::wstring wide = glo::ToWide(found->second, glo::DefaultCodePage);
        return mpl::MakeFileSource(glo::MakeSmart<dsk::File_t>(wide, root_, dsk::File_t::Mode_t::Read), wide);
    }

    std::vector<std::string> ListMaps() const override
    {
        std::set<std::string> maps;
        for (const auto& [upper, name] : names_)
            if (upper.ends_with(containers_ ? ".GMP" : ".TRE"))
                maps.insert(name.substr(0, name.find('.')));
        return {maps.begin(), maps.end()};
    }

    std::vector<std::string> ListSubfiles() const override
    {
        std::set<std::string> names;
        for (const auto& [upper, name] : names_)
            names.insert(name);
        return {names.begin(), names.end()};
    }

private:
    const dsk::Directory_t& root_;
    bool containers_;
    /// By upper-case name, as names are matched without case.
    std::map<std::string, std::string> names_;
};

/// Copies the tile's subfiles into the image and gives its record: the store's entry with the ids of its maps.
void CopyTile(const zgb::Map_t& entry, const tdb::Product_t& product, const thr::CancelRequested_t& cancel,
              tui::MessageBoxIntf_t& messageBox, const dsk::Directory_t& root, bool includeElevation,
              bool excludeRouting, TileRecords_t& tiles)
{
    const std::string tileName = fmt::format("{:0{}}", entry.GetMapNumber(), mpl::layout::TileNameDigits);
    const mpl::MapsDatabase_t database =
        mpl::OpenTileDatabase(product, tileName, FormatInsertDiskPrompt(product.GetName(), DrivePlaceholder),
                              std::make_unique<DiskPrompter_t>(messageBox, product.GetName()), cancel);
    const bool skipRouting = excludeRouting || product.KeepsRoutingOut();
    const auto copied = std::make_shared<CopiedTile_t>(root, database.IsGmpProduct());
    for (const std::string& name : database.GetSubfileNames()) {
        const std::wstring wide = glo::ToWide(name, glo::DefaultCodePage);
        if (skipRouting && IsRoutingSubfile(wide))
            continue;
        if (!includeElevation && IsElevationSubfile(wide))
            continue;
        // A subfile of no bytes takes no block, and the image's file system keeps no file without one: it carries
        // nothing, and it is not in the image.
        database.CopySubfile(name, root);
        copied->Add(name);
    }
    const std::vector<std::string> maps = database.GetMapNames();
    // The tile's record is named after its first map: a tile without one is told as a broken installation.
    if (maps.empty())
        throw mpl::MapException_t{L"The tile " + glo::ToWide(tileName, glo::DefaultCodePage) + L" holds no map"};
    const mpl::MapsDatabase_t inImage{copied};
    zgb::Map_t record = entry;
    record.subNumbers.clear();
    for (const std::string& name : maps)
        record.subNumbers.push_back(
            static_cast<std::int32_t>(mpl::Map_t{entry.GetProductNumber(), inImage, name}.GetMapId()));
    const std::wstring key =
        glo::ToWide(maps.front(), glo::DefaultCodePage) + (database.IsGmpProduct() ? L".GMP" : L".TRE");
    tiles.try_emplace(key, std::move(record));
}

[[noreturn]] void ReportBrokenProduct(tui::MessageBoxIntf_t& messageBox, const zgb::Map_t& entry)
{
    messageBox.Show(win::ResourceString_t{strings::BrokenProductInstallation}.Format(entry.GetFirstText()),
                    win::Buttons_t::Ok, win::Icon_t::Warning);
    throw glo::ExitThread_t{};
}

void ImportHostFiles(const dsk::Directory_t& root, const std::vector<std::wstring>& paths)
{
    for (const std::wstring& path : paths) {
        const win::SplitPath_t parts{path};
        // Upper case of the ASCII letters only, not the user's language: under a Turkish locale "i" would become a
        // dotted capital that an image's 8.3 name cannot hold, and the unit would not find "00000123.MDR".
        dsk::File_t file{AsciiUpper(parts.GetFullName()), root, dsk::File_t::Mode_t::Write};
        file.ImportFromHostFile(path);
    }
}

void Write(dsk::Disk_t& image, const thr::CancelRequested_t& cancel, tui::MessageBoxIntf_t& messageBox,
           const zgb::Database_t& store, const std::vector<std::wstring>& indexFiles,
           const std::vector<std::wstring>& trafficFiles, const std::vector<std::wstring>& typeFiles,
           thr::Progress_t& progress, bool includeElevation, bool fillMedium, bool excludeRouting)
{
    progress.SetTotal(static_cast<std::uint32_t>(store.GetMaps().size()) + FixedSteps);

    SizeList_t sizes;
    AddHostFileSizes(sizes, indexFiles);
    AddHostFileSizes(sizes, trafficFiles);
    // The type files are counted again with their families, which leaves the partition that much larger.
    AddHostFileSizes(sizes, typeFiles);
    {
        // The listing's scratch file is read only here, so it goes as soon as the sizes are known, not at the end.
        const win::SmartTempFile_t scratch{L"doc"};
        ListTileSubfileSizes(sizes, store, scratch.GetPath(), includeElevation, excludeRouting);
    }
    const dsk::Directory_t root = MakePartition(image, store.GetVol().name, sizes, fillMedium);
    progress.Advance(1);

    const tdb::ProductDir_t& products = tdb::ProductDir_t::Instance();
    TileRecords_t tiles;
    ProductTable_t productTable;
    for (const zgb::Map_t& entry : store.GetMaps()) {
        if (cancel.IsCancelRequested())
            throw glo::Terminate_t{};
        const tdb::Product_t& product = products.GetProduct(entry.GetProductNumber());
        productTable.try_emplace(entry.GetProductNumber(),
                                 ProductText_t{product.GetCodePage(), product.GetFamilyName()});
        try {
            CopyTile(entry, product, cancel, messageBox, root, includeElevation, excludeRouting, tiles);
            // A tile's files are opened through the program's file layer, whose missing file is
            // `fil::FileNotFound_t`; the system's own `win::FileNotFound_t` comes only from resources and safe
            // writes, never from a tile, so that is the one heard here.
        } catch (const fil::FileNotFound_t&) {
            ReportBrokenProduct(messageBox, entry);
        } catch (const mpl::MapException_t&) {
            ReportBrokenProduct(messageBox, entry);
        } catch (const mpl::MdbException_t&) {
            ReportBrokenProduct(messageBox, entry);
        }
        progress.Advance(1);
    }

    const win::SmartTempFile_t productList{L"opk"};
    ProductMaps_t productMaps;
    WriteProductList(productList.GetPath(), root, tiles, productTable, productMaps, store);
    dsk::File_t{ProductListName, root, dsk::File_t::Mode_t::Write}.ImportFromHostFile(productList.GetPath());
    progress.Advance(1);

    ImportHostFiles(root, indexFiles);
    progress.Advance(1);
    ImportHostFiles(root, trafficFiles);
    progress.Advance(1);
    ImportHostFiles(root, typeFiles);
    image.Flush();
}

} // namespace

std::wstring FormatInsertDiskPrompt(std::wstring_view productName, std::wstring_view drive)
{
    const std::wstring text = win::ResourceString_t{strings::InsertProductDisk}.GetText() +
                              win::ResourceString_t{strings::PressCancelToAbort}.GetText();
    const std::size_t at = text.find(DrivePlaceholder);
    if (at == text.npos)
        return ReplaceAll(text, NamePlaceholder, productName);
    return ReplaceAll(std::wstring_view{text}.substr(0, at), NamePlaceholder, productName) + std::wstring{drive} +
           ReplaceAll(std::wstring_view{text}.substr(at + DrivePlaceholder.size()), NamePlaceholder, productName);
}

void WriteMapImage(dsk::Disk_t& image, const thr::CancelRequested_t& cancel, tui::MessageBoxIntf_t& messageBox,
                   const zgb::Database_t& store, const std::vector<std::wstring>& indexFiles,
                   const std::vector<std::wstring>& trafficFiles, const std::vector<std::wstring>& typeFiles,
                   thr::Progress_t& progress, bool includeElevation, bool fillMedium, bool excludeRouting)
{
    try {
        Write(image, cancel, messageBox, store, indexFiles, trafficFiles, typeFiles, progress, includeElevation,
              fillMedium, excludeRouting);
    } catch (const fil::MediaUnavailable_t&) {
        throw glo::ExitThread_t{};
    }
}

} // namespace mic
