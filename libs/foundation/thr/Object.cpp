#include "thr/Object.h"

#include "glo/Nonfatal.h"
#include "thr/Exception.h"
#include "thr/MessageLoop.h"
#include "thr/impl/LocalReference.h"

#include <chrono>

namespace thr {
namespace {

constexpr std::chrono::milliseconds DetachTimeout{3000};

} // namespace

Object_t::Object_t(Interface_t& interface) : reference_{std::make_shared<LocalReference_t>(*this, interface)} {}

Object_t::~Object_t()
{
    RefuseCalls();
    const auto deadline = std::chrono::steady_clock::now() + DetachTimeout;
    while (reference_->HasProxy() && std::chrono::steady_clock::now() < deadline) {
        try {
            PumpMessagesUntil(deadline);
        } catch (...) {
            // A destructor: a call that fails while the proxies let go is logged, and the wait goes on.
            glo::LogCurrentException();
        }
    }
    reference_->Unregister();
}

void Object_t::Run()
{
    CheckOwnThread();
    // The last proxy may have come and gone already, while this thread waited for a reply.
    if (reference_->WasAbandoned())
        return;
    do {
        try {
            WaitForMessage();
        } catch (const AbortThread_t&) {
            return;
        } catch (...) {
            // A failed call must not end the object's thread while proxies still reach it: logged, and it waits on.
            glo::LogCurrentException();
        }
    } while (reference_->HasProxy());
}

void Object_t::RefuseCalls()
{
    CheckOwnThread();
    reference_->RefuseCalls();
}

void Object_t::RequestExit()
{
    CheckOwnThread();
    exitRequested_ = true;
    OnExitRequested();
}

bool Object_t::PollCancel()
{
    CheckOwnThread();
    exitRequested_ = false;
    PumpOneMessage();
    return exitRequested_ || !reference_->HasProxy();
}

} // namespace thr
