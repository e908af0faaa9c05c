#pragma once

// Aviation data cards: NAND cards with a fixed layout of their own. Block 0 begins with a file table of 120 bytes
// (five names of 16 bytes, then as u32: the starts of the base map, obstacle, airport and terrain regions, the
// place of the serial number, and the data sizes of the four regions and of the serial entry). The 128 MB cards
// have a fixed layout instead. Opening a card may write to it: a card without a valid serial number gets one, and
// a 128 MB card's serial number moves from its former place.

#include "glo/AutoPtr.h"
#include "usb/DataCard.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace usb {

/// Region numbers.
enum AvtnRegion_t : std::uint16_t { BaseMapRegion = 3, TerrainRegion = 33, ObstacleRegion = 39, AirportRegion = 40 };

class AvtnCard_t {
public:
    virtual ~AvtnCard_t() = default;
    virtual std::uint32_t GetSerialNumber() = 0;
    /// Records that the region holds `size` bytes. False, with the message set and the card unchanged, when they
    /// do not fit; `AvtnRegionInvalid_t` for a region of no aviation card.
    virtual bool WriteRegionHeader(std::uint16_t region, std::uint32_t size, std::wstring& message) = 0;
    virtual std::uint32_t GetRegionStart(std::uint16_t region) = 0;
    virtual std::uint32_t GetRegionCapacity(std::uint16_t region) = 0;
};

class AvtnNandDataCard_t;

/// The layout of one kind of aviation card: where its regions and its serial number lie.
class AvtnNandCardIntf_t {
public:
    explicit AvtnNandCardIntf_t(AvtnNandDataCard_t& card) : card_{card} {}
    virtual ~AvtnNandCardIntf_t() = default;
    AvtnNandCardIntf_t(const AvtnNandCardIntf_t&) = delete;
    AvtnNandCardIntf_t& operator=(const AvtnNandCardIntf_t&) = delete;

    /// The card's valid serial number, drawing and writing a new one when it has none.
    virtual std::uint32_t GetSerialNumber();
    virtual std::wstring GetPartNumber() const = 0;

    std::uint32_t serialOffset = 0;
    std::uint32_t basemapStart = 0;
    std::uint32_t obstacleStart = 0;
    std::uint32_t airportStart = 0;
    std::uint32_t terrainStart = 0;

protected:
    AvtnNandDataCard_t& card_;
};

/// 128 MB small-page cards, with a fixed layout.
class AvtnNandCard128_t : public AvtnNandCardIntf_t {
public:
    explicit AvtnNandCard128_t(AvtnNandDataCard_t& card);
    /// Takes a number still at the former place over to the present one.
    std::uint32_t GetSerialNumber() override;
    std::wstring GetPartNumber() const override;
};

/// 256 MB large-page cards, whose layout is their file table's. A table that was never written raises
/// `CardCorrupted_t`.
class AvtnNandCard256_t : public AvtnNandCardIntf_t {
public:
    explicit AvtnNandCard256_t(AvtnNandDataCard_t& card);
    std::wstring GetPartNumber() const override;
};

class AvtnNandCard2GB_t : public AvtnNandCard256_t {
public:
    using AvtnNandCard256_t::AvtnNandCard256_t;
    std::wstring GetPartNumber() const override;
};

class AvtnNandDataCard_t : public DataCard_t, public AvtnCard_t {
public:
    /// Raises what `DataCard_t` raises, and `AvtnDataCardUnknown_t` for a card of no aviation layout.
    AvtnNandDataCard_t(const thr::CancelRequested_t& cancel, std::wstring_view deviceName,
                       glo::Optional_t<std::uint8_t> readMode = {});
    ~AvtnNandDataCard_t() override;

    std::wstring GetPartNumber() const { return layout_->GetPartNumber(); }

    std::uint32_t GetSerialNumber() override { return layout_->GetSerialNumber(); }
    bool WriteRegionHeader(std::uint16_t region, std::uint32_t size, std::wstring& message) override;
    std::uint32_t GetRegionStart(std::uint16_t region) override;
    std::uint32_t GetRegionCapacity(std::uint16_t region) override;

    /// One logical block whole; the number must lie below the blocks of one chip.
    void ReadBlock(std::uint32_t block, std::vector<std::uint8_t>& contents);
    std::uint32_t ReadWord(std::uint32_t address);
    /// Rewrites the block that holds the word.
    void WriteWord(std::uint32_t address, std::uint32_t value);

private:
    std::unique_ptr<AvtnNandCardIntf_t> layout_;
};

} // namespace usb
