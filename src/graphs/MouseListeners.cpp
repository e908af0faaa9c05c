#include "graphs/MouseListeners.h"

namespace ko {
namespace {

template <class Call>
void NotifyAll(Call call)
{
    // A copy, so that a listener that breaks the rule above cannot invalidate the loop.
    const std::set<MouseListenerIntf_t*> listeners = MouseListeners();
    for (MouseListenerIntf_t* listener : listeners)
        call(*listener);
}

} // namespace

std::set<MouseListenerIntf_t*>& MouseListeners()
{
    static std::set<MouseListenerIntf_t*> listeners;
    return listeners;
}

void NotifyPointAtDistance(double meters)
{
    NotifyAll([meters](MouseListenerIntf_t& listener) { listener.ShowPointAtDistance(meters); });
}

void NotifyPointAtTime(double seconds)
{
    NotifyAll([seconds](MouseListenerIntf_t& listener) { listener.ShowPointAtTime(seconds); });
}

void NotifyClearPoint()
{
    NotifyAll([](MouseListenerIntf_t& listener) { listener.ClearPoint(); });
}

} // namespace ko
