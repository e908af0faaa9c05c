#pragma once

// The card in a programmer as the medium under a disk image. It reads and writes the card a block at a time
// through a copy of the block last touched, which goes back to the card (erased, then programmed) when another block
// is touched, on `Flush` and when the medium closes.

#include "dsk/Media.h"
#include "glo/Optional.h"
#include "usb/DataCard.h"

#include <cstdint>
#include <string>
#include <vector>

namespace mpl {

class DcpMedia_t : public dsk::Media_t {
public:
    /// Opens the card and raises what `usb::DataCard_t` raises.
    DcpMedia_t(const std::wstring& devicePath, const thr::CancelRequested_t& cancel, bool readOnly);
    /// Writes a changed block back; a failure then is lost, so callers flush first.
    ~DcpMedia_t() override;

    /// The card's usable bytes.
    std::uint64_t GetSize() override;
    /// Raises `glo::OutOfRange_t` past the card's end, and `glo::Assert_t` on a read-only medium.
    void Write(const void* data, std::uint32_t count) override;
    std::uint32_t Read(void* data, std::uint32_t count) override;
    void Seek(std::uint64_t position) override { position_ = position; }
    std::wstring GetName() const override { return devicePath_; }
    bool IsReadOnly() const override { return readOnly_; }
    bool IsRemovable() const override { return true; }
    void Flush() override;

    usb::DataCard_t& GetCard() { return card_; }

private:
    void Load(std::uint64_t block);

    std::wstring devicePath_;
    usb::DataCard_t card_;
    bool readOnly_;
    std::uint64_t position_ = 0;
    glo::Optional_t<std::uint64_t> loaded_;
    bool changed_ = false;
    std::vector<std::uint8_t> block_;
};

} // namespace mpl
