#pragma once

#include "glo/Bytes.h"
#include "glo/bin/istream.h"
#include "glo/bin/ostream.h"

#include <cstddef>
#include <cstdint>
#include <span>

namespace bin {

/// Reads a caller's block, which must outlive the stream. The caller gives the block's size, and the stream reads
/// within it like the other streams (`Available` is what is left, not unknown): reading past a block that the
/// stream cannot measure would read memory that is not the block's, which no fault handler makes safe here.
class imemstream : public istream {
public:
    explicit imemstream(glo::ByteView_t block) : block_(block) {}
    imemstream(const void* block, std::size_t size) : block_(static_cast<const std::uint8_t*>(block), size) {}

private:
    std::size_t GetInputSize() const override { return block_.size(); }
    glo::ByteView_t GetInput(std::size_t position) override { return block_.subspan(position); }

    glo::ByteView_t block_;
};

/// Writes into a caller's block, which must outlive the stream. What does not fit fails it, for the same reason: a
/// write past the block would overwrite memory that is not the block's.
class omemstream : public ostream {
public:
    explicit omemstream(std::span<std::uint8_t> block) : block_(block) {}
    omemstream(void* block, std::size_t size) : block_(static_cast<std::uint8_t*>(block), size) {}

private:
    std::size_t GetOutputSize() const override { return block_.size(); }
    std::size_t PutOutput(std::size_t position, glo::ByteView_t bytes) override;

    std::span<std::uint8_t> block_;
};

} // namespace bin
