#include "dio/AccessPoint.h"

#include "dio/Exception.h"
#include "dio/impl/LocalAccessPoint.h"
#include "glo/Optional.h"
#include "thr/Event.h"
#include "thr/Exception.h"

#include <string>

namespace dio {
namespace {

/// Releases the waiting worker when the message that holds it is destroyed, whether that ran, raised or was dropped.
struct Release_t {
    void operator()(const win::Event_t* done) const { win::Event_t{*done}.Set(); }
};

} // namespace

void UIAccessPoint_t::Execute(const ObjectKey_t& key, const std::function<void(const std::any&)>& operation) const
{
    const win::Event_t done;
    bool delivered = false;
    glo::Optional_t<std::wstring> failure;

    window_->Post([&, release = std::unique_ptr<const win::Event_t, Release_t>{&done}] {
        delivered = true;
        const auto found = window_->objects.find(key);
        if (found == window_->objects.end()) {
            failure = L"The window offers no object under the key (" + DescribeKey(key) + L").";
            return;
        }
        try {
            operation(found->second);
        } catch (...) {
            // The caller's thread is told what failed, and the failure goes on on this one.
            failure = thr::GetCurrentExceptionMessage();
            throw;
        }
    });
    done.Wait();

    if (!delivered) {
        WindowsError_t error{L"The window no longer exists."};
        error.WriteMiniDump();
        throw error;
    }
    if (failure)
        throw Exception_t{*failure};
}

} // namespace dio
