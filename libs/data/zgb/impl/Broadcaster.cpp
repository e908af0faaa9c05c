#include "zgb/Broadcaster.h"

#include "glo/Assert.h"

namespace zgb {

void Broadcaster_t::AddListener(DatabaseListener_t* listener)
{
    if (notifying_)
        pendingAdditions_.insert(listener);
    else
        listeners_.insert(listener);
}

void Broadcaster_t::RemoveListener(DatabaseListener_t* listener)
{
    if (notifying_)
        pendingRemovals_.insert(listener);
    else
        listeners_.erase(listener);
}

void Broadcaster_t::BeginPass()
{
    // A listener that changes the store it listens to would be told of its own change in the middle of a call.
    glo::Assert(!notifying_);
    notifying_ = true;
    pendingAdditions_.clear();
    pendingRemovals_.clear();
}

void Broadcaster_t::EndPass()
{
    notifying_ = false;
    listeners_.insert(pendingAdditions_.begin(), pendingAdditions_.end());
    for (DatabaseListener_t* listener : pendingRemovals_)
        listeners_.erase(listener);
}

} // namespace zgb
