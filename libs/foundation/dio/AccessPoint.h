#pragma once

#include "dio/ObjectKey.h"

#include <any>
#include <functional>
#include <memory>
#include <utility>

namespace dio {

class LocalAccessPoint_t;

/// A worker's way to one window (see Server.h). It may be copied to any number of threads and may outlive the window.
class UIAccessPoint_t {
public:
    explicit UIAccessPoint_t(std::shared_ptr<LocalAccessPoint_t> window) : window_{std::move(window)} {}

    /// Has the window's thread run the operation on the pointer registered under the key, and blocks until then
    /// without serving any call. The window's own thread must therefore never use it.
    ///
    /// Raises `WindowsError_t` when the window has gone, and `Exception_t` when the key is not registered or the
    /// operation failed. The operation's own exception goes on into the user interface's event loop.
    void Execute(const ObjectKey_t& key, const std::function<void(const std::any&)>& operation) const;

private:
    std::shared_ptr<LocalAccessPoint_t> window_;
};

/// One object of a window, as a worker knows it.
struct RemoteReference_t {
    ObjectKey_t key;
    UIAccessPoint_t accessPoint;
};

} // namespace dio
