#include "Track.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <random>

namespace examples {
namespace {

constexpr double EarthRadius = 6'371'000;   // metres
constexpr double Gravity = 9.81;            // metres per second squared
constexpr double RiderMass = 80;            // kilograms, with the bike
constexpr double RollingResistance = 0.005; // of the weight
constexpr double DragArea = 0.32 * 1.2 / 2; // half of air density times drag area, in kilograms per metre
constexpr double HeartRateSeconds = 25;     // how fast the heart follows the effort
constexpr double SteepDescent = -0.035;     // where a rider stops pedalling
constexpr std::uint8_t StartHeartRate = 92; // beats a minute
constexpr double HeartRateDriftPerHour = 6; // beats a minute
constexpr double ThresholdPace = 3.4;       // metres per second that the runner can hold for an hour
constexpr double ThresholdPower = 350;      // watts, likewise for the rider, less what the heart shows at rest

/// Uniform in [-1, 1), the same on every platform, unlike the standard distributions.
class Noise_t {
public:
    explicit Noise_t(std::uint32_t seed) : engine_(seed) {}
    double operator()() { return static_cast<double>(engine_()) / 2147483648.0 - 1.0; }

private:
    std::mt19937 engine_;
};

struct Place_t {
    double east = 0;  ///< Metres from the centre.
    double north = 0; ///< Likewise.
    double altitude = 0;
};

Place_t PlaceAt(const Loop_t& loop, double angle)
{
    const double turned = angle + loop.phase;
    const double radius = loop.radius * (1 + 0.18 * std::sin(3 * turned + 0.7) + 0.07 * std::cos(5 * turned));
    return {radius * std::cos(angle), radius * std::sin(angle),
            loop.altitude + loop.hills / 2 * (0.6 * std::sin(angle) + 0.4 * std::sin(2 * angle + 1.3))};
}

/// Metres of ground, and of climb, for a small step of the angle at `angle`.
std::pair<double, double> Derivatives(const Loop_t& loop, double angle)
{
    constexpr double Step = 1e-5;
    const Place_t before = PlaceAt(loop, angle - Step);
    const Place_t after = PlaceAt(loop, angle + Step);
    const double ground = std::hypot(after.east - before.east, after.north - before.north) / (2 * Step);
    return {ground, (after.altitude - before.altitude) / (2 * Step)};
}

double PaceAt(const Outing_t& outing, std::uint32_t second)
{
    for (const Stretch_t& stretch : outing.stretches) {
        if (second >= stretch.start && second < stretch.start + stretch.seconds)
            return stretch.pace;
    }
    return 1;
}

/// How much faster or slower the slope makes one go, as a factor of the speed on the flat.
double SlopeFactor(Sport_t sport, double slope)
{
    const double climbing = sport == Sport_t::Ride ? 9.0 : sport == Sport_t::Run ? 4.5 : 3.0;
    const double descending = sport == Sport_t::Ride ? 6.0 : 1.5;
    const double factor = slope > 0 ? 1 - climbing * slope : 1 - descending * slope;
    return std::clamp(factor, 0.45, sport == Sport_t::Ride ? 1.45 : 1.1);
}

double RidingPower(double speed, double slope)
{
    const double resistance = RiderMass * Gravity * (slope + RollingResistance);
    return speed * resistance + DragArea * speed * speed * speed;
}

} // namespace

double LoopLength(const Loop_t& loop)
{
    constexpr int Steps = 20'000;
    constexpr double Step = 2 * std::numbers::pi / Steps;
    double length = 0;
    for (int step = 0; step < Steps; ++step) {
        const auto [ground, climb] = Derivatives(loop, (step + 0.5) * Step);
        length += std::hypot(ground, climb) * Step;
    }
    return length;
}

LatLon_t Offset(const LatLon_t& centre, double east, double north)
{
    const double metresPerDegree = EarthRadius * std::numbers::pi / 180;
    const double metresPerDegreeEast = metresPerDegree * std::cos(centre.latitude * std::numbers::pi / 180);
    return {centre.latitude + north / metresPerDegree, centre.longitude + east / metresPerDegreeEast};
}

std::vector<LatLon_t> LoopOutline(const Loop_t& loop, int count, double scale)
{
    std::vector<LatLon_t> outline;
    for (int index = 0; index < count; ++index) {
        const Place_t place = PlaceAt(loop, 2 * std::numbers::pi * index / count);
        outline.push_back(Offset({loop.latitude, loop.longitude}, scale * place.east, scale * place.north));
    }
    return outline;
}

std::vector<Sample_t> Simulate(const Outing_t& outing)
{
    Noise_t noise{outing.seed};
    const Loop_t& loop = outing.loop;
    const double metresPerDegree = EarthRadius * std::numbers::pi / 180;
    const double metresPerDegreeEast = metresPerDegree * std::cos(loop.latitude * std::numbers::pi / 180);

    std::vector<Sample_t> samples;
    double angle = 0;
    double distance = 0;
    double heartRate = StartHeartRate;
    double wander = 0;                      // a slow change of the day's form
    double jitterEast = 0, jitterNorth = 0; // metres of satellite error, which drifts
    for (std::uint32_t second = 0;; ++second) {
        const auto [ground, climb] = Derivatives(loop, angle);
        const double slope = climb / ground;
        wander = std::clamp(wander + 0.004 * noise(), -0.04, 0.04);
        const double pace = PaceAt(outing, second);
        const double speed = outing.speed * pace * SlopeFactor(outing.sport, slope) * (1 + wander + 0.02 * noise());

        Sample_t sample;
        sample.second = second;
        sample.distance = distance;
        sample.speed = speed;
        // How hard the athlete works, where 1 is the effort that they can hold for an hour.
        double effort = speed / ThresholdPace * (1 + 3 * std::max(slope, 0.0));
        switch (outing.sport) {
        case Sport_t::Run:
            sample.cadence = static_cast<std::uint8_t>(std::lround(83 + 5 * (pace - 1) + 1.5 * noise()));
            break;
        case Sport_t::Ride: {
            const bool coasting = slope < SteepDescent;
            const double power = coasting ? 0 : std::max(RidingPower(speed, slope) * (1 + 0.08 * noise()), 0.0);
            sample.power = static_cast<std::uint16_t>(std::lround(power));
            sample.cadence = static_cast<std::uint8_t>(coasting ? 0 : std::lround(88 + 4 * noise() + 6 * (pace - 1)));
            effort = 0.45 + power / ThresholdPower;
            break;
        }
        case Sport_t::Walk:
            effort = 0.45 + 4 * std::max(slope, 0.0);
            break;
        }
        const double target = 50 + 115 * std::clamp(effort, 0.3, 1.15) + HeartRateDriftPerHour * second / 3600;
        heartRate += (target - heartRate) / HeartRateSeconds;
        sample.heartRate = static_cast<std::uint8_t>(std::lround(std::clamp(heartRate + noise(), 60.0, 195.0)));

        jitterEast = std::clamp(jitterEast + 0.4 * noise(), -3.0, 3.0);
        jitterNorth = std::clamp(jitterNorth + 0.4 * noise(), -3.0, 3.0);
        const Place_t place = PlaceAt(loop, angle);
        sample.latitude = loop.latitude + (place.north + jitterNorth) / metresPerDegree;
        sample.longitude = loop.longitude + (place.east + jitterEast) / metresPerDegreeEast;
        sample.altitude = place.altitude + 0.3 * noise();

        const bool last = distance >= outing.distance;
        if (second % outing.interval == 0 || last)
            samples.push_back(sample);
        if (last)
            return samples;
        const double step = std::min(speed, outing.distance - distance + 0.01);
        distance += step;
        angle += step / std::hypot(ground, climb);
    }
}

} // namespace examples
