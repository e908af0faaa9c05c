#pragma once

#include "thr/CancelRequested.h"
#include "thr/Progress.h"

#include <cstdint>

namespace zdx::testing {

/// A progress that asks for a cancel once a copy has written its first piece.
class CancelAfterFirst_t : public thr::Progress_t {
public:
    explicit CancelAfterFirst_t(thr::CancelRequested_t& cancel) : cancel_(cancel) {}

    void Advance(std::uint32_t amount) override
    {
        Progress_t::Advance(amount);
        cancel_.RequestCancel();
    }

private:
    thr::CancelRequested_t& cancel_;
};

} // namespace zdx::testing
