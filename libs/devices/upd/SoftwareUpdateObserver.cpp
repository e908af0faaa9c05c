#include "upd/SoftwareUpdateObserver.h"

#include "glo/Assert.h"

namespace upd {

void SoftwareUpdateBroadcaster_t::AddObserver(SoftwareUpdateObserver_t* observer)
{
    (broadcasting_ ? pendingAdd_ : listeners_).insert(observer);
}

void SoftwareUpdateBroadcaster_t::RemoveObserver(SoftwareUpdateObserver_t* observer)
{
    if (broadcasting_)
        pendingRemove_.insert(observer);
    else
        listeners_.erase(observer);
}

void SoftwareUpdateBroadcaster_t::Begin()
{
    glo::Assert(!broadcasting_);
    broadcasting_ = true;
    pendingAdd_.clear();
    pendingRemove_.clear();
}

void SoftwareUpdateBroadcaster_t::End()
{
    broadcasting_ = false;
    listeners_.merge(pendingAdd_);
    for (SoftwareUpdateObserver_t* removed : pendingRemove_)
        listeners_.erase(removed);
    pendingAdd_.clear();
    pendingRemove_.clear();
}

} // namespace upd
