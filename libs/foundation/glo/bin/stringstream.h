#pragma once

#include "glo/Bytes.h"
#include "glo/bin/iostream.h"

#include <cstddef>
#include <utility>

namespace bin {

/// A stream over bytes of its own, which grow as they are written. Both positions start at 0.
class stringstream : public iostream {
public:
    stringstream() = default;
    explicit stringstream(glo::Bytes_t bytes) : bytes_(std::move(bytes)) {}

    const glo::Bytes_t& GetBytes() const { return bytes_; }

    /// Starts afresh over these bytes: usable, reading from their start and writing behind them.
    void Assign(glo::Bytes_t bytes);

private:
    std::size_t GetInputSize() const override { return bytes_.size(); }
    glo::ByteView_t GetInput(std::size_t position) override { return glo::ByteView_t{bytes_}.subspan(position); }
    std::size_t GetOutputSize() const override { return bytes_.size(); }
    std::size_t PutOutput(std::size_t position, glo::ByteView_t bytes) override;
    bool GrowOutput(std::size_t size) override;

    glo::Bytes_t bytes_;
};

} // namespace bin
