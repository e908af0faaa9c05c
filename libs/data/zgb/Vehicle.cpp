#include "zgb/Vehicle.h"

#include "glo/Assert.h"
#include "glo/Encoding.h"
#include "glo/bin/ostream.h"
#include "zgb/ReadContext.h"

#include <cmath>

namespace zgb {
namespace {

constexpr double MinInterpolationStep = 0.00001;

glo::CodePage_t TextCodePage(std::uint16_t storeVersion)
{
    return storeVersion < FirstUtf8KeyNameVersion ? glo::DefaultCodePage : glo::Utf8CodePage;
}

} // namespace

glo::SmartPtr_t<VehicleIntf_t> Vehicle_t::Clone() const
{
    return glo::SmartPtr_t<VehicleIntf_t>{new Vehicle_t(*this)};
}

void Vehicle_t::SetCurve(const Curve_t& curve)
{
    curve_ = curve;
    curve_.sort([](const Point_t& a, const Point_t& b) { return a.first < b.first; });
}

double Vehicle_t::Interpolate(double x) const
{
    if (curve_.empty())
        return 0.0;
    if (curve_.size() == 1)
        return curve_.front().second;
    const Point_t* lower = nullptr;
    const Point_t* upper = nullptr;
    for (const Point_t& point : curve_) {
        if (point.first == x)
            return point.second;
        if (point.first < x) {
            lower = &point;
        } else if (point.first > x) {
            upper = &point;
            break;
        }
    }
    if (!upper)
        return curve_.back().second;
    if (!lower)
        return curve_.front().second;
    if (std::abs(upper->first - lower->first) < MinInterpolationStep)
        return lower->second;
    return lower->second + (upper->second - lower->second) * (x - lower->first) / (upper->first - lower->first);
}

void Vehicle_t::Write(bin::ostream& stream, std::uint16_t storeVersion) const
{
    stream.SetCodePage(TextCodePage(storeVersion));
    stream << name_ << value_ << flag_ << static_cast<std::uint32_t>(curve_.size());
    for (const Point_t& point : curve_)
        stream << point.first << point.second;
}

void Vehicle_t::Read(ReadContext_t& context)
{
    bin::istream& stream = context.GetStream();
    const std::wstring name = ReadKeyNameText(context);
    stream >> value_ >> flag_;
    if (!context.IsGood())
        return;
    SetName(name);
    const auto count = stream.Get<std::uint32_t>();
    if (!RequireCount(context, count, 16))
        return;
    Curve_t curve;
    for (std::uint32_t i = 0; i < count; ++i) {
        Point_t point;
        stream >> point.first >> point.second;
        if (!context.IsGood())
            return;
        curve.push_back(point);
    }
    SetCurve(curve);
}

char Vehicle_t::GetKind() const
{
    glo::FailAssertion();
}

Boat_t::Boat_t()
{
    SetValue(100.0);
    SetCurve({{DefaultBoatValue, 0.0028}});
}

glo::SmartPtr_t<VehicleIntf_t> Boat_t::Clone() const
{
    return glo::SmartPtr_t<VehicleIntf_t>{new Boat_t(*this)};
}

void Boat_t::Write(bin::ostream& stream, std::uint16_t storeVersion) const
{
    Vehicle_t::Write(stream, storeVersion);
    stream << boatValue_;
}

void Boat_t::Read(ReadContext_t& context)
{
    Vehicle_t::Read(context);
    double value = 0;
    context.GetStream() >> value;
    if (context.IsGood())
        boatValue_ = value;
}

} // namespace zgb
