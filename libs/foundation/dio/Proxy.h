#pragma once

#include "dio/AccessPoint.h"
#include "glo/Optional.h"

#include <any>
#include <functional>
#include <type_traits>
#include <utility>

namespace dio {

/// The base of a worker's stand-in for an object of a window:
///
///     class ProxyMessageBox_t : public dio::Proxy_t<MessageBoxIntf_t> {
///     public:
///         using Proxy_t::Proxy_t;
///         int Show(const std::wstring& text) override { return Call<&MessageBoxIntf_t::Show>(text); }
///     };
template <class Intf>
class Proxy_t : public Intf {
public:
    explicit Proxy_t(RemoteReference_t reference) : reference_{std::move(reference)} {}

protected:
    /// Blocks and fails as `UIAccessPoint_t::Execute` does. Since the worker waits, nothing is copied but the result.
    template <auto Operation, class... Args>
    auto Call(Args&&... args) const
    {
        const auto invoke = [&](const std::any& object) {
            return std::invoke(Operation, std::any_cast<Intf*>(object), std::forward<Args>(args)...);
        };
        using Result_t = std::invoke_result_t<decltype(invoke), const std::any&>;
        if constexpr (std::is_void_v<Result_t>) {
            reference_.accessPoint.Execute(reference_.key, invoke);
        } else {
            glo::Optional_t<Result_t> result;
            reference_.accessPoint.Execute(reference_.key,
                                           [&](const std::any& object) { result.Emplace(invoke(object)); });
            return Result_t(std::move(*result));
        }
    }

private:
    RemoteReference_t reference_;
};

} // namespace dio
