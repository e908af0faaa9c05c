#pragma once

#include "glo/RefCounter.h"
#include "thr/Attachment.h"

/// Workers share no objects and no locks. An object lives on one thread; other threads hold a proxy with the same
/// interface, which posts each call to that thread's mailbox. Declaring one takes three classes:
///
///     class CopierProxy_t;
///     class CopierIntf_t : public thr::Interface_t {
///     public:
///         using RemoteProxy_t = CopierProxy_t;
///         virtual void Copy(const std::wstring& path) = 0;
///         virtual int GetCount() = 0;
///     };
///
///     class Copier_t : public thr::ObjectOf_t<CopierIntf_t> { ... the real work ... };
///
///     class CopierProxy_t : public thr::ProxyOf_t<CopierIntf_t> {
///     public:
///         using ProxyOf_t::ProxyOf_t;
///         void Copy(const std::wstring& path) override { Post<&CopierIntf_t::Copy>(path); }
///         int GetCount() override { return Call<&CopierIntf_t::GetCount>(); }
///     };
///
/// Arguments and results travel as copies, or are moved. A `glo::SmartPtr_t` to such an interface arrives as a new
/// proxy, because reference counts are not atomic. A worker thread usually starts like this, its `thr::Thread_t`
/// kept by the client, which refuses calls, lets go of the worker and joins the thread when it ends:
///
///     thread_.Emplace([address = thr::AddressOf<ClientIntf_t>(*this)]() mutable {
///         ClientProxy_t client{std::move(address)};
///         const auto copier = glo::MakeSmart<Copier_t>(client);
///         client.SetWorker(copier);
///         copier->Run();
///     });
namespace thr {

/// The way to an object, to be handed to another thread and made into a proxy there. It counts as a proxy already.
template <class Intf>
struct Address_t {
    Attachment_t attachment;
};

class Interface_t : public glo::RefCounter_t {
public:
    /// Asks the object to abandon the operation that it is running.
    virtual void RequestExit() = 0;

private:
    template <class Intf>
    friend Address_t<Intf> AddressOf(const Intf& object);

    virtual Attachment_t Attach() const = 0;
};

/// Of a real object, or of the object behind a proxy.
template <class Intf>
Address_t<Intf> AddressOf(const Intf& object)
{
    return {static_cast<const Interface_t&>(object).Attach()};
}

} // namespace thr
