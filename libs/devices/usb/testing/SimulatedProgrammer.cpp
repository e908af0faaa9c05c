/*
 * Plays a card programmer and its driver in memory. Open looks up a programmer by name and wraps
 * it in a handle; a vendor request passes Delay, a bulk control also Hold, and both then work on
 * the card under mutex_. A start request sets the mode and the page position, which later bulk
 * controls advance, and an erase queues acknowledgements that bulk reads collect. Waiting uses
 * holdMutex_ alone, so a test can inspect the card, abort or resume while a control is held.
 */
#include "usb/testing/SimulatedProgrammer.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <thread>

namespace usb::testing {

namespace {

constexpr std::uint8_t Erased = 0xFF;
constexpr std::uint32_t ReadModeBit = 0x80000000;
constexpr std::size_t NameBytes = 64;

std::uint32_t Big32(const std::uint8_t* at)
{
    return std::uint32_t{at[0]} << 24 | std::uint32_t{at[1]} << 16 | std::uint32_t{at[2]} << 8 | at[3];
}

void PutBig32(std::vector<std::uint8_t>& to, std::uint32_t value)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        to.push_back(static_cast<std::uint8_t>(value >> shift));
}

// Shares ownership of the programmer, so an open handle keeps working after the driver has
// detached the name or put another programmer under it.
class Handle_t final : public ProgrammerHandleIntf_t {
public:
    explicit Handle_t(std::shared_ptr<SimulatedProgrammer_t> programmer) : programmer_{std::move(programmer)} {}

    int VendorRequest(std::span<const std::uint8_t, RequestHeaderSize> header, std::span<std::uint8_t> data) override
    {
        // There is no Hold here: after StopAnswering, vendor requests are still answered and only
        // bulk controls wait.
        programmer_->Delay();
        return programmer_->VendorRequest(header, data);
    }
    int ReadBulk(std::uint32_t pipe, std::span<std::uint8_t> buffer, std::uint32_t& read) override
    {
        programmer_->Delay();
        read = 0;
        if (const int held = programmer_->Hold(); held != 0)
            return held;
        // Pipe 0 only reads and pipe 1 only writes. The number is checked after the wait, so a
        // wrong pipe is held too.
        return pipe == 0 ? programmer_->ReadBulk(buffer, read) : EINVAL;
    }
    int WriteBulk(std::uint32_t pipe, std::span<const std::uint8_t> data, std::uint32_t& written) override
    {
        programmer_->Delay();
        written = 0;
        if (const int held = programmer_->Hold(); held != 0)
            return held;
        return pipe == 1 ? programmer_->WriteBulk(data, written) : EINVAL;
    }
    // Skips Delay, so an abort gets through at once even while the programmer is paused.
    int AbortPipe(std::uint32_t pipe) override { return programmer_->AbortPipe(pipe); }
    int ResetDevice() override { return programmer_->Reset(); }

private:
    std::shared_ptr<SimulatedProgrammer_t> programmer_;
};

} // namespace

void SimulatedProgrammer_t::Delay() const
{
    {
        std::unique_lock lock{holdMutex_};
        // The result is not looked at: once HoldLimit has passed the control goes on although
        // paused_ is still set, so a missing Resume cannot block it forever.
        resumed_.wait_for(lock, HoldLimit, [this] { return !paused_; });
    }
    if (const std::chrono::milliseconds delay = delay_.load(); delay.count() > 0)
        std::this_thread::sleep_for(delay);
}

void SimulatedProgrammer_t::Pause()
{
    const std::scoped_lock lock{holdMutex_};
    paused_ = true;
}

void SimulatedProgrammer_t::Resume()
{
    {
        const std::scoped_lock lock{holdMutex_};
        paused_ = false;
    }
    resumed_.notify_all();
}

void SimulatedProgrammer_t::StopAnswering()
{
    const std::scoped_lock lock{holdMutex_};
    holding_ = true;
}

bool SimulatedProgrammer_t::IsHoldingAControl() const
{
    const std::scoped_lock lock{holdMutex_};
    return heldControls_ > 0;
}

int SimulatedProgrammer_t::Hold()
{
    std::unique_lock lock{holdMutex_};
    if (!holding_)
        return 0;
    ++heldControls_;
    // A timeout leaves holding_ set, so the next bulk control waits for its own HoldLimit; an
    // abort through either pipe clears it for both.
    const bool aborted = holdEnded_.wait_for(lock, HoldLimit, [this] { return !holding_; });
    --heldControls_;
    return aborted ? ECANCELED : ETIMEDOUT;
}

