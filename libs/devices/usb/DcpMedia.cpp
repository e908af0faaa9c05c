#include "usb/DcpMedia.h"

#include "glo/Assert.h"
#include "glo/Exception.h"

#include <algorithm>
#include <cstring>
#include <fmt/format.h>
#include <fmt/xchar.h>

namespace mpl {

DcpMedia_t::DcpMedia_t(const std::wstring& devicePath, const thr::CancelRequested_t& cancel, bool readOnly)
    : devicePath_{devicePath}, card_{cancel, devicePath}, readOnly_{readOnly}, block_(card_.GetBlockSize())
{
}

DcpMedia_t::~DcpMedia_t()
{
    try {
        Flush();
    } catch (const glo::Exception_t&) {
        // Nothing can be told from a destructor; the disk layer flushes before it lets go.
    }
}

std::uint64_t DcpMedia_t::GetSize()
{
    return card_.GetSize();
}

void DcpMedia_t::Load(std::uint64_t block)
{
    if (loaded_ && *loaded_ == block)
        return;
    Flush();
    loaded_.Reset();
    // The table's reserved bytes may cut the last block short; reads take whole pages.
    const std::uint64_t start = block * block_.size();
    const std::uint64_t page = card_.GetGeometry().GetPageBytes();
    const std::uint64_t available = std::min<std::uint64_t>(block_.size(), card_.GetSize() - start) / page * page;
    std::fill(block_.begin(), block_.end(), std::uint8_t{0xFF});
    card_.Read(start, block_.data(), static_cast<std::uint32_t>(available));
    loaded_ = block;
}

std::uint32_t DcpMedia_t::Read(void* data, std::uint32_t count)
{
    const std::uint64_t size = card_.GetSize();
    auto* to = static_cast<std::uint8_t*>(data);
    std::uint32_t done = 0;
    while (done < count && position_ < size) {
        Load(position_ / block_.size());
        const std::size_t offset = position_ % block_.size();
        const auto part = static_cast<std::uint32_t>(
            std::min<std::uint64_t>({count - done, block_.size() - offset, size - position_}));
        std::memcpy(to + done, block_.data() + offset, part);
        done += part;
        position_ += part;
    }
    return done;
}

void DcpMedia_t::Write(const void* data, std::uint32_t count)
{
    glo::Assert(!readOnly_);
    if (position_ + count > card_.GetSize())
        throw glo::OutOfRange_t{
            fmt::format(L"A write of {} bytes at offset {} runs past the end of the card's {} bytes", count, position_,
                        card_.GetSize())};
    const auto* from = static_cast<const std::uint8_t*>(data);
    std::uint32_t done = 0;
    while (done < count) {
        Load(position_ / block_.size());
        const std::size_t offset = position_ % block_.size();
        const auto part = static_cast<std::uint32_t>(std::min<std::uint64_t>(count - done, block_.size() - offset));
        std::memcpy(block_.data() + offset, from + done, part);
        changed_ = true;
        done += part;
        position_ += part;
    }
}

void DcpMedia_t::Flush()
{
    if (!changed_ || !loaded_)
        return;
    usb::CardProgress_t progress;
    const std::uint64_t start = *loaded_ * block_.size();
    card_.Erase(start, block_.size(), progress);
    card_.Write(start, block_.data(), static_cast<std::uint32_t>(block_.size()), progress);
    changed_ = false;
}

} // namespace mpl
