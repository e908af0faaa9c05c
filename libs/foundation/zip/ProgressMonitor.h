#pragma once

#include <cstdint>
#include <string>

namespace zip {

/// Follows an archive operation, on the thread that runs it. This class itself ignores everything and never cancels.
class ProgressMonitorIntf_t {
public:
    virtual ~ProgressMonitorIntf_t() = default;

    /// Asked between entries.
    virtual bool IsCancelled() { return false; }

    /// The first pass checks and counts, and writes nothing.
    virtual void OnPrepareStart() {}
    virtual void OnPrepared(std::int32_t /*entries*/, std::uint64_t /*bytes*/) {}

    virtual void OnStart() {}
    virtual void OnEntryStart(const std::wstring& /*name*/, std::uint64_t /*size*/) {}
    /// The bytes since the last call.
    virtual void OnBytes(std::int32_t /*count*/) {}
    virtual void OnEntryDone() {}
    virtual void OnFinished() {}
    virtual void OnFailed() {}
};

/// Stands for a monitor that may be absent.
class ProgressMonitorManager_t {
public:
    explicit ProgressMonitorManager_t(ProgressMonitorIntf_t* monitor = nullptr) : monitor_{monitor} {}

    ProgressMonitorIntf_t* operator->() { return monitor_ ? monitor_ : &nobody_; }
    ProgressMonitorIntf_t& operator*() { return *operator->(); }

private:
    ProgressMonitorIntf_t* monitor_;
    ProgressMonitorIntf_t nobody_;
};

} // namespace zip
