#pragma once

#include "glo/Optional.h"
#include "glo/ThreadSafety.h"
#include "iol/Frame.h"
#include "iol/Link.h"
#include "iou/Bus.h"
#include "iou/Exception.h"
#include "thr/Event.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <string_view>
#include <thread>
#include <vector>

namespace iou {

/// The state that the owner's thread and the two readers share. Each field group has its own lock, and no code
/// holds two at once; the events carry the wake-ups.
class UsbLinkImpl_t {
public:
    UsbLinkImpl_t(iol::Link_t& owner, std::unique_ptr<UsbDriverIntf_t> driver, bool tolerateMalformed);
    /// Stops and joins both readers before anything they use is freed.
    ~UsbLinkImpl_t();

    void Open(std::string_view devicePath);
    iol::Frame_t ReceiveFrame(iol::Timeout_t timeout);
    void SendFrame(const iol::Frame_t& frame, iol::Timeout_t timeout);
    std::uint32_t GetMaxDataSize() const;
    std::uint32_t GetUnitId() const;

private:
    using Block_t = std::vector<std::uint8_t>;

    void SendUsbPacket(std::uint8_t type, iol::PacketId_t id, glo::ByteView_t data, iol::Timeout_t timeout);
    void RunBulkReader();
    void RunInterruptReader();
    void RunReader(void (UsbLinkImpl_t::*body)());
    /// Reads one transfer into the block, which it empties first and whose room is kept from one to the next.
    bool ReadBlock(Block_t& block, std::size_t chunk, bool bulk);
    /// May trade the block for a spare one, whose room the reader then fills again.
    void Sort(Block_t& block);
    /// Takes every block queued so far for the owner's thread, and gives the room of those it used to the readers.
    bool TakeQueued();
    /// Watches the queue for a short while without sleeping; true when a frame came in that time.
    bool AwaitFrameBriefly() const;
    void StoreError(const Exception_t& error);
    [[noreturn]] void RaiseStoredError();
    bool HasError() const;
    /// Waits through the cancel object for one of the events or the error; true when the event came.
    bool WaitFor(const win::Event_t& event, iol::Timeout_t timeout);

    iol::Link_t& owner_;
    std::unique_ptr<UsbDriverIntf_t> driver_;
    const bool tolerateMalformed_;

    win::Event_t applicationData_{win::Event_t::Reset_t::Manual};
    win::Event_t bulkData_{win::Event_t::Reset_t::Manual};
    win::Event_t workerError_{win::Event_t::Reset_t::Manual};
    win::Event_t sessionStarted_{win::Event_t::Reset_t::Manual};
    win::Event_t limitKnown_{win::Event_t::Reset_t::Manual};
    win::Event_t stop_{win::Event_t::Reset_t::Manual};

    mutable glo::Mutex_t queueMutex_;
    /// The application's blocks in the order they came. The owner's thread takes them all at once, and the blocks
    /// that it has made frames of go back to the readers as spares: a transfer needs no new block unless it is
    /// larger than the room that a block keeps, and the threads lock each other out only once a batch.
    std::vector<Block_t> queue_ GLO_GUARDED_BY(queueMutex_);
    std::vector<Block_t> spare_ GLO_GUARDED_BY(queueMutex_);
    /// The length of the queue, changed under its lock, for a look without it.
    std::atomic<std::size_t> queuedFrames_ = 0;
    /// The bytes of the blocks that the host has not taken yet, headers included; added to under the queue's lock.
    std::atomic<std::size_t> queuedBytes_ = 0;
    /// The owner's thread's own: the blocks taken from the queue, and the next to make a frame of.
    std::vector<Block_t> taken_;
    std::size_t next_ = 0;
    mutable glo::Mutex_t sessionMutex_;
    bool sessionStarted GLO_GUARDED_BY(sessionMutex_) = false;
    std::uint32_t unitId_ GLO_GUARDED_BY(sessionMutex_) = 0;
    std::uint32_t maxDataSize_ GLO_GUARDED_BY(sessionMutex_) = 0;
    mutable glo::Mutex_t errorMutex_;
    glo::Optional_t<Exception_t> error_ GLO_GUARDED_BY(errorMutex_);

    std::uint16_t bulkPacketSize_ = 0;
    std::thread bulkReader_;
    std::thread interruptReader_;
};

} // namespace iou
