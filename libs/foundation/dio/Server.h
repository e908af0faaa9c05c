#pragma once

#include "dio/AccessPoint.h"
#include "dio/ObjectKey.h"
#include "glo/OwnerThread.h"

#include <any>
#include <cstddef>
#include <memory>
#include <type_traits>

/// Workers never touch a window. The window owns a `Server_t` and registers the objects that workers may call; each
/// worker gets the server's access point and calls them through a `Proxy_t`. Such a call runs in the user interface's
/// event loop while the worker waits.
namespace dio {

/// Build, use and destroy it on the user-interface thread; debug builds fail an assertion when another thread
/// registers, unregisters or asks for the access point.
class Server_t {
public:
    Server_t();
    Server_t(const Server_t&) = delete;
    Server_t& operator=(const Server_t&) = delete;
    /// Releases the workers that are waiting, with `WindowsError_t`.
    ~Server_t();

    /// The object is not owned. Name the interface by which proxies will call it. A key that is taken raises
    /// `Exception_t`.
    template <class Intf>
    void Register(const ObjectKey_t& key, std::type_identity_t<Intf>& object)
    {
        RegisterPointer(key, &object);
    }

    /// The number of objects removed: 0 or 1.
    std::size_t Unregister(const ObjectKey_t& key);

    UIAccessPoint_t GetAccessPoint() const
    {
        owner_.Check();
        return UIAccessPoint_t{local_};
    }

private:
    void RegisterPointer(const ObjectKey_t& key, const std::any& object);

    glo::OwnerThread_t owner_;
    std::shared_ptr<LocalAccessPoint_t> local_;
};

} // namespace dio
