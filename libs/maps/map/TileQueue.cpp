#include "map/TileQueue.h"

#include "glo/Encoding.h"
#include "glo/Nonfatal.h"
#include "glo/bin/fstream.h"
#include "glo/win/Error.h"
#include "glo/win/FileSystem.h"
#include "glo/win/Path.h"
#include "glo/win/SystemInfo.h"
#include "map/MapContent.h"
#include "map/RenderAborted.h"
#include "map/Styles.h"
#include "map/TileFactory.h"
#include "thr/Exception.h"
#include "thr/MessageLoop.h"
#include "thr/Thread.h"

#include <algorithm>
#include <exception>
#include <filesystem>
#include <system_error>

namespace map {

namespace {

constexpr std::uint32_t CostPerMap = 8;

} // namespace

TileQueueImpl_t::TileQueueImpl_t(unsigned workers)
{
    threads_.reserve(workers);
    try {
        for (unsigned i = 0; i < workers; ++i) {
            threads_.push_back(StartTileWorker(*this));
            ++started_;
        }
    } catch (...) {
        EndWorkers();
        throw;
    }
    WatchProducts();
}

TileQueueImpl_t::~TileQueueImpl_t()
{
    // The directory lives until the program ends; one that is gone already has forgotten itself.
    if (directory_ != nullptr && directory_ == tdb::ProductDir_t::Find())
        directory_->RemoveListener(this);
    EndWorkers();
}

void TileQueueImpl_t::WatchProducts()
{
    if (directory_ != nullptr)
        return;
    directory_ = tdb::ProductDir_t::Find();
    if (directory_ != nullptr)
        directory_->AddListener(this);
}

void TileQueueImpl_t::EndWorkers()
{
    dying_ = true;
    RefuseCalls();
    CancelAll();
    workers_.clear();
    // A worker that registers only now is refused, and one that renders sees its cancel: each leaves its loop.
    // The threads are joined, not given a time: a worker thread must not outlive the queue that its calls reach.
    for (auto& thread : threads_)
        thread.JoinServingCalls();
}

bool TileQueueImpl_t::IsBeingRendered(const TileDescriptor_t& descriptor) const
{
    return std::ranges::any_of(workers_, [&](const Entry_t& entry) {
        return entry.busy && entry.descriptor && *entry.descriptor == descriptor;
    });
}

bool TileQueueImpl_t::IsIdle() const
{
    CheckOwnThread();
    return requests_.empty() && std::ranges::none_of(workers_, [](const Entry_t& entry) { return entry.busy; });
}

void TileQueueImpl_t::QueueRequest(const TileRequest_t& request, std::int32_t priority)
{
    CheckOwnThread();
    for (const auto& [key, queued] : requests_)
        if (queued.descriptor == request.descriptor)
            return;
    requests_.emplace(-priority, request);
    Dispatch();
}

void TileQueueImpl_t::Dispatch()
{
    for (auto& entry : workers_) {
        if (entry.busy)
            continue;
        if (requests_.empty())
            return;
        const auto head = requests_.begin();
        const auto& request = head->second;
        if (IsBeingRendered(request.descriptor))
            return;
        std::uint32_t cost = 0;
        if (budgetOn_ && request.descriptor.compose) {
            const auto source = GetMapSource();
            cost = source ? CostPerMap * source->CountMaps(request.descriptor.productId, request.descriptor.box) : 0;
            if (cost < BudgetLimit && budgetTotal_ + cost > BudgetLimit)
                return;
            budgetTotal_ += cost;
        }
        // A job outside the budget records no cost rather than keeping the last job's: that cost would come off
        // the total again when this job ends, and let more compose work run than the limit allows.
        entry.cost = cost;
        entry.descriptor = request.descriptor;
        entry.busy = true;
        entry.abandonAsked = false;
        entry.worker->RenderTile(request);
        requests_.erase(head);
    }
}

void TileQueueImpl_t::FinishTileJob(const TileDescriptor_t& descriptor)
{
    for (auto& entry : workers_) {
        if (!entry.descriptor || !(*entry.descriptor == descriptor))
            continue;
        if (budgetOn_) {
            budgetTotal_ = entry.cost > budgetTotal_ ? 0 : budgetTotal_ - entry.cost;
            entry.cost = 0;
        }
        entry.busy = false;
        entry.abandonAsked = false;
        entry.descriptor.Reset();
        return;
    }
}

void TileQueueImpl_t::Cancel(const TileDescriptor_t& descriptor)
{
    CheckOwnThread();
    for (auto queued = requests_.begin(); queued != requests_.end(); ++queued)
        if (queued->second.descriptor == descriptor) {
            requests_.erase(queued);
            return;
        }
    for (auto& entry : workers_)
        if (entry.busy && entry.descriptor && *entry.descriptor == descriptor && !entry.abandonAsked) {
            entry.worker->RequestExit();
            entry.abandonAsked = true;
        }
}

void TileQueueImpl_t::CancelAll()
{
    CheckOwnThread();
    requests_.clear();
    for (auto& entry : workers_)
        if (entry.busy && !entry.abandonAsked) {
            entry.worker->RequestExit();
            entry.abandonAsked = true;
        }
}

void TileQueueImpl_t::SelectProduct(std::uint32_t productId, bool budgeted)
{
    CheckOwnThread();
    // The queue is made at start, while the products may still be being found; a product is chosen only after.
    WatchProducts();
    budgetOn_ = budgeted;
    budgetTotal_ = 0;
    productId_ = productId;
    for (auto& entry : workers_)
        entry.worker->SelectProduct(productId);
}

void TileQueueImpl_t::ReleaseProduct(std::uint32_t productId)
{
    CheckOwnThread();
    for (auto& entry : workers_)
        entry.worker->ReleaseProduct(productId);
}

void TileQueueImpl_t::WaitForWorkers(std::chrono::milliseconds timeout)
{
    CheckOwnThread();
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (workers_.size() < started_ && std::chrono::steady_clock::now() < deadline)
        thr::PumpMessagesUntil(deadline);
}

void TileQueueImpl_t::ReleaseWorkers()
{
    CheckOwnThread();
    CancelAll();
    workers_.clear();
}

void TileQueueImpl_t::AddWorker(const glo::SmartPtr_t<TileWorkerIntf_t>& worker)
{
    if (dying_)
        return;
    workers_.push_back(Entry_t{worker});
    // A worker that joins after a product was chosen learns it, so that it lets go of that product's maps when the
    // next one is chosen.
    if (productId_ != 0)
        worker->SelectProduct(productId_);
    Dispatch();
}

void TileQueueImpl_t::TileRendered(const TilePtr_t& tile, std::uint64_t generation, bool keep)
{
    if (dying_)
        return;
    const auto& descriptor = tile->GetDescriptor();
    FinishTileJob(descriptor);
    const bool stale = generation != TileFactory_t::GetFlushCount();
    if (stale) {
        // The worker may have written the file just after the flush emptied the folder. It goes before the next
        // render of this tile is dispatched, so that no worker reads it and no later start indexes it.
        std::error_code ignored;
        std::filesystem::remove(MakeTileFileName(descriptor), ignored);
    }
    Dispatch();
    // A tile made with the settings before the last flush is neither kept nor shown.
    if (!stale)
        TileFactory_t::Instance().DeliverTile(tile, keep);
}

void TileQueueImpl_t::RequestDone(const TileDescriptor_t& descriptor)
{
    if (dying_)
        return;
    FinishTileJob(descriptor);
    Dispatch();
}

namespace {

TileQueueManager_t* built = nullptr;

} // namespace

TileQueueManager_t& TileQueueManager_t::Instance()
{
    static TileQueueManager_t holder;
    if (!holder.queue_)
        holder.queue_ = std::make_unique<TileQueueImpl_t>(win::GetProcessorCount());
    built = &holder;
    return holder;
}

TileQueueManager_t* TileQueueManager_t::Existing()
{
    return built != nullptr && built->queue_ ? built : nullptr;
}

TileQueueManager_t::~TileQueueManager_t()
{
    try {
        queue_.reset();
    } catch (...) {
        // Nothing may escape a destructor; the queue's threads end with it anyway.
    }
}

void TileQueueManager_t::Restart(unsigned workers)
{
    Shutdown();
    queue_ = std::make_unique<TileQueueImpl_t>(std::max(workers, 1U));
}

void TileQueueManager_t::QueueRequest(const TileRequest_t& request, std::int32_t priority)
{
    if (queue_)
        queue_->QueueRequest(request, priority);
}

void TileQueueManager_t::Cancel(const TileDescriptor_t& descriptor)
{
    if (queue_)
        queue_->Cancel(descriptor);
}

void TileQueueManager_t::CancelAll()
{
    if (queue_)
        queue_->CancelAll();
}

void TileQueueManager_t::SelectProduct(std::uint32_t productId, bool budgeted)
{
    if (queue_)
        queue_->SelectProduct(productId, budgeted);
}

void TileQueueManager_t::ReleaseProduct(std::uint32_t productId)
{
    if (queue_)
        queue_->ReleaseProduct(productId);
}

void TileQueueManager_t::Shutdown()
{
    if (!queue_)
        return;
    queue_->WaitForWorkers(RegistrationTimeout);
    queue_->ReleaseWorkers();
    queue_.reset();
}

TileWorker_t::TileWorker_t(TileQueueManagerImplIntf_t& queue) : queue_(queue)
{
    CreateSharedRenderObjects();
}

void TileWorker_t::ProcessReleases()
{
    while (!releases_.empty()) {
        const auto productId = releases_.front();
        releases_.pop_front();
        if (const auto source = GetMapSource())
            source->ReleaseProduct(productId);
    }
}

void TileWorker_t::SelectProduct(std::uint32_t productId)
{
    // The product that this thread's maps serve, which may be another display's rather than the one chosen before.
    const auto source = GetMapSource();
    if (const auto served = source ? source->GetThreadProductId() : 0; served != 0 && served != productId)
        releases_.push_back(served);
    if (!busy_)
        ProcessReleases();
}

void TileWorker_t::ReleaseProduct(std::uint32_t productId)
{
    releases_.push_back(productId);
    if (!busy_)
        ProcessReleases();
}

void TileWorker_t::RenderTile(const TileRequest_t& request)
{
    ProcessReleases();
    busy_ = true;
    const auto& descriptor = request.descriptor;
    // A request that names no layer factory draws in the software layers that every worker can make.
    auto& layers = request.layers != nullptr ? *request.layers : TileLayerFactory_t::Instance();
    glo::SmartPtr_t<Tile_t> tile;
    bool fresh = false;
    try {
        const auto path = win::FromFilesystemPath(MakeTileFileName(descriptor));
        if (win::IsFile(path)) {
            tile = glo::MakeSmart<Tile_t>(layers);
            bin::ifstream file{path};
            tile->Read(file, descriptor.styles);
            if (!file || !(tile->GetDescriptor() == descriptor))
                tile.Reset();
        }
    } catch (const thr::AbortThread_t&) {
        throw;
    } catch (...) {
        // A cached tile that cannot be read is drawn again.
        tile.Reset();
    }

    bool keep = true;
    try {
        if (!tile) {
            tile = glo::MakeSmart<Tile_t>(descriptor, layers);
            tile->Render(TileRenderInput_t{&request.orders, &GetCancel(), request.chartKind, request.referenceLatitude,
                                           request.productBounds, request.ownMapUnclipped, request.ownMapKeeps,
                                           request.coverage, request.detailThreshold});
            fresh = true;
        }
        if (request.generation != TileFactory_t::GetFlushCount()) {
            // Begun with the settings before a flush: neither written nor delivered.
            queue_.RequestDone(descriptor);
        } else {
            if (fresh && request.writeFile) {
                try {
                    tile->SaveToDiskCache();
                } catch (const thr::AbortThread_t&) {
                    throw;
                } catch (...) {
                    // A tile that cannot be saved is drawn again the next time; the display has it now.
                }
            }
            queue_.TileRendered(TilePtr_t{tile.Get()}, request.generation, keep);
        }
    } catch (const thr::AbortThread_t&) {
        busy_ = false;
        throw;
    } catch (const RenderAborted_t&) {
        queue_.RequestDone(descriptor);
    } catch (...) {
        // A worker thread may not end by a throw: the failure is logged and the display gets an empty tile.
        try {
            throw;
        } catch (const glo::Exception_t& failure) {
            glo::LogNonfatalException(failure);
        } catch (const std::exception& failure) {
            // The standard library's texts here are in the system's encoding, UTF-8, not a Windows code page.
            glo::LogNonfatalError(win::FromSystemText(failure.what()));
        } catch (...) {
            // A failure of no known type has no message to log but this.
            glo::LogNonfatalError(L"Caught unknown exception");
        }
        // The display still gets a tile, empty and not cached, so that its progress completes and its labels are
        // placed. When not even that can be made, as when memory runs out, the job ends without a tile: the queue
        // must not wait for it, nor the worker end.
        glo::SmartPtr_t<Tile_t> empty;
        try {
            empty = glo::MakeSmart<Tile_t>(descriptor, layers);
            empty->CreateLayers();
        } catch (const thr::AbortThread_t&) {
            busy_ = false;
            throw;
        } catch (...) {
            glo::LogCurrentException();
            empty.Reset();
        }
        if (empty)
            queue_.TileRendered(TilePtr_t{empty.Get()}, request.generation, false);
        else
            queue_.RequestDone(descriptor);
    }
    busy_ = false;
    ProcessReleases();
    // The worker's maps are let go after every job but for the few that the next tile most likely needs again: the
    // tiles of a view lie side by side, and opening those maps again for each would cost more than keeping four.
    if (const auto source = GetMapSource())
        source->ReleaseThreadMaps();
}

thr::Thread_t StartTileWorker(const TileQueueManagerImplIntf_t& queue)
{
    return thr::Thread_t{[address = thr::AddressOf<TileQueueManagerImplIntf_t>(queue)]() mutable {
        TileQueueManagerImplProxy_t proxy{std::move(address)};
        const auto worker = glo::MakeSmart<TileWorker_t>(proxy);
        try {
            proxy.AddWorker(worker);
        } catch (const thr::AbortThread_t&) {
            // The queue went before this worker could join it: there is nothing to render.
            return;
        }
        worker->Run();
    }};
}

} // namespace map
