#include "iou/impl/UsbLinkImpl.h"

#include "glo/Assert.h"
#include "glo/Encoding.h"
#include "glo/Exception.h"
#include "glo/win/DebugServer.h"
#include "glo/win/StopWatch.h"
#include "iou/UsbDebug.h"
#include "thr/CancelRequested.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cstring>

#include <pthread.h>
#include <sched.h>

namespace iou {

namespace {

constexpr std::size_t HeaderSize = 12;
constexpr std::size_t BulkChunk = 4096;
constexpr std::size_t InterruptChunk = 64;
constexpr std::size_t WritePiece = 4096;
/// A transfer of the unit that has not ended by then is refused rather than held.
constexpr std::size_t MaxBlockSize = 4 * 1024 * 1024;
/// Far more than a unit sends ahead of what the host takes; a unit that goes beyond it is sending unasked.
constexpr std::size_t MaxQueuedBytes = 64 * 1024 * 1024;
/// A block keeps its room for the next transfer up to this size, and gives back the room of a larger one.
constexpr std::size_t KeptBlockRoom = 64 * 1024;
/// The spare blocks kept for the readers at most.
constexpr std::size_t MaxSpareBlocks = 256;
constexpr std::uint32_t SupportedVersion = 1;
constexpr std::uint32_t UnknownLimitDataSize = 255;

/// How long the owner's thread watches for the next frame before it sleeps. A unit that is sending puts its packets
/// some microseconds apart: watching costs less than going to sleep and being woken for each.
constexpr auto FrameWatch = std::chrono::microseconds{30};

constexpr std::uint8_t UsbLayer = 0;
constexpr std::uint8_t ApplicationLayer = 20;

namespace usb {
constexpr iol::PacketId_t DataAvailable = 2;
constexpr iol::PacketId_t StartSession = 5;
constexpr iol::PacketId_t SessionStarted = 6;
constexpr iol::PacketId_t RequestLimit = 16;
constexpr iol::PacketId_t Limit = 17;
} // namespace usb

std::uint16_t ReadU16(const std::uint8_t* bytes)
{
    return static_cast<std::uint16_t>(bytes[0] | bytes[1] << 8);
}

std::uint32_t ReadU32(const std::uint8_t* bytes)
{
    return std::uint32_t{bytes[0]} | std::uint32_t{bytes[1]} << 8 | std::uint32_t{bytes[2]} << 16 |
           std::uint32_t{bytes[3]} << 24;
}

void PutU32(std::uint8_t* bytes, std::uint32_t value)
{
    for (int index = 0; index < 4; ++index)
        bytes[index] = static_cast<std::uint8_t>(value >> (8 * index));
}

/// Tells the processor that the thread is waiting on memory, so that it yields to its sibling and saves power.
void Pause()
{
#if defined(__x86_64__) || defined(__i386__)
    __builtin_ia32_pause();
#elif defined(__aarch64__)
    asm volatile("yield");
#endif
}

} // namespace

UsbLinkImpl_t::UsbLinkImpl_t(iol::Link_t& owner, std::unique_ptr<UsbDriverIntf_t> driver, bool tolerateMalformed)
    : owner_(owner), driver_(std::move(driver)), tolerateMalformed_(tolerateMalformed)
{
    glo::Assert(driver_ != nullptr);
}

UsbLinkImpl_t::~UsbLinkImpl_t()
{
    GetUsbDebugServer() << "Destructing link.\n";
    stop_.Set();
    // The readers are waited for to their end, with no limit: they use the link, which may not go before them, and
    // each ends at its next wait, which the stop event ends.
    if (interruptReader_.joinable())
        interruptReader_.join();
    if (bulkReader_.joinable())
        bulkReader_.join();
}

void UsbLinkImpl_t::Open(std::string_view devicePath)
{
    GetUsbDebugServer() << "Constructing link for DeviceId: " << devicePath << '\n';
    if (const std::uint32_t version = driver_->GetVersion(); version > SupportedVersion)
        throw FutureApi_t{L"The unit's driver speaks version " + std::to_wstring(version) + L" of its interface, " +
                          L"expected at most " + std::to_wstring(SupportedVersion)};
    bulkPacketSize_ = driver_->GetBulkPacketSize();
    // The empty packet that ends a transfer of whole bulk packets cannot be placed without their size, and a
    // transfer that needs one and lacks it never ends at the unit: such a driver is refused at the opening.
    if (bulkPacketSize_ == 0)
        throw Exception_t{L"The unit's driver reports bulk packets of no size."};

    bulkReader_ = std::thread{[this] { RunReader(&UsbLinkImpl_t::RunBulkReader); }};
    interruptReader_ = std::thread{[this] { RunReader(&UsbLinkImpl_t::RunInterruptReader); }};
    // The readers drain the unit as soon as it offers data. Without the right to a real-time priority they run at
    // the ordinary one, which is no error.
    for (auto* reader : {&bulkReader_, &interruptReader_}) {
        sched_param priority{};
        priority.sched_priority = sched_get_priority_min(SCHED_FIFO);
        pthread_setschedparam(reader->native_handle(), SCHED_FIFO, &priority);
    }
    std::this_thread::yield();

    // Both waits end early on a failure of a reader: the link could not be used, and opening it would only pass
    // that failure on to the first frame. They are waits of the link like any other, so a cancel ends them too:
    // the user who gives up on a unit that does not answer need not sit out the time-out.
    SendUsbPacket(UsbLayer, usb::StartSession, {}, owner_.defaultTimeout);
    if (!WaitFor(sessionStarted_, owner_.defaultTimeout))
        throw glo::Timeout_t{L"The unit " + glo::FromUtf8(devicePath) + L" did not start a session within " +
                             std::to_wstring(owner_.defaultTimeout) + L" ms"};

    SendUsbPacket(UsbLayer, usb::RequestLimit, {}, owner_.defaultTimeout);
    if (!WaitFor(limitKnown_, owner_.defaultTimeout)) {
        const glo::Lock_t lock{sessionMutex_};
        if (maxDataSize_ == 0)
            maxDataSize_ = UnknownLimitDataSize;
    }
}

bool UsbLinkImpl_t::WaitFor(const win::Event_t& event, iol::Timeout_t timeout)
{
    const std::array events{workerError_, event};
    const auto wait = timeout == iol::NoTimeout ? win::Infinite : std::chrono::milliseconds{timeout};
    const auto result = owner_.GetCancel().WaitForAny(events, wait);
    switch (result.kind) {
    case thr::WaitResult_t::Kind_t::Cancelled:
        throw glo::Terminate_t{};
    case thr::WaitResult_t::Kind_t::TimedOut:
        return false;
    case thr::WaitResult_t::Kind_t::Signalled:
        if (result.index == 0)
            RaiseStoredError();
        return true;
    }
    return false;
}

void UsbLinkImpl_t::SendUsbPacket(std::uint8_t type, iol::PacketId_t id, glo::ByteView_t data, iol::Timeout_t timeout)
{
    if (HasError())
        RaiseStoredError();
    std::vector<std::uint8_t> buffer(HeaderSize + data.size());
    buffer[0] = type;
    buffer[4] = static_cast<std::uint8_t>(id);
    buffer[5] = static_cast<std::uint8_t>(id >> 8);
    PutU32(&buffer[8], static_cast<std::uint32_t>(data.size()));
    std::ranges::copy(data, buffer.begin() + HeaderSize);

    const std::span<const std::uint8_t> all{buffer};
    for (std::size_t sent = 0; sent < all.size();) {
        const auto piece = all.subspan(sent, std::min(WritePiece, all.size() - sent));
        const std::size_t written = driver_->Write(piece, timeout, owner_.GetCancel());
        // A write that took nothing would be tried for ever, and one that took more than it was given has lost count.
        if (written == 0 || written > piece.size())
            throw Exception_t{L"The unit's driver took " + std::to_wstring(written) + L" of " +
                              std::to_wstring(piece.size()) + L" bytes of packet " + std::to_wstring(id) +
                              L" at byte " + std::to_wstring(sent)};
        sent += written;
    }
    if (buffer.size() % bulkPacketSize_ == 0)
        driver_->Write({}, timeout, owner_.GetCancel());

    auto& log = GetUsbDebugServer();
    if (log.IsEnabled())
        log << "SendFrameWithTimeout complete. Layer: " << type << " Id: " << id << " Size: " << data.size() << '\n';
}

void UsbLinkImpl_t::SendFrame(const iol::Frame_t& frame, iol::Timeout_t timeout)
{
    SendUsbPacket(ApplicationLayer, frame.GetId(), frame.GetData(), timeout);
}

iol::Frame_t UsbLinkImpl_t::ReceiveFrame(iol::Timeout_t timeout)
{
    if (HasError())
        RaiseStoredError();
    const win::StopWatch_t watch;
    // A look that finds nothing first watches a moment for a frame that is on its way; only then is the event cleared
    // and slept on. A wait that may not last does not watch.
    bool watched = timeout == 0;
    for (bool armed = false;; armed = !armed) {
        if (next_ < taken_.size() || TakeQueued()) {
            const Block_t& block = taken_[next_++];
            queuedBytes_.fetch_sub(block.size(), std::memory_order_relaxed);
            const auto id = ReadU16(&block[4]);
            // Every frame handed out is traced, not only those waited for: a unit that sends quickly has most of
            // its frames queued before the look, and a trace without them would not show the conversation.
            auto& log = GetUsbDebugServer();
            if (log.IsEnabled())
                log << "GetFrameWithTimeout complete. Id: " << id << " Size: " << block.size() - HeaderSize << '\n';
            return iol::Frame_t{id, block.data() + HeaderSize, block.size() - HeaderSize};
        }
        if (!watched) {
            watched = true;
            if (AwaitFrameBriefly()) {
                armed = !armed;
                continue;
            }
        }
        // The event is cleared and the queue looked at again before each wait, so a block queued in between is
        // seen; an event set for a block that a look took already only costs one more look.
        if (!armed) {
            applicationData_.Reset();
            continue;
        }
        const auto elapsed = watch.GetElapsed();
        const auto silence = [&] {
            return glo::Timeout_t{L"No block came from the unit within " + std::to_wstring(timeout) + L" ms"};
        };
        if (timeout != iol::NoTimeout && elapsed > timeout)
            throw silence();
        // A wait after a look that found nothing has what is left of the time, so that all of them together last no
        // longer than the one wait that the caller allowed.
        if (!WaitFor(applicationData_, timeout == iol::NoTimeout ? iol::NoTimeout : timeout - elapsed))
            throw silence();
    }
}

bool UsbLinkImpl_t::TakeQueued()
{
    const glo::Lock_t lock{queueMutex_};
    if (queue_.empty())
        return false;
    for (Block_t& block : taken_) {
        if (spare_.size() == MaxSpareBlocks)
            break;
        if (block.capacity() <= KeptBlockRoom)
            spare_.push_back(std::move(block));
    }
    taken_.clear();
    taken_.swap(queue_);
    next_ = 0;
    queuedFrames_.store(0, std::memory_order_relaxed);
    return true;
}

bool UsbLinkImpl_t::AwaitFrameBriefly() const
{
    const auto end = std::chrono::steady_clock::now() + FrameWatch;
    for (;;) {
        for (int look = 0; look < 64; ++look) {
            if (queuedFrames_.load(std::memory_order_relaxed) != 0)
                return true;
            Pause();
        }
        if (std::chrono::steady_clock::now() >= end)
            return false;
    }
}

std::uint32_t UsbLinkImpl_t::GetMaxDataSize() const
{
    const glo::Lock_t lock{sessionMutex_};
    return maxDataSize_;
}

std::uint32_t UsbLinkImpl_t::GetUnitId() const
{
    const glo::Lock_t lock{sessionMutex_};
    return unitId_;
}

void UsbLinkImpl_t::RunReader(void (UsbLinkImpl_t::*body)())
{
    try {
        (this->*body)();
    } catch (const Exception_t& error) {
        StoreError(error);
    } catch (const glo::Exception_t& error) {
        StoreError(Exception_t{error.GetMessage(), error.GetLocation()});
    } catch (...) {
        // The link's thread may not end by a throw: any failure is kept for the caller of the link.
        StoreError(Exception_t{L"The reader of the unit's link stopped on a failure of an unknown kind"});
    }
}

void UsbLinkImpl_t::RunBulkReader()
{
    const std::array events{stop_, bulkData_};
    Block_t block;
    for (;;) {
        if (win::WaitForAny(events).GetOr(0) == 0)
            return;
        bulkData_.Reset();
        // An empty transfer before the first block is the end of a transfer that an earlier link left unread when
        // it closed, not the end of the data just announced: those are read on.
        for (bool any = false;;) {
            if (!ReadBlock(block, BulkChunk, true))
                return;
            if (block.empty()) {
                if (any)
                    break;
                continue;
            }
            any = true;
            Sort(block);
        }
    }
}

void UsbLinkImpl_t::RunInterruptReader()
{
    Block_t block;
    for (;;) {
        if (!ReadBlock(block, InterruptChunk, false))
            return;
        Sort(block);
    }
}

bool UsbLinkImpl_t::ReadBlock(Block_t& block, std::size_t chunk, bool bulk)
{
    // Each piece lands in a scratch buffer, so that only what came is copied into the block.
    std::array<std::uint8_t, BulkChunk> piece;
    if (block.capacity() > KeptBlockRoom)
        Block_t{}.swap(block);
    block.clear();
    for (;;) {
        if (block.size() + chunk > MaxBlockSize)
            throw Exception_t{L"The unit sent a transfer without end."};
        const std::span<std::uint8_t> room{piece.data(), chunk};
        const auto count = bulk ? driver_->ReadBulk(room, stop_) : driver_->ReadInterrupt(room, stop_);
        if (!count)
            return false;
        const std::size_t got = std::min(*count, chunk);
        // Room for a whole piece more is made by growing the block fourfold, so that a long transfer is copied
        // over only a few times.
        if (block.capacity() - block.size() < chunk)
            block.reserve(std::max(chunk, block.capacity() * 4));
        block.insert(block.end(), piece.begin(), piece.begin() + static_cast<std::ptrdiff_t>(got));
        if (got < chunk)
            return true;
    }
}

void UsbLinkImpl_t::Sort(Block_t& block)
{
    if (block.size() < HeaderSize || ReadU32(&block[8]) != block.size() - HeaderSize) {
        if (tolerateMalformed_)
            return;
        throw Exception_t{L"The unit sent a malformed packet."};
    }
    const std::uint8_t type = block[0];
    const auto id = ReadU16(&block[4]);
    const std::size_t size = block.size() - HeaderSize;
    bool started = false;
    {
        const glo::Lock_t lock{sessionMutex_};
        started = sessionStarted;
    }

    if (type == ApplicationLayer) {
        if (!started)
            return;
        {
            const glo::Lock_t lock{queueMutex_};
            if (queuedBytes_.load(std::memory_order_relaxed) + block.size() > MaxQueuedBytes)
                throw Exception_t{L"The unit sent far more than was asked of it."};
            queuedBytes_.fetch_add(block.size(), std::memory_order_relaxed);
            queue_.push_back(std::move(block));
            queuedFrames_.store(queue_.size(), std::memory_order_relaxed);
            block.clear();
            if (!spare_.empty()) {
                block.swap(spare_.back());
                spare_.pop_back();
            }
        }
        applicationData_.Set();
    } else if (type == UsbLayer && id == usb::DataAvailable && started) {
        if (size != 0)
            throw Exception_t{L"The unit announced bulk data with a packet that has data."};
        bulkData_.Set();
    } else if (type == UsbLayer && id == usb::Limit && started) {
        if (size != 4)
            throw Exception_t{L"The unit's packet limit has the wrong size."};
        const auto limit = ReadU32(&block[HeaderSize]);
        // The limit counts the header: one no larger than it would leave no data, or wrap round to a huge size.
        if (limit <= HeaderSize)
            throw Exception_t{L"The unit's packet limit leaves no room for data."};
        {
            const glo::Lock_t lock{sessionMutex_};
            maxDataSize_ = limit - static_cast<std::uint32_t>(HeaderSize);
        }
        limitKnown_.Set();
    } else if (type == UsbLayer && id == usb::SessionStarted) {
        if (size != 4)
            throw Exception_t{L"The unit's session packet has the wrong size."};
        {
            const glo::Lock_t lock{sessionMutex_};
            sessionStarted = true;
            unitId_ = ReadU32(&block[HeaderSize]);
        }
        sessionStarted_.Set();
    }
}

void UsbLinkImpl_t::StoreError(const Exception_t& error)
{
    {
        const glo::Lock_t lock{errorMutex_};
        if (error_)
            return;
        error_ = error;
    }
    workerError_.Set();
}

bool UsbLinkImpl_t::HasError() const
{
    const glo::Lock_t lock{errorMutex_};
    return error_.IsPresent();
}

// The worker-error event stays set once an error is stored: every call of the link looks for the error before it
// waits, so the event is never waited on again.
void UsbLinkImpl_t::RaiseStoredError()
{
    const glo::Lock_t lock{errorMutex_};
    glo::Assert(error_.IsPresent());
    throw *error_;
}

} // namespace iou
