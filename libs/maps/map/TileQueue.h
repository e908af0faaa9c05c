#pragma once

#include "glo/SmartPtr.h"
#include "map/Tile.h"
#include "tdb/ProductDir.h"
#include "thr/Interface.h"
#include "thr/Object.h"
#include "thr/Proxy.h"
#include "thr/Thread.h"

#include <chrono>
#include <cstdint>
#include <list>
#include <map>
#include <memory>
#include <vector>

// The render queue of map tiles and its workers: one thread per processor, each rendering one tile at a time.
// The queue lives on the user-interface thread; workers reach it, and it reaches them, only through posted calls.
// The calls carry typed copies of their arguments (thr/Interface.h), not stacks of bytes, so a call cannot arrive
// with arguments left over or missing. The workers only render the map plane: the overlays of the user's data are
// drawn over each tile by the assembler on the user-interface thread, and nothing asks a worker to complete a tile
// with its elevation grid or to build three-dimensional meshes and their labels, so neither side has calls for them.
namespace map {

/// One render request: the tile, how its requester draws, and the flush it was made after.
struct TileRequest_t {
    TileDescriptor_t descriptor;
    DrawOrders_t orders;
    gdi::LayerFactoryIntf_t* layers = nullptr; ///< not owned; lives as long as the process
    bool elevation = false;                    ///< never asked for in this system
    std::int32_t chartKind = 2;
    double referenceLatitude = 0;
    /// The product's bounds, which the own map fills with the product background.
    geo::Box_t productBounds = geo::Box_t::World();
    /// The product keeps its own map's points where detail maps cover it.
    bool ownMapUnclipped = false;
    /// What the own map keeps under detail maps: 1 its areas, 2 its lines, 4 its points.
    std::uint8_t ownMapKeeps = 7;
    /// A card product: the coverage areas of its installed maps are drawn over everything.
    bool coverage = false;
    /// The resolution bits from which the product's detail maps draw even where its own map is as fine.
    std::uint8_t detailThreshold = 32;
    /// The tile factory's flush count when the request was made: a tile of an older count is never kept.
    std::uint64_t generation = 0;
    /// The disk cache has room: a fresh tile is written to its file. Without room no file is written, since none
    /// would ever be indexed or deleted.
    bool writeFile = true;
};

class TileWorkerProxy_t;
class TileQueueManagerImplProxy_t;

/// A worker, as the queue sees it.
class TileWorkerIntf_t : public thr::Interface_t {
public:
    using RemoteProxy_t = TileWorkerProxy_t;
    virtual void RenderTile(const TileRequest_t& request) = 0;
    /// The product that the tiles now show; the worker lets go of the maps of the one before.
    virtual void SelectProduct(std::uint32_t productId) = 0;
    virtual void ReleaseProduct(std::uint32_t productId) = 0;
};

/// The queue, as the workers see it.
class TileQueueManagerImplIntf_t : public thr::Interface_t {
public:
    using RemoteProxy_t = TileQueueManagerImplProxy_t;
    /// The worker waits for this one.
    virtual void AddWorker(const glo::SmartPtr_t<TileWorkerIntf_t>& worker) = 0;
    /// A tile is done. `keep` is false for the empty tile of a render that failed, which is shown but not cached.
    virtual void TileRendered(const TilePtr_t& tile, std::uint64_t generation, bool keep) = 0;
    /// The job ended without a tile: cancelled, or begun before the last flush.
    virtual void RequestDone(const TileDescriptor_t& descriptor) = 0;
};

class TileWorkerProxy_t final : public thr::ProxyOf_t<TileWorkerIntf_t> {
public:
    using ProxyOf_t::ProxyOf_t;
    void RenderTile(const TileRequest_t& request) override { Post<&TileWorkerIntf_t::RenderTile>(request); }
    void SelectProduct(std::uint32_t productId) override { Post<&TileWorkerIntf_t::SelectProduct>(productId); }
    void ReleaseProduct(std::uint32_t productId) override { Post<&TileWorkerIntf_t::ReleaseProduct>(productId); }
};

class TileQueueManagerImplProxy_t final : public thr::ProxyOf_t<TileQueueManagerImplIntf_t> {
public:
    using ProxyOf_t::ProxyOf_t;
    void AddWorker(const glo::SmartPtr_t<TileWorkerIntf_t>& worker) override
    {
        Call<&TileQueueManagerImplIntf_t::AddWorker>(worker);
    }
    void TileRendered(const TilePtr_t& tile, std::uint64_t generation, bool keep) override
    {
        Post<&TileQueueManagerImplIntf_t::TileRendered>(tile, generation, keep);
    }
    void RequestDone(const TileDescriptor_t& descriptor) override
    {
        Post<&TileQueueManagerImplIntf_t::RequestDone>(descriptor);
    }
};

/// The queue of render requests, highest priority first and the earliest among equals, handed one at a time to
/// idle workers. A request whose descriptor is queued already is dropped; when the head request is being rendered
/// (asked for again after a cancel), dispatch waits for that render. A product that leaves the product directory is
/// let go by every worker. User-interface thread: its own members fail an assertion in debug builds when another
/// thread calls them.
class TileQueueImpl_t final : public thr::ObjectOf_t<TileQueueManagerImplIntf_t>, private tdb::ProductDirListener_t {
public:
    /// Starts `workers` threads, which register themselves later.
    explicit TileQueueImpl_t(unsigned workers);
    /// Cancels the renders in hand, lets go of the workers and waits for their threads to end.
    ~TileQueueImpl_t() override;

