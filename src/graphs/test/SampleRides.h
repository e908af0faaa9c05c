#pragma once

#include "fdb/track/FitnessTrack.h"
#include "graphs/MouseListeners.h"

#include <string>
#include <vector>

namespace ko::testing {

/// A ride of about 70 minutes and 30 km over rolling hills, sampled every 5 seconds: heart rate and cadence with
/// sensor noise, speed that falls on the climbs, a two-minute stop at a crossing and a pause of five minutes, after
/// which a second segment begins.
fdb::FitnessTrack_t MakeHillyRide();

/// A steady run of that many metres at about 3.3 m/s, with a noisy heart rate.
fdb::FitnessTrack_t MakeRun(double meters);

/// A course of that many metres over a gentle wave of hills: distances and elevations, no heart rate.
fdb::FitnessTrack_t MakeCourse(double meters);

/// Half an hour on a trainer: times and heart rates, no distance.
fdb::FitnessTrack_t MakeIndoorSession();

/// What the graph's selector told the listeners, in order: "d:3250", "t:60" or "clear".
class RecordingListener_t : public MouseListenerIntf_t {
public:
    RecordingListener_t() { MouseListeners().insert(this); }
    ~RecordingListener_t() override { MouseListeners().erase(this); }

    void ShowPointAtDistance(double meters) override;
    void ShowPointAtTime(double seconds) override;
    void ClearPoint() override { heard.push_back("clear"); }

    std::string Last() const { return heard.empty() ? std::string{} : heard.back(); }

    std::vector<std::string> heard;
    double lastValue = 0;
};

} // namespace ko::testing