int SimulatedProgrammer_t::AbortPipe(std::uint32_t pipe)
{
    if (pipe > 1)
        return EINVAL;
    {
        const std::scoped_lock lock{holdMutex_};
        holding_ = false;
    }
    holdEnded_.notify_all();
    return 0;
}

void SimulatedProgrammer_t::InsertCard(const SimulatedCardSpec_t& spec)
{
    const std::scoped_lock lock{mutex_};
    spec_ = spec;
    hasCard_ = true;
    // The stored vectors were sized by the former card's geometry, so none may outlive the change
    // of spec_.
    blocks_.clear();
    mode_ = Mode_t::Idle;
}

void SimulatedProgrammer_t::RemoveCard()
{
    const std::scoped_lock lock{mutex_};
    hasCard_ = false;
    blocks_.clear();
}

// Finds the stored bytes of a page, first creating its whole block as erased if it is missing.
// With the default spec a block has 32 pages of 528 bytes, so page 70 is page 6 of block 2, at
// offset 3168. The caller holds mutex_.
std::uint8_t* SimulatedProgrammer_t::PageBytes(std::uint64_t page)
{
    const std::uint64_t block = page / PagesPerBlock();
    auto found = blocks_.find(block);
    if (found == blocks_.end())
        found = blocks_.emplace(block, std::vector<std::uint8_t>(PagesPerBlock() * Stride(), Erased)).first;
    return found->second.data() + (page % PagesPerBlock()) * Stride();
}

std::vector<std::uint8_t> SimulatedProgrammer_t::ReadRawPage(std::uint64_t page) const
{
    const std::scoped_lock lock{mutex_};
    const std::uint64_t block = page / PagesPerBlock();
    // Checked first, so a bad block reads as zeros even when WriteRawPage has stored bytes for it.
    if (spec_.badBlocks.contains(block))
        return std::vector<std::uint8_t>(Stride(), 0);
    const auto found = blocks_.find(block);
    if (found == blocks_.end())
        return std::vector<std::uint8_t>(Stride(), Erased);
    const auto* at = found->second.data() + (page % PagesPerBlock()) * Stride();
    return {at, at + Stride()};
}

void SimulatedProgrammer_t::WriteRawPage(std::uint64_t page, const std::vector<std::uint8_t>& raw)
{
    const std::scoped_lock lock{mutex_};
    std::uint8_t* at = PageBytes(page);
    // Overwrites where Program would AND, so it can also set bits. A short vector leaves the rest
    // of the page unchanged; a long one is cut.
    std::copy_n(raw.begin(), std::min<std::size_t>(raw.size(), Stride()), at);
}

void SimulatedProgrammer_t::FlipBit(std::uint64_t page, std::size_t byte, int bit)
{
    const std::scoped_lock lock{mutex_};
    PageBytes(page)[byte] ^= static_cast<std::uint8_t>(1 << bit);
}

void SimulatedProgrammer_t::CopyIntoBlocks(std::uint64_t address, const std::uint8_t* data, std::size_t length)
{
    const std::scoped_lock lock{mutex_};
    // Pages are counted by data bytes alone. 1000 bytes at address 1024 put 512 into page 2 and
    // 488 into page 3, whose last 24 data bytes stay as they were.
    for (std::uint64_t page = address / spec_.pageBytes; length > 0; ++page) {
        const std::size_t part = std::min<std::size_t>(length, spec_.pageBytes);
        std::memcpy(PageBytes(page), data, part);
        data += part;
        length -= part;
    }
}

std::size_t SimulatedProgrammer_t::GetStoredBlocks() const
{
    const std::scoped_lock lock{mutex_};
    return blocks_.size();
}

// The caller holds mutex_ and calls again for the pages left over: 5 pages from page 30, at 32 a
// block, give 2 here and 3 next time.
std::uint64_t SimulatedProgrammer_t::Program(std::uint64_t page, const std::uint8_t* raw, std::uint64_t pages)
{
    // One look-up for the pages that fall in the same block.
    const std::uint64_t count = std::min(pages, PagesPerBlock() - page % PagesPerBlock());
    // The count is still returned, so the stream moves past a bad block and its data is dropped
    // without an error.
    if (spec_.badBlocks.contains(page / PagesPerBlock()))
        return count;
    std::uint8_t* __restrict to = PageBytes(page);
    const std::uint8_t* __restrict from = raw;
    for (std::uint64_t i = 0, bytes = count * Stride(); i < bytes; ++i)
        to[i] &= from[i];
    return count;
}