    void QueueRequest(const TileRequest_t& request, std::int32_t priority);
    /// Drops the queued request of the descriptor, or else asks the worker that renders it to abandon it.
    void Cancel(const TileDescriptor_t& descriptor);
    void CancelAll();
    /// Budgets compose tiles of a product whose maps are many, and tells the workers.
    void SelectProduct(std::uint32_t productId, bool budgeted);
    void ReleaseProduct(std::uint32_t productId);

    /// Pumps this thread's calls until every started worker has registered, at most until the deadline.
    void WaitForWorkers(std::chrono::milliseconds timeout);
    /// Cancels everything and lets go of the workers, which leave their loops after the job in hand.
    void ReleaseWorkers();

    std::size_t GetQueuedCount() const
    {
        CheckOwnThread();
        return requests_.size();
    }
    std::size_t GetWorkerCount() const
    {
        CheckOwnThread();
        return workers_.size();
    }
    unsigned GetStartedCount() const
    {
        CheckOwnThread();
        return started_;
    }
    bool IsIdle() const;

    void AddWorker(const glo::SmartPtr_t<TileWorkerIntf_t>& worker) override;
    void TileRendered(const TilePtr_t& tile, std::uint64_t generation, bool keep) override;
    void RequestDone(const TileDescriptor_t& descriptor) override;

    void OnProductsChanged() override {}
    void OnProductRemoved(const std::uint32_t& productId) override { ReleaseProduct(productId); }

    /// Compose tiles of budgeted products cost 8 a map; no more than this runs at once.
    static constexpr std::uint32_t BudgetLimit = 3000;

private:
    struct Entry_t {
        glo::SmartPtr_t<TileWorkerIntf_t> worker;
        bool busy = false;
        bool abandonAsked = false;
        std::uint32_t cost = 0;
        glo::Optional_t<TileDescriptor_t> descriptor;
    };

    void Dispatch();
    void EndWorkers();
    bool IsBeingRendered(const TileDescriptor_t& descriptor) const;
    void FinishTileJob(const TileDescriptor_t& descriptor);
    /// Joins the listeners of the product directory once it is there.
    void WatchProducts();

    std::vector<Entry_t> workers_;
    std::multimap<std::int32_t, TileRequest_t> requests_; ///< by negated priority
    bool budgetOn_ = false;
    std::uint32_t budgetTotal_ = 0;
    std::uint32_t productId_ = 0;
    bool dying_ = false;
    unsigned started_ = 0;
    std::vector<thr::Thread_t> threads_;
    tdb::ProductDir_t* directory_ = nullptr;
};

/// The process-wide holder of the queue. It forwards to the queue while one exists and does nothing otherwise.
class TileQueueManager_t {
public:
    /// Builds the queue on the calling thread on first use, with one worker per processor.
    static TileQueueManager_t& Instance();
    /// The holder when a queue has been built, else null: what only withdraws work never starts the workers.
    static TileQueueManager_t* Existing();

    /// Builds the queue anew with this many workers, shutting down the one before. For tools that measure.
    void Restart(unsigned workers);

    void QueueRequest(const TileRequest_t& request, std::int32_t priority);
    void Cancel(const TileDescriptor_t& descriptor);
    void CancelAll();
    void SelectProduct(std::uint32_t productId, bool budgeted);
    void ReleaseProduct(std::uint32_t productId);
    /// Waits at most 20 seconds for the workers to register, releases them and destroys the queue.
    void Shutdown();

    TileQueueImpl_t* GetQueue() { return queue_.get(); }

    static constexpr std::chrono::milliseconds RegistrationTimeout{20000};

private:
    TileQueueManager_t() = default;
    ~TileQueueManager_t();

    std::unique_ptr<TileQueueImpl_t> queue_;
};

/// One render a time on a thread of its own: reads the tile's file from the disk cache or renders it, writes the
/// file of a fresh tile and hands the tile to the queue.
class TileWorker_t final : public thr::ObjectOf_t<TileWorkerIntf_t> {
public:
    explicit TileWorker_t(TileQueueManagerImplIntf_t& queue);

    void RenderTile(const TileRequest_t& request) override;
    void SelectProduct(std::uint32_t productId) override;
    void ReleaseProduct(std::uint32_t productId) override;

private:
    void ProcessReleases();

    TileQueueManagerImplIntf_t& queue_;
    std::list<std::uint32_t> releases_;
    bool busy_ = false;
};

/// Starts one worker thread for the queue; it ends once the queue lets go of it, or has gone.
thr::Thread_t StartTileWorker(const TileQueueManagerImplIntf_t& queue);

} // namespace map
