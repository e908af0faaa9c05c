/*
 * Runs messages from the calling thread's mailbox: the pumping functions take only calls to
 * objects, while the wake descriptor and `DispatchNextMessage` cover those for windows too.
 */
#include "thr/MessageLoop.h"

#include "thr/Mailbox.h"

namespace thr {
namespace {

bool AwaitObjectMessage(std::chrono::milliseconds timeout)
{
    return Mailbox_t::Get()->GetPendingEvent(Mailbox_t::Filter_t::ObjectMessages).Wait(timeout);
}

} // namespace

bool PumpOneMessage()
{
    return Mailbox_t::Get()->DispatchOne(Mailbox_t::Filter_t::ObjectMessages);
}

void WaitForMessage()
{
    while (!PumpOneMessage())
        AwaitObjectMessage(win::Infinite);
}

void PumpMessagesUntil(std::chrono::steady_clock::time_point deadline)
{
    // Rounded up, so that 0.4 ms left waits for 1 ms instead of counting as 0 and returning early.
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() > 0 && AwaitObjectMessage(left))
        PumpOneMessage();
}

int GetWakeDescriptor()
{
    return Mailbox_t::Get()->GetPendingEvent(Mailbox_t::Filter_t::All).GetDescriptor();
}

bool DispatchNextMessage()
{
    return Mailbox_t::Get()->DispatchOne(Mailbox_t::Filter_t::All);
}

} // namespace thr
