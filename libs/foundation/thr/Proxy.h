#pragma once

#include "glo/Optional.h"
#include "glo/SmartPtr.h"
#include "thr/Attachment.h"
#include "thr/Interface.h"

#include <concepts>
#include <memory>
#include <type_traits>
#include <utility>

namespace thr {
namespace impl {

/// A value on its way to another thread.
template <class T>
struct Parcel_t {
    explicit Parcel_t(T content) : value{std::move(content)} {}
    T Unpack() { return std::move(value); }

    T value;
};

template <std::derived_from<Interface_t> Intf>
struct Parcel_t<glo::SmartPtr_t<Intf>> {
    explicit Parcel_t(const glo::SmartPtr_t<Intf>& object)
    {
        if (object)
            address.Emplace(AddressOf(*object));
    }
    glo::SmartPtr_t<Intf> Unpack()
    {
        return glo::SmartPtr_t<Intf>{address ? new typename Intf::RemoteProxy_t{std::move(*address)} : nullptr};
    }

    glo::Optional_t<Address_t<Intf>> address;
};

/// Packs the arguments as the operation declares them, so that the function returned refers to nothing of the caller's.
template <class Result, class Intf, class... Parameters, class... Args>
auto Bind(Result (Intf::*operation)(Parameters...), Args&&... args)
{
    return [operation, ... parcels = Parcel_t<std::decay_t<Parameters>>(std::forward<Args>(args))](
               Interface_t& object) mutable { return (static_cast<Intf&>(object).*operation)(parcels.Unpack()...); };
}

template <auto Operation>
const char* SignatureOf()
{
    return __PRETTY_FUNCTION__;
}

} // namespace impl

/// The base of an interface's proxy (see Interface.h). Calls through one proxy run in the order in which they were
/// made.
template <std::derived_from<Interface_t> Intf>
class ProxyOf_t : public Intf {
public:
    explicit ProxyOf_t(Address_t<Intf> address) : attachment_{std::move(address.attachment)} {}

    void RequestExit() final { attachment_.RequestExit(); }

protected:
    /// Returns at once. The call is dropped if the object has gone.
    template <auto Operation, class... Args>
    void Post(Args&&... args) const
    {
        attachment_.Post(impl::SignatureOf<Operation>(), impl::Bind(Operation, std::forward<Args>(args)...));
    }

    /// Waits for the result, and meanwhile serves the calls to this thread's own objects. Raises `AbortThread_t` if
    /// the object or its thread has gone, and `Exception_t` with the operation's message if that failed.
    template <auto Operation, class... Args>
    auto Call(Args&&... args) const
    {
        auto call = impl::Bind(Operation, std::forward<Args>(args)...);
        using Result_t = std::invoke_result_t<decltype(call), Interface_t&>;
        if constexpr (std::is_void_v<Result_t>) {
            attachment_.Call(impl::SignatureOf<Operation>(), std::move(call));
        } else {
            const auto result = std::make_shared<glo::Optional_t<impl::Parcel_t<Result_t>>>();
            attachment_.Call(
                impl::SignatureOf<Operation>(),
                [result, call = std::move(call)](Interface_t& object) mutable { result->Emplace(call(object)); });
            return (*result)->Unpack();
        }
    }

private:
    Attachment_t Attach() const final { return attachment_.Duplicate(); }

    Attachment_t attachment_;
};

} // namespace thr
