#pragma once

// What the system writes into the spare area behind each page of a card, and how it checks and repairs a page read
// back. A page on the wire is its data followed by its spare area. Three kinds exist, chosen by the card's
// geometry (`MakePageCoder`):
//
//     Page512_t         small pages (and the NOR cards' single bytes): page number, CRC-16, ECC-16
//     Page2048_t        large pages: page number, parity of each 16 data bytes, ECC-32
//     Page2048For2GB_t  large pages of the 2 GB chips: CRC-32 and one ECC-16 for each eighth of the page
//
// The error-correcting codes repair one flipped bit and detect two. Check data is written and tested only when the
// spare area has at least 8 bytes. A coder counts the physical page number of the next page it handles; its owner
// sets it whenever a transfer starts elsewhere.

#include "glo/NonCopyable.h"
#include "usb/CardTypes.h"

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

namespace bin {
class istream;
class ostream;
} // namespace bin

namespace usb {

/// A page 0 that begins with these 18 bytes is accepted as it stands, whatever its check data say.
inline constexpr std::string_view PageZeroMarker = "VELMOR-CARD-IMAGE1";
static_assert(PageZeroMarker.size() == 18);

class Page_t : glo::NonCopyable_t {
public:
    /// Asserts that the bad-block table is at least one page and a whole number of them.
    explicit Page_t(const CardGeometry_t& geometry);
    virtual ~Page_t() = default;

    /// Writes the spare area of a page whose data is in place.
    virtual void Encode(std::uint8_t* page) = 0;
    /// Accepts a page as read, repairs it, or raises `PageCorrupted_t` for the page number expected.
    virtual void Check(std::uint8_t* page);
    virtual bool HasError(const std::uint8_t* page) const = 0;
    /// Repairs one flipped bit, or raises `PageCorrupted_t`.
    virtual void Correct(std::uint8_t* page) = 0;

    // Each of these handles one page slot and counts the page number on.

    /// Fills the slot with up to one page from the stream, the rest 0xFF, and encodes it. 0 when the stream had
    /// nothing; `glo::Exception_t` when it failed.
    std::uint32_t EncodeFromStream(bin::istream& stream, std::uint8_t* slot);
    /// The same from memory, placing the bytes at `offset`; returns the bytes taken.
    std::uint32_t PutData(const std::uint8_t* source, std::uint32_t length, std::uint32_t offset, std::uint8_t* slot);
    /// Checks the slot and writes its data, with the table region as zeros while the mask is on.
    std::uint32_t DecodeToStream(bin::ostream& stream, std::uint8_t* slot);
    /// Checks the slot and copies from `offset` at most `length` bytes; the mask does not apply.
    std::uint32_t DecodeTo(std::uint8_t* destination, std::uint32_t length, std::uint32_t offset, std::uint8_t* slot);
    /// Checks the slot and compares its data with the next bytes of the stream; 0 when the stream had nothing.
    std::uint32_t CompareWithStream(bin::istream& stream, std::uint8_t* slot, bool& equal);
    /// Whether the slot is erased; the table region counts as erased while the mask is on.
    std::uint32_t CheckBlank(const std::uint8_t* slot, bool& blank);

    std::uint32_t GetPageSize() const { return pageSize_; }
    std::uint32_t GetSpareSize() const { return spareSize_; }
    std::uint32_t GetStride() const { return pageSize_ + spareSize_; }
    std::uint32_t GetPageNumber() const { return pageNumber_; }
    void SetPageNumber(std::uint32_t page) { pageNumber_ = page; }
    /// For reads that must show the bad-block table of block 0 as zeros.
    void SetMask(bool on) { maskOn_ = on; }
    bool IsEndOfInput() const { return endOfInput_; }

protected:
    static constexpr std::uint32_t MinCheckedSpare = 8;

    bool HasCheckData() const { return spareSize_ >= MinCheckedSpare; }
    bool IsErased(const std::uint8_t* page) const;
    bool IsMarkedPageZero(const std::uint8_t* page) const;

private:
    bool IsMasked() const { return maskOn_ && maskFirst_ <= pageNumber_ && pageNumber_ < maskEnd_; }

    std::uint32_t pageSize_;
    std::uint32_t spareSize_;
    std::uint32_t pageNumber_ = 0;
    bool endOfInput_ = true;
    bool maskOn_ = false;
    std::uint32_t maskFirst_;
    std::uint32_t maskEnd_;
    /// The stream's bytes of the page being compared, kept from page to page.
    std::vector<std::uint8_t> expected_;
};

class Page512_t : public Page_t {
public:
    using Page_t::Page_t;
    void Encode(std::uint8_t* page) override;
    bool HasError(const std::uint8_t* page) const override;
    void Correct(std::uint8_t* page) override;
};

class Page2048_t : public Page_t {
public:
    using Page_t::Page_t;
    void Encode(std::uint8_t* page) override;
    bool HasError(const std::uint8_t* page) const override;
    void Correct(std::uint8_t* page) override;
};

class Page2048For2GB_t : public Page_t {
public:
    using Page_t::Page_t;
    void Encode(std::uint8_t* page) override;
    /// No page-number test: this kind carries none.
    void Check(std::uint8_t* page) override;
    bool HasError(const std::uint8_t* page) const override;
    /// Repairs each eighth on its own, then tests the CRC again.
    void Correct(std::uint8_t* page) override;
};

std::unique_ptr<Page_t> MakePageCoder(const CardGeometry_t& geometry);

} // namespace usb
