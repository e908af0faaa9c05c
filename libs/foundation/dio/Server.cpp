/*
 * Keeps the objects a window offers and ends its calls when it goes.
 */
#include "dio/Server.h"

#include "dio/Exception.h"
#include "dio/impl/LocalAccessPoint.h"

namespace dio {

Server_t::Server_t() : local_{std::make_shared<LocalAccessPoint_t>()} {}

Server_t::~Server_t()
{
    // Discarding the waiting messages releases their workers. Access points may keep the shared
    // state alive afterwards, but it stays closed.
    local_->Close();
}

std::size_t Server_t::Unregister(const ObjectKey_t& key)
{
    owner_.Check();
    return local_->objects.erase(key);
}

void Server_t::RegisterPointer(const ObjectKey_t& key, const std::any& object)
{
    owner_.Check();
    if (!local_->objects.try_emplace(key, object).second)
        throw Exception_t{L"The window already offers an object under the key (" + DescribeKey(key) + L")."};
}

} // namespace dio
