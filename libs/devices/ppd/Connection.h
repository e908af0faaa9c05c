#pragma once

// The one session with the connected handheld, shared by the whole program and counted: the first reference
// starts it, the last one ends it. The count and the flag are guarded, so any thread may take or drop a
// reference; the handheld itself is used by one thread at a time.

#include "glo/NonCopyable.h"

#include <cstdint>
#include <mutex>
#include <string>

namespace ppd {

class ConnectionIntf_t {
public:
    virtual ~ConnectionIntf_t() = default;
    /// Starts the session when none runs, or anew when a failure asked for it. Raises InitializationError_t
    /// (the count unchanged) when the handheld does not answer within 2 s.
    virtual void Acquire() = 0;
    /// Ends the session with the last reference; a failure to end it is passed over.
    virtual void Release() = 0;
    virtual void SetName(const std::wstring& name) = 0;
    /// The handheld's name in messages: "Pocket PC" until a device object names it.
    virtual std::wstring GetName() const = 0;
};

class Connection_t final : public ConnectionIntf_t, glo::NonCopyable_t {
public:
    ~Connection_t() override;

    void Acquire() override;
    void Release() override;
    void SetName(const std::wstring& name) override;
    std::wstring GetName() const override;

    std::int32_t GetCount() const;
    /// Makes the next Acquire start the session afresh; for a transfer that met an error of this layer.
    void RequestReinitialise();

private:
    void Initialise();

    /// Recursive, so it stays a plain standard lock that the compile-time lock analysis does not follow.
    mutable std::recursive_mutex mutex_;
    std::int32_t count_ = 0;
    std::wstring name_;
    bool reinitialise_ = false;
};

/// The process-wide connection, made on first use.
Connection_t& GetConnection();

/// One reference to the connection for its lifetime.
class ConnectionRef_t : glo::NonCopyable_t {
public:
    ConnectionRef_t() { GetConnection().Acquire(); }
    ~ConnectionRef_t() { GetConnection().Release(); }
};

} // namespace ppd