int SimulatedProgrammer_t::Reset()
{
    const std::scoped_lock lock{mutex_};
    if (unplugged_)
        return ENODEV;
    // Drops the stream, the queued acknowledgements and a half-received page. The stored blocks
    // stay, and so does a hold set by StopAnswering.
    mode_ = Mode_t::Idle;
    acks_.clear();
    pending_.clear();
    return 0;
}

int SimulatedProgrammer_t::VendorRequest(std::span<const std::uint8_t, RequestHeaderSize> header,
                                         std::span<std::uint8_t> data)
{
    const std::scoped_lock lock{mutex_};
    if (unplugged_)
        return ENODEV;
    if (header[1] != 2 || header[2] != 0)
        return EINVAL;
    const std::uint8_t direction = header[0];
    const std::uint8_t request = header[4];
    // Sizes must match exactly, and each case tests this before it touches data, which keeps the
    // fixed offsets below inside the span.
    const auto needs = [&](std::uint8_t wanted, std::size_t size) {
        return direction == wanted && data.size() == size;
    };
    // Byte 0 is the chip, byte 1 is not read, and bytes 2 to 5 are the offset in that chip. At the
    // default chip size, chip 1 with offset 0x4000 gives 0x8004000.
    const auto address = [&](const std::uint8_t* at) { return std::uint64_t{at[0]} * spec_.chipBytes + Big32(at + 2); };
    switch (request) {
    case 0x81: // start a read
    case 0x86: // start a write
    {
        if (!needs(0, 10) || !hasCard_)
            return EINVAL;
        const std::uint32_t pageSize = Big32(&data[6]) & ~ReadModeBit;
        const std::uint64_t start = address(data.data());
        if (pageSize != spec_.pageBytes || start % spec_.pageBytes != 0 || data[0] >= spec_.chips)
            return EINVAL;
        mode_ = request == 0x81 ? Mode_t::Reading : Mode_t::Writing;
        page_ = start / spec_.pageBytes;
        inPage_ = 0;
        pending_.clear();
        return 0;
    }
    case 0x82: // identify
        if (!needs(1, 4))
            return EINVAL;
        if (repeatIdentity_) {
            repeatIdentity_ = false;
            data[0] = data[1] = 0xC0;
            data[2] = data[3] = 0;
            return 0;
        }
        data[0] = hasCard_ ? spec_.manufacturer : 0;
        data[1] = hasCard_ ? spec_.device : 0;
        data[2] = hasCard_ ? spec_.chips : 0;
        data[3] = hasCard_ ? 1 : 0;
        return 0;
    case 0x83: // end a read
    case 0x87: // end a write
        if (!needs(0, 0))
            return EINVAL;
        mode_ = Mode_t::Idle;
        pending_.clear();
        return 0;
    case 0x85: // erase
    {
        if (!needs(0, 14) || !hasCard_)
            return EINVAL;
        const std::uint64_t start = address(data.data());
        const std::uint32_t count = Big32(&data[6]);
        if (Big32(&data[10]) != spec_.blockBytes || start % spec_.blockBytes != 0 || data[0] >= spec_.chips)
            return EINVAL;
        for (std::uint32_t i = 0; i < count; ++i) {
            const std::uint64_t block = start / spec_.blockBytes + i;
            // A missing block reads as 0xFF, so removing the entry is the whole erase. Bad or
            // empty blocks are counted and acknowledged like others.
            blocks_.erase(block);
            ++erasedBlocks_;
            // Twelve bytes a block: four letters, the chip, and the index within this request.
            // Erasing 3 blocks queues 36 bytes.
            acks_.insert(acks_.end(), {'B', 'l', 'K', 'e'});
            PutBig32(acks_, data[0]);
            PutBig32(acks_, i);
        }
        return 0;
    }
    case 0x8A: // the model's name
    {
        if (!needs(1, NameBytes))
            return EINVAL;
        std::fill(data.begin(), data.end(), 0);
        std::copy_n(model_.begin(), std::min(model_.size(), NameBytes - 1), data.begin());
        return 0;
    }
    default:
        return EINVAL;
    }
}

