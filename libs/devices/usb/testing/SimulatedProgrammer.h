#pragma once

// A card programmer in memory, at the level of its driver's controls and the requests 0x81 to 0x8A, for tests.
// Its card is NAND flash that keeps only the blocks written since they were last erased: a block never written
// reads as erased (0xFF), programming can only clear bits, and an erase sets a block back to 0xFF. A bad block loses
// every write and reads as zeros. It knows nothing of page coding; tests that need coded pages build them.

#include "glo/ThreadSafety.h"
#include "usb/Driver.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

namespace usb::testing {

/// What the card in the slot is.
struct SimulatedCardSpec_t {
    std::uint8_t manufacturer = 0x98;
    std::uint8_t device = 0x79;
    std::uint8_t chips = 1;
    std::uint64_t chipBytes = std::uint64_t{1} << 27;
    std::uint32_t blockBytes = 16384;
    std::uint32_t pageBytes = 512;
    std::uint32_t spareBytes = 16;
    /// Physical block numbers, counted over all chips.
    std::set<std::uint64_t> badBlocks;
};

/// One programmer, with or without a card in its slot.
class SimulatedProgrammer_t {
public:
    explicit SimulatedProgrammer_t(std::string model = "USB Data Card Programmer") : model_{std::move(model)} {}

    void InsertCard(const SimulatedCardSpec_t& spec);
    void RemoveCard();
    /// Every later control fails as if the programmer had gone.
    void Unplug() { unplugged_ = true; }
    /// Every later control takes this long, as over a slow bus.
    void SetControlDelay(std::chrono::milliseconds delay) { delay_ = delay; }
    /// The next identification answers C0 C0 first.
    void AnswerIdentityTwice() { repeatIdentity_ = true; }
    /// From now on every bulk control waits, as on a programmer that has stopped answering, until the pipes are
    /// aborted through any handle (it then fails with `ECANCELED`, and the programmer answers again) or until
    /// `HoldLimit` has passed (`ETIMEDOUT`).
    void StopAnswering();
    /// Every later control waits until `Resume`, though no longer than `HoldLimit`, so that a test can look at what a
    /// transfer shows before it has gone any further.
    void Pause();
    void Resume();
    /// Whether a bulk control is waiting for an answer.
    bool IsHoldingAControl() const;
    static constexpr std::chrono::seconds HoldLimit{10};

    /// One page as stored: its data and its spare area.
    std::vector<std::uint8_t> ReadRawPage(std::uint64_t page) const;
    /// Stores a page as given, as the programming of an erased page would.
    void WriteRawPage(std::uint64_t page, const std::vector<std::uint8_t>& raw);
    void FlipBit(std::uint64_t page, std::size_t byte, int bit);
    /// Puts data bytes into the pages from a page-aligned physical address, leaving the spare areas as they are.
    void CopyIntoBlocks(std::uint64_t address, const std::uint8_t* data, std::size_t length);
    /// The blocks that hold anything.
    std::size_t GetStoredBlocks() const;
    std::size_t GetBulkControls() const { return bulkControls_; }
    std::size_t GetErasedBlocks() const { return erasedBlocks_; }
    const SimulatedCardSpec_t& GetSpec() const { return spec_; }

    // The driver's controls.
    int VendorRequest(std::span<const std::uint8_t, RequestHeaderSize> header, std::span<std::uint8_t> data);
    int ReadBulk(std::span<std::uint8_t> buffer, std::uint32_t& read);
    int WriteBulk(std::span<const std::uint8_t> data, std::uint32_t& written);
    int Reset();
    int AbortPipe(std::uint32_t pipe);
    bool IsUnplugged() const { return unplugged_; }
    void Delay() const;
    /// Before each bulk control: 0, or the failure of a control that was held.
    int Hold();

private:
    enum class Mode_t { Idle, Reading, Writing };

    std::uint32_t Stride() const { return spec_.pageBytes + spec_.spareBytes; }
    std::uint64_t PagesPerBlock() const { return spec_.blockBytes / spec_.pageBytes; }
    std::uint8_t* PageBytes(std::uint64_t page);
    /// Programs whole pages from `page` on, as many of `pages` as lie in its block; returns how many that is.
    std::uint64_t Program(std::uint64_t page, const std::uint8_t* raw, std::uint64_t pages);

    /// Recursive, so it stays a plain standard lock that the compile-time lock analysis does not follow.
    mutable std::recursive_mutex mutex_;
    std::string model_;
    bool hasCard_ = false;
    bool unplugged_ = false;
    bool repeatIdentity_ = false;
    SimulatedCardSpec_t spec_;
    std::map<std::uint64_t, std::vector<std::uint8_t>> blocks_;
    Mode_t mode_ = Mode_t::Idle;
    /// The page being streamed, and the byte reached in it.
    std::uint64_t page_ = 0;
    std::size_t inPage_ = 0;
    std::vector<std::uint8_t> pending_;
    std::vector<std::uint8_t> acks_;
    std::atomic<std::chrono::milliseconds> delay_{std::chrono::milliseconds{0}};
    std::size_t bulkControls_ = 0;
    std::size_t erasedBlocks_ = 0;
    // Apart from the card's lock, which a held control must not keep.
    mutable std::mutex holdMutex_;
    std::condition_variable holdEnded_;
    bool holding_ = false;
    int heldControls_ = 0;
    mutable std::condition_variable resumed_;
    bool paused_ = false;
};

/// Programmers by device name. Install it with `usb::SetProgrammerDriver`.
class SimulatedDriver_t : public ProgrammerDriverIntf_t {
public:
    std::shared_ptr<SimulatedProgrammer_t> Attach(const std::wstring& name,
                                                  std::string model = "USB Data Card Programmer");
    void Detach(const std::wstring& name);
    std::unique_ptr<ProgrammerHandleIntf_t> Open(std::wstring_view deviceName, int& error) override;
    std::size_t GetOpens() const
    {
        const glo::Lock_t lock{mutex_};
        return opens_;
    }

private:
    mutable glo::Mutex_t mutex_;
    std::map<std::wstring, std::shared_ptr<SimulatedProgrammer_t>, std::less<>> programmers_ GLO_GUARDED_BY(mutex_);
    std::size_t opens_ GLO_GUARDED_BY(mutex_) = 0;
};

/// Installs a simulated driver for the life of the object and takes it away again.
class SimulatedDriverScope_t {
public:
    SimulatedDriverScope_t();
    ~SimulatedDriverScope_t();
    SimulatedDriverScope_t(const SimulatedDriverScope_t&) = delete;
    SimulatedDriverScope_t& operator=(const SimulatedDriverScope_t&) = delete;
    SimulatedDriver_t& operator*() { return *driver_; }
    SimulatedDriver_t* operator->() { return driver_.get(); }

private:
    std::shared_ptr<SimulatedDriver_t> driver_;
    std::shared_ptr<ProgrammerDriverIntf_t> before_;
};

} // namespace usb::testing
