#pragma once

#include <set>

// The point of a track that a graph's selector stands on, told to whoever shows the same track elsewhere, such as
// the map. User-interface thread only; the set is not locked.
namespace ko {

/// Hears where the graph's selector stands. The selector tells it while the graph is being painted, so a listener
/// must not paint, process events or change the set of listeners: it remembers the point and schedules a repaint.
class MouseListenerIntf_t {
public:
    virtual ~MouseListenerIntf_t() = default;

    /// Metres from the start of the track, as its points add them up.
    virtual void ShowPointAtDistance(double meters) = 0;
    /// Seconds from the start of the track, leaving out the pauses between its segments.
    virtual void ShowPointAtTime(double seconds) = 0;
    /// No point is chosen any more.
    virtual void ClearPoint() = 0;
};

/// The listeners, in the order of their addresses. A listener inserts itself and must erase itself before it goes.
std::set<MouseListenerIntf_t*>& MouseListeners();

// Each calls every listener in set order.
void NotifyPointAtDistance(double meters);
void NotifyPointAtTime(double seconds);
void NotifyClearPoint();

} // namespace ko
