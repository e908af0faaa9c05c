#pragma once

#include "glo/NonCopyable.h"

#include <utility>

namespace win::impl {

/// Building an exception writes the log and a dump, and doing that can raise in turn. A guard over a
/// thread-local flag lets the inner attempt give up.
class ReentryGuard_t : glo::NonCopyable_t {
public:
    explicit ReentryGuard_t(bool& busy) : busy_(busy), wasBusy_(std::exchange(busy, true)) {}
    ~ReentryGuard_t() { busy_ = wasBusy_; }

    bool IsReentered() const { return wasBusy_; }

private:
    bool& busy_;
    bool wasBusy_;
};

} // namespace win::impl
