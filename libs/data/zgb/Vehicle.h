#pragma once

#include "glo/RefCounter.h"
#include "glo/SmartPtr.h"

#include <cstdint>
#include <list>
#include <string>
#include <utility>

namespace bin {
class ostream;
}

// Vehicle profiles, which a store file may carry beside its routes. Vehicles are shared by reference count; a copy
// of a store shares them.
namespace zgb {

class ReadContext_t;

class VehicleIntf_t : public glo::RefCounter_t {
public:
    /// x, y
    using Point_t = std::pair<double, double>;
    using Curve_t = std::list<Point_t>;

    virtual glo::SmartPtr_t<VehicleIntf_t> Clone() const = 0;
    virtual void SetName(const std::wstring& name) = 0;
    virtual const std::wstring& GetName() const = 0;
    virtual void SetFlag(bool flag) = 0;
    virtual bool GetFlag() const = 0;
    virtual void SetValue(double value) = 0;
    virtual double GetValue() const = 0;
    /// Sorts the points by x, keeping the order of equal ones.
    virtual void SetCurve(const Curve_t& curve) = 0;
    virtual const Curve_t& GetCurve() const = 0;
    /// The curve's y at x, straight between points and flat beyond the ends.
    virtual double Interpolate(double x) const = 0;
    /// The texts are written in the code page of the store version.
    virtual void Write(bin::ostream& stream, std::uint16_t storeVersion) const = 0;
    /// May keep what it read before a failure, except the curve.
    virtual void Read(ReadContext_t& context) = 0;
    /// Asserts for a vehicle of no stored kind.
    virtual char GetKind() const = 0;
};

class Vehicle_t : public VehicleIntf_t {
public:
    Vehicle_t() = default;
    glo::SmartPtr_t<VehicleIntf_t> Clone() const override;
    void SetName(const std::wstring& name) override { name_ = name; }
    const std::wstring& GetName() const override { return name_; }
    void SetFlag(bool flag) override { flag_ = flag; }
    bool GetFlag() const override { return flag_; }
    void SetValue(double value) override { value_ = value; }
    double GetValue() const override { return value_; }
    void SetCurve(const Curve_t& curve) override;
    const Curve_t& GetCurve() const override { return curve_; }
    double Interpolate(double x) const override;
    void Write(bin::ostream& stream, std::uint16_t storeVersion) const override;
    void Read(ReadContext_t& context) override;
    char GetKind() const override;

private:
    std::wstring name_;
    double value_ = 0;
    bool flag_ = false;
    Curve_t curve_;
};

class Boat_t : public Vehicle_t {
public:
    static constexpr double DefaultBoatValue = 2.778;

    Boat_t();
    glo::SmartPtr_t<VehicleIntf_t> Clone() const override;
    void Write(bin::ostream& stream, std::uint16_t storeVersion) const override;
    void Read(ReadContext_t& context) override;
    char GetKind() const override { return 'B'; }
    void SetBoatValue(double value) { boatValue_ = value; }
    double GetBoatValue() const { return boatValue_; }

private:
    double boatValue_ = DefaultBoatValue;
};

} // namespace zgb
