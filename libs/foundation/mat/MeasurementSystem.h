#pragma once

#include "mat/UnitTypes.h"

#include <map>
#include <string>

namespace mat {

/// A named set of units, one for each kind of quantity.
class MeasurementSystemIntf_t {
public:
    virtual ~MeasurementSystemIntf_t() = default;

    const std::wstring& GetName() const { return name_; }
    MeasurementSystemType_t GetType() const { return type_; }

    /// The custom system answers with whatever the user has chosen at the moment. One record rather than a getter
    /// per kind: every caller takes all seven units together (the defaults of the settings, the system derived from
    /// stored units, applying a system, comparing with the stored choices), and the custom system reads them from
    /// the settings in one call.
    virtual UnitChoices_t GetUnits() const = 0;

    /// Makes this system the user's choice.
    void MakeCurrent() const;

protected:
    MeasurementSystemIntf_t(MeasurementSystemType_t type, std::wstring name);

private:
    MeasurementSystemType_t type_;
    std::wstring name_;
};

/// The four systems, which live as long as the process.
const std::map<MeasurementSystemType_t, const MeasurementSystemIntf_t*>& GetMeasurementSystems();

/// Statute where the user's locale measures the U.S. way, otherwise metric. Decided once.
const MeasurementSystemIntf_t& GetDefaultMeasurementSystem();

} // namespace mat
