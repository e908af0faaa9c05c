#include "map/TileFactory.h"

#include "map/Overlays.h"
#include "map/SymbolImages.h"

#include "glo/Assert.h"
#include "glo/Nonfatal.h"
#include "glo/win/RegValue.h"
#include "glo/win/SystemInfo.h"

#include <algorithm>
#include <system_error>

namespace map {

namespace {

constexpr std::size_t MinMemoryTiles = 64;
constexpr std::size_t MaxMemoryTiles = 512;
constexpr std::size_t DefaultMinDiskTiles = 75;
constexpr std::size_t DefaultMaxDiskTiles = 500;
constexpr std::size_t MaxDiskTiles = 5000;
constexpr std::uint64_t MinFreeBytes = 10ULL << 20;
constexpr std::size_t MemoryFloor = 16;
constexpr std::int32_t ComposeBonus = 50;

void DeleteFile(const std::filesystem::path& path)
{
    std::error_code ignored;
    std::filesystem::remove(path, ignored);
}

/// A name that ends with the tile extension, ".tile" alone included, which a path's extension would not count.
bool IsTileFileName(const std::filesystem::path& path)
{
    return path.filename().native().ends_with(TileFileExtension);
}

} // namespace

template <class Payload>
Payload* TileLruCache_t<Payload>::Touch(const TileDescriptor_t& descriptor)
{
    const auto found = map_.find(descriptor);
    if (found == map_.end())
        return nullptr;
    list_.splice(list_.end(), list_, found->second);
    return &found->second->second;
}

template <class Payload>
void TileLruCache_t<Payload>::Insert(const TileDescriptor_t& descriptor, Payload payload)
{
    // A cache of no room indexes nothing (so evicts nothing from an empty list). An equal descriptor already held
    // keeps its node: a second node under the one map entry would be linked in the list but never found or freed.
    if (limit_ == 0 || map_.contains(descriptor))
        return;
    if (map_.size() >= limit_)
        EvictOne();
    list_.emplace_back(descriptor, std::move(payload));
    map_.emplace(descriptor, std::prev(list_.end()));
}

template <class Payload>
void TileLruCache_t<Payload>::EvictOne()
{
    if (list_.empty())
        return;
    auto head = list_.begin();
    map_.erase(head->first);
    auto node = std::move(*head);
    list_.erase(head);
    if (evict_)
        evict_(node.first, node.second);
}

template <class Payload>
void TileLruCache_t<Payload>::Shrink(std::size_t count)
{
    while (map_.size() > count)
        EvictOne();
}

template <class Payload>
void TileLruCache_t<Payload>::Clear()
{
    map_.clear();
    list_.clear();
}

template class TileLruCache_t<TilePtr_t>;
template class TileLruCache_t<std::filesystem::path>;

std::size_t TileFactory_t::ComputeMemoryLimit(std::uint64_t physicalKilobytes)
{
    return std::clamp<std::size_t>(static_cast<std::size_t>(physicalKilobytes / 10240), MinMemoryTiles, MaxMemoryTiles);
}

std::size_t TileFactory_t::ComputeDiskLimit(std::uint64_t freeBytes, glo::Optional_t<std::uint32_t> setting)
{
    if (freeBytes < MinFreeBytes)
        return 0;
    const auto tenth = static_cast<std::size_t>((freeBytes >> 20) / 10);
    if (!setting)
        return std::clamp(tenth, DefaultMinDiskTiles, DefaultMaxDiskTiles);
    return std::min<std::size_t>(*setting, std::min(tenth, MaxDiskTiles));
}

glo::Optional_t<std::uint32_t> TileFactory_t::ReadDiskCacheSetting()
{
    // The settings file is edited by hand: a value that is not four bytes of binary is no setting, and the map pane,
    // built with the main window, must not end the start over it.
    try {
        return win::ConstRegValue_t<std::uint32_t>{win::ApplicationSettingsKey(), L"DiskTileCacheSize"}.Find();
    } catch (const glo::Exception_t&) {
        return {};
    }
}

namespace {

bool factoryBuilt = false;

} // namespace

TileFactory_t& TileFactory_t::Instance()
{
    static TileFactory_t factory;
    factoryBuilt = true;
    return factory;
}

TileFactory_t::TileFactory_t()
    : disk_([](const TileDescriptor_t&, std::filesystem::path& path) { DeleteFile(path); }),
      memory_([this](const TileDescriptor_t& descriptor, TilePtr_t&) { index_.Remove(descriptor); })
{
    const auto& folder = GetTileCacheFolder();
    std::error_code failed;
    const auto space = std::filesystem::space(folder, failed);
    const std::uint64_t freeBytes = failed ? 0 : space.available;
    memory_.SetLimit(ComputeMemoryLimit(win::GetPhysicalMemoryKilobytes()));
    disk_.SetLimit(ComputeDiskLimit(freeBytes, ReadDiskCacheSetting()));
    DisplaySettings_t::Instance().AddListener(this);
    MapFont_t::Instance().AddListener(this);
    ImageList_t::Instance().AddListener(this);
    OverlayManager_t::Instance().AddListener(this);
    mat::Units_t::Get().AddListener(this);
    win::MemoryManager_t::Get().AddListener(this);
    registered_ = true;
    ScanTileCache();
    RemoveOldTileCache();
}

TileFactory_t::~TileFactory_t()
{
    Release();
}

void TileFactory_t::ScanTileCache()
{
    std::error_code failed;
    for (const auto& item : std::filesystem::directory_iterator{GetTileCacheFolder(), failed}) {
        const auto& path = item.path();
        if (!IsTileFileName(path))
            continue;
        try {
            const auto descriptor = ParseTileFileName(path);
            disk_.Insert(descriptor, path);
        } catch (const glo::Exception_t&) {
            DeleteFile(path);
        }
    }
}

void TileFactory_t::RemoveOldTileCache()
{
    try {
        const auto old = GetOldTileCacheFolder();
        std::error_code failed;
        // A link is not followed: only a real folder of ours goes. Where the roaming and the local data folders are
        // one (as they may be on this platform), the old folder is the cache itself, and stays.
        if (std::filesystem::symlink_status(old, failed).type() == std::filesystem::file_type::directory &&
            !std::filesystem::equivalent(old, GetTileCacheFolder(), failed))
            std::filesystem::remove_all(old, failed);
    } catch (...) {
        // Removing the old cache is best effort; the new one is used either way.
    }
}

void TileFactory_t::RequestTile(const TileRequest_t& request, TileRequester_t* requester, std::int32_t priority)
{
    if (auto tile = LookupTile(request.descriptor)) {
        DeliverTile(tile);
        return;
    }
    auto pending = pending_.find(request.descriptor);
    if (pending == pending_.end()) {
        pending = pending_.emplace(request.descriptor, std::set<TileRequester_t*>{}).first;
        auto queued = request;
        // The flush count marks the render stale if a flush comes before it ends; with no room on disk the worker
        // writes no file that no index would ever hold or delete.
        queued.generation = GetFlushCount();
        queued.writeFile = disk_.GetLimit() > 0;
        TileQueueManager_t::Instance().QueueRequest(queued,
                                                    request.descriptor.compose ? priority + ComposeBonus : priority);
    }
    pending->second.insert(requester);
}

TilePtr_t TileFactory_t::LookupTile(const TileDescriptor_t& descriptor)
{
    auto* tile = memory_.Touch(descriptor);
    disk_.Touch(descriptor);
    return tile != nullptr ? *tile : TilePtr_t{};
}

void TileFactory_t::DeliverTile(const TilePtr_t& tile, bool keep)
{
    const auto& descriptor = tile->GetDescriptor();
    if (keep) {
        if (memory_.Touch(descriptor) == nullptr) {
            tile->MarkOverlays(OverlayManager_t::Instance().HasOverlaysIn(descriptor.box));
            memory_.Insert(descriptor, tile);
            // A memory cache of no room kept nothing, and the index holds only what the cache holds.
            if (memory_.GetLimit() > 0)
                index_.Insert(descriptor, tile);
        }
        if (disk_.Touch(descriptor) == nullptr)
            disk_.Insert(descriptor, MakeTileFileName(descriptor));
    }
    std::set<TileRequester_t*> requesters;
    if (auto pending = pending_.find(descriptor); pending != pending_.end()) {
        requesters = std::move(pending->second);
        pending_.erase(pending);
    }
    for (auto* requester : requesters)
        requester->OnTileReady(tile);
}

void TileFactory_t::OnOverlaysChanged(const std::vector<geo::Box_t>& areas)
{
    // Nothing is drawn again and no cache changes; only the mark that a tile takes when it is added is brought up to
    // date, since overlays added or removed later would otherwise leave it saying what was true at the adding.
    const auto& overlays = OverlayManager_t::Instance();
    for (const auto& area : areas)
        for (const auto& entry : index_.FindOverlapping(area))
            entry->second->MarkOverlays(overlays.HasOverlaysIn(entry->first.box));
}

void TileFactory_t::CancelRequest(const TileDescriptor_t& descriptor, TileRequester_t* requester)
{
    const auto pending = pending_.find(descriptor);
    if (pending == pending_.end())
        return;
    pending->second.erase(requester);
    if (!pending->second.empty())
        return;
    // A queue manager not built (or gone at exit) holds no request to cancel: it is not built for that.
    if (auto* queue = TileQueueManager_t::Existing())
        queue->Cancel(descriptor);
    pending_.erase(pending);
}

void TileFactory_t::AddListener(TileFactoryListener_t* listener)
{
    glo::Assert(listener != nullptr);
    listeners_.insert(listener);
}

void TileFactory_t::Flush()
{
    ++flushes_;
    // As for a cancel: a queue manager that does not exist has no work to stop.
    if (auto* queue = TileQueueManager_t::Existing())
        queue->CancelAll();
    pending_.clear();
    memory_.Clear();
    index_.Clear();
    disk_.Clear();
    std::error_code failed;
    for (const auto& item : std::filesystem::directory_iterator{GetTileCacheFolder(), failed})
        if (IsTileFileName(item.path()))
            DeleteFile(item.path());
    const auto listeners = listeners_;
    for (auto* listener : listeners)
        listener->OnTilesFlushed();
}

void TileFactory_t::OnFontChanged()
{
    // Called by the font's owner, which cannot take a failure: it is logged. A failure that is not one of ours is
    // logged as unknown, whatever text it carries.
    try {
        Flush();
    } catch (const glo::Exception_t& failure) {
        glo::LogNonfatalException(failure);
    } catch (...) {
        glo::LogNonfatalError(L"Caught unknown exception");
    }
}

void TileFactory_t::Release()
{
    try {
        if (registered_) {
            DisplaySettings_t::Instance().RemoveListener(this);
            MapFont_t::Instance().RemoveListener(this);
            ImageList_t::Instance().RemoveListener(this);
            OverlayManager_t::Instance().RemoveListener(this);
            mat::Units_t::Get().RemoveListener(this);
            win::MemoryManager_t::Get().RemoveListener(this);
            registered_ = false;
        }
        pending_.clear();
        memory_.Clear();
        index_.Clear();
        disk_.Clear();
    } catch (...) {
        // Called from the destructor and on the way out of the program: nothing may escape there.
    }
}

bool TileFactory_t::ReleaseSome()
{
    if (memory_.GetCount() <= MemoryFloor)
        return false;
    memory_.EvictOne();
    return true;
}

bool TileFactory_t::ReleaseAll()
{
    const bool held = memory_.GetCount() > 0;
    memory_.Clear();
    index_.Clear();
    return held;
}

bool TileFactory_t::Trim()
{
    if (memory_.GetLimit() <= MemoryFloor)
        return false;
    memory_.Shrink(MemoryFloor);
    memory_.SetLimit(MemoryFloor);
    return true;
}

void ShutdownMapTiles()
{
    if (factoryBuilt)
        TileFactory_t::Instance().Release();
    if (auto* queue = TileQueueManager_t::Existing())
        queue->Shutdown();
    // The overlays and the pictures of GPS data go before the statics that they use.
    OverlayManager_t::Instance().Reset();
    ZgbImages_t::ReleaseIfBuilt();
}

} // namespace map
