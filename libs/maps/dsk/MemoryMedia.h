/*
 * Keeps an image in a byte buffer and serves it through the `Media_t` calls, with one position
 * that `Seek` sets and that reads and writes share.
 */
#pragma once

#include "dsk/Media.h"
#include "glo/Bytes.h"

#include <cstdint>
#include <string>

namespace dsk {

/// A medium over bytes in memory, which grows as it is written.
class MemoryMedia_t : public Media_t {
public:
    explicit MemoryMedia_t(glo::Bytes_t bytes = {}, bool readOnly = false, std::wstring name = L"memory");

    std::uint64_t GetSize() override { return bytes_.size(); }
    void Write(const void* data, std::uint32_t count) override;
    std::uint32_t Read(void* data, std::uint32_t count) override;
    void Seek(std::uint64_t position) override { position_ = position; }
    std::wstring GetName() const override { return name_; }
    bool IsReadOnly() const override { return readOnly_; }

    const glo::Bytes_t& GetBytes() const { return bytes_; }
    // Changes made here bypass `Write` and leave the position where it was, even if the bytes
    // become shorter.
    glo::Bytes_t& GetBytes() { return bytes_; }

private:
    glo::Bytes_t bytes_;
    bool readOnly_;
    std::wstring name_;
    std::uint64_t position_ = 0;
};

} // namespace dsk
