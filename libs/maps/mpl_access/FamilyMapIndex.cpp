/*
 * Reads and writes the table that leads from a map id to the product and tile holding it.
 * GetFamilyMapIndex finds the path, reads the file and keeps the last family's table in one
 * process-wide slot behind a mutex, which ForgetFamilyMapIndex empties. Tables are handed out as
 * shared pointers, so one in use survives its replacement in the slot.
 */
#include "mpl_access/FamilyMapIndex.h"

#include "glo/Bytes.h"
#include "glo/ThreadSafety.h"
#include "glo/win/Path.h"
#include "glo/win/ReadOnlyFile.h"
#include "mpl/Errors.h"
#include "mpl/Layout.h"
#include "mpl_access/impl/ProductRemoval.h"
#include "tdb/ProductDir.h"

#include <filesystem>
#include <iterator>
#include <memory>

namespace mpl {

namespace {

// Low byte first: the bytes 34 12 00 00 (hex) give 0x1234. The casts through unsigned char keep
// bytes from 0x80 up from being sign-extended. The caller makes sure that four bytes exist at the
// place.
std::uint32_t Word(const std::string& bytes, std::size_t at)
{
    return static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at])) |
           static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at + 1])) << 8 |
           static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at + 2])) << 16 |
           static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at + 3])) << 24;
}

void PutWord(std::string& bytes, std::uint32_t value)
{
    for (int shift = 0; shift < 32; shift += 8)
        bytes.push_back(static_cast<char>(value >> shift & 0xFF));
}

struct Loaded_t {
    glo::Mutex_t lock;
    std::uint16_t familyId GLO_GUARDED_BY(lock) = 0;
    std::shared_ptr<const FamilyMapIndex_t> index GLO_GUARDED_BY(lock);
};

Loaded_t& Loaded()
{
    static Loaded_t loaded;
    return loaded;
}

bool IsInstalledMapIndex(std::string_view bytes)
{
    return bytes.starts_with(layout::InstalledMapIndexMagic);
}

bool IsInstalledMapIndexFile(const std::wstring& path)
{
    // With the error code the test does not throw. A missing file, or one shorter than the magic,
    // gives false, and GetFamilyMapIndexPath then goes on to the products' folders.
    std::error_code error;
    if (!std::filesystem::is_regular_file(win::ToSystemPath(path), error))
        return false;
    const std::unique_ptr<std::istream> in = win::OpenInputStream(path);
    std::string magic(layout::InstalledMapIndexMagic.size(), '\0');
    return *in && in->read(magic.data(), static_cast<std::streamsize>(magic.size())) && IsInstalledMapIndex(magic);
}

} // namespace

FamilyMapIndex_t ReadFamilyMapIndex(const std::wstring& path)
{
    const std::unique_ptr<std::istream> in = win::OpenInputStream(path);
    if (!*in)
        throw MapException_t(L"Cannot read the map index " + path);
    const std::string bytes{std::istreambuf_iterator<char>(*in), std::istreambuf_iterator<char>()};
    if (in->bad())
        throw MapException_t(L"The map index is damaged: " + path);
    std::size_t first = 0;
    std::size_t entrySize = layout::FamilyMapIndexEntrySize;
    if (IsInstalledMapIndex(bytes)) {
        first = layout::InstalledMapIndexHeaderSize;
        const std::size_t at = layout::InstalledMapIndexEntrySizeOffset;
        // The stored size has two bytes, so two zero bytes are added to let Word read it. A file
        // shorter than the header gets size 0, which the next test refuses.
        entrySize = bytes.size() < first ? 0 : Word(bytes.substr(at, 2) + std::string(2, '\0'), 0);
    }
    // The order matters: the first test rules out a division by zero in the last one, the second a
    // subtraction that would wrap.
    if (entrySize < layout::FamilyMapIndexEntrySize || bytes.size() < first || (bytes.size() - first) % entrySize != 0)
        throw MapException_t(L"The map index is damaged: " + path);
    FamilyMapIndex_t index;
    index.reserve((bytes.size() - first) / entrySize);
    // Steps by the file's own entry size and reads three words of each entry: of a 16-byte entry
    // the last 4 bytes are skipped.
    for (std::size_t at = first; at < bytes.size(); at += entrySize)
        index.push_back({Word(bytes, at), Word(bytes, at + 4), Word(bytes, at + 8)});
    return index;
}

std::string EncodeFamilyMapIndex(const FamilyMapIndex_t& index)
{
    std::string bytes;
    bytes.reserve(index.size() * layout::FamilyMapIndexEntrySize);
    for (const auto& entry : index) {
        PutWord(bytes, entry.mapId);
        PutWord(bytes, entry.productKey);
        PutWord(bytes, entry.tileId);
    }
    return bytes;
}

std::wstring GetFamilyMapIndexPath(std::uint16_t familyId)
{
    const auto& directory = tdb::ProductDir_t::Instance();
    if (!directory.HasFamily(familyId))
        throw MapException_t(L"Looking for Family ID: " + std::to_wstring(familyId));
    // A family that the mapping application installed names its map index file in its settings.
    if (const auto& named = directory.GetFamily(familyId).idx; named && IsInstalledMapIndexFile(*named))
        return *named;
    for (const auto& [id, product] : directory.GetProducts()) {
        if (product.GetFamilyId() != familyId || product.GetDirectory().empty())
            continue;
        auto own = win::ToForwardSlashes(product.GetDirectory());
        // Trailing slashes are cut so that GetFolder gives the parent of the product's folder, not
        // that folder itself.
        while (own.size() > 1 && own.back() == L'/')
            own.pop_back();
        return win::SplitPath_t(own).GetFolder() + std::wstring(layout::FamilyMapIndexName);
    }
    throw MapException_t(L"Looking for Family ID: " + std::to_wstring(familyId));
}

std::shared_ptr<const FamilyMapIndex_t> GetFamilyMapIndex(std::uint16_t familyId)
{
    impl::WatchProductRemovals();
    auto& loaded = Loaded();
    const glo::Lock_t guard{loaded.lock};
    if (loaded.index && loaded.familyId == familyId)
        return loaded.index;
    // Answered without touching the slot, so the family loaded there stays.
    if (familyId == 0)
        return std::make_shared<const FamilyMapIndex_t>();
    const auto path = GetFamilyMapIndexPath(familyId);
    std::error_code error;
    // A family without an index file gets an empty table, which is kept like a real one until the
    // slot is emptied or another family takes it.
    auto index = std::filesystem::is_regular_file(win::ToSystemPath(path), error)
                     ? std::make_shared<const FamilyMapIndex_t>(ReadFamilyMapIndex(path))
                     : std::make_shared<const FamilyMapIndex_t>();
    // Stored only after the read has succeeded, so an exception leaves the former family in place.
    loaded.familyId = familyId;
    loaded.index = index;
    return index;
}

// A linear walk that gives the first of several entries with the same id. The pointer leads into
// the index and is good only as long as that is alive.
const FamilyMapEntry_t* FindFamilyMap(const FamilyMapIndex_t& index, std::uint32_t mapId)
{
    for (const auto& entry : index)
        if (entry.mapId == mapId)
            return &entry;
    return nullptr;
}

void ForgetFamilyMapIndex()
{
    auto& loaded = Loaded();
    const glo::Lock_t guard{loaded.lock};
    loaded.index.reset();
    loaded.familyId = 0;
}

} // namespace mpl
