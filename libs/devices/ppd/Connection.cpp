#include "ppd/Connection.h"

#include "glo/Assert.h"
#include "ppd/Exception.h"
#include "ppd/RemoteApi.h"
#include "ppd/Strings.h"

#include <chrono>

namespace ppd {

namespace {

constexpr std::chrono::milliseconds ConnectTimeout{2000};

void Uninit()
{
    if (RemoteApiIntf_t* api = GetRemoteApi())
        api->Uninit();
}

} // namespace

Connection_t::~Connection_t()
{
    if (count_ > 0) {
        try {
            Uninit();
        } catch (...) {
            // Nothing may escape a destructor; the connection is gone either way.
        }
        count_ = 0;
    }
}

void Connection_t::Initialise()
{
    reinitialise_ = false;
    name_ = win::ResourceString_t{strings::PocketPc}.GetText();
    RemoteApiIntf_t* api = GetRemoteApi();
    if (!api)
        throw InitializationError_t{};
    InitRecord_t record;
    if (const Result_t result = api->InitEx(record); Failed(result))
        throw InitializationError_t{Extended, L"\nResult: " + std::to_wstring(result)};
    if (!record.connected.Wait(ConnectTimeout)) {
        api->Uninit();
        throw InitializationError_t{};
    }
    if (record.result != 0) {
        api->Uninit();
        throw InitializationError_t{Extended, L"\nResult: " + std::to_wstring(record.result)};
    }
}

void Connection_t::Acquire()
{
    // Recursive: the errors of a failed start read the name.
    const std::scoped_lock lock{mutex_};
    if (count_ > 0 && reinitialise_)
        Uninit();
    if (count_ == 0 || reinitialise_)
        Initialise();
    ++count_;
}

void Connection_t::Release()
{
    const std::scoped_lock lock{mutex_};
    if (count_ > 0)
        --count_;
    if (count_ == 0) {
        try {
            Uninit();
        } catch (...) {
            // Letting go of the connection is best effort: the count is down either way.
        }
    }
}

void Connection_t::SetName(const std::wstring& name)
{
    const std::scoped_lock lock{mutex_};
    name_ = name;
}

std::wstring Connection_t::GetName() const
{
    const std::scoped_lock lock{mutex_};
    return name_;
}

std::int32_t Connection_t::GetCount() const
{
    const std::scoped_lock lock{mutex_};
    return count_;
}

void Connection_t::RequestReinitialise()
{
    const std::scoped_lock lock{mutex_};
    if (count_ > 0)
        reinitialise_ = true;
}

Connection_t& GetConnection()
{
    static Connection_t connection;
    return connection;
}

namespace {

RemoteApiIntf_t*& Installed()
{
    static RemoteApiIntf_t* api = nullptr;
    return api;
}

} // namespace

RemoteApiIntf_t* GetRemoteApi()
{
    return Installed();
}

void SetRemoteApi(RemoteApiIntf_t* api)
{
    Installed() = api;
}

bool IsRemoteApiLoadable()
{
    return Installed() != nullptr;
}

} // namespace ppd