int SimulatedProgrammer_t::ReadBulk(std::span<std::uint8_t> buffer, std::uint32_t& read)
{
    const std::scoped_lock lock{mutex_};
    ++bulkControls_;
    read = 0;
    if (unplugged_)
        return ENODEV;
    // Acknowledgements go out before page data and never share a read with it: with 36 bytes
    // queued, a 64-byte buffer gets 36 and a 20-byte one gets 20, leaving 16.
    if (!acks_.empty()) {
        const std::size_t count = std::min(buffer.size(), acks_.size());
        std::copy_n(acks_.begin(), count, buffer.begin());
        acks_.erase(acks_.begin(), acks_.begin() + static_cast<std::ptrdiff_t>(count));
        read = static_cast<std::uint32_t>(count);
        return 0;
    }
    if (mode_ != Mode_t::Reading)
        return EIO;
    std::size_t done = 0;
    // The position carries over between calls, so a read may end inside a page. From page 0, 1000
    // bytes take 528 there and 472 from page 1, where the next read goes on.
    while (done < buffer.size()) {
        const std::vector<std::uint8_t> raw = ReadRawPage(page_);
        const std::size_t part = std::min(buffer.size() - done, raw.size() - inPage_);
        std::copy_n(raw.begin() + static_cast<std::ptrdiff_t>(inPage_), part, buffer.begin() + done);
        done += part;
        inPage_ += part;
        if (inPage_ == raw.size()) {
            inPage_ = 0;
            ++page_;
        }
    }
    read = static_cast<std::uint32_t>(done);
    return 0;
}

int SimulatedProgrammer_t::WriteBulk(std::span<const std::uint8_t> data, std::uint32_t& written)
{
    const std::scoped_lock lock{mutex_};
    ++bulkControls_;
    written = 0;
    if (unplugged_)
        return ENODEV;
    if (mode_ != Mode_t::Writing)
        return EIO;
    std::size_t at = 0;
    while (at < data.size()) {
        // Whole pages are programmed straight from the caller's data, but only with nothing
        // pending, or the bytes would get out of order. Program stops at a block's end, so the
        // loop comes back for the rest.
        if (pending_.empty() && data.size() - at >= Stride()) {
            const std::uint64_t count = Program(page_, data.data() + at, (data.size() - at) / Stride());
            page_ += count;
            at += count * Stride();
            continue;
        }
        // Fills up one page. A write of 1000 bytes programs one page and keeps 472 bytes; a
        // further 56 complete the second.
        const std::size_t part = std::min(data.size() - at, Stride() - pending_.size());
        pending_.insert(pending_.end(), data.begin() + static_cast<std::ptrdiff_t>(at),
                        data.begin() + static_cast<std::ptrdiff_t>(at + part));
        at += part;
        if (pending_.size() == Stride()) {
            Program(page_++, pending_.data(), 1);
            pending_.clear();
        }
    }
    // Includes bytes still in pending_, which reach the card only if later data completes their
    // page.
    written = static_cast<std::uint32_t>(data.size());
    return 0;
}

std::shared_ptr<SimulatedProgrammer_t> SimulatedDriver_t::Attach(const std::wstring& name, std::string model)
{
    const glo::Lock_t lock{mutex_};
    auto programmer = std::make_shared<SimulatedProgrammer_t>(std::move(model));
    // Replaces a programmer already under this name; handles open on the old one keep it alive.
    programmers_[name] = programmer;
    return programmer;
}

void SimulatedDriver_t::Detach(const std::wstring& name)
{
    const glo::Lock_t lock{mutex_};
    programmers_.erase(name);
}

std::unique_ptr<ProgrammerHandleIntf_t> SimulatedDriver_t::Open(std::wstring_view deviceName, int& error)
{
    const glo::Lock_t lock{mutex_};
    ++opens_;
    const auto found = programmers_.find(deviceName);
    if (found == programmers_.end() || found->second->IsUnplugged()) {
        error = ENOENT;
        return nullptr;
    }
    error = 0;
    return std::make_unique<Handle_t>(found->second);
}

// driver_ is declared before before_ and so exists when it is installed. The destructor hands back
// what SetProgrammerDriver returned here, so nested scopes must end in reverse order.
SimulatedDriverScope_t::SimulatedDriverScope_t()
    : driver_{std::make_shared<SimulatedDriver_t>()}, before_{SetProgrammerDriver(driver_)}
{
}

SimulatedDriverScope_t::~SimulatedDriverScope_t()
{
    SetProgrammerDriver(before_);
}

} // namespace usb::testing
