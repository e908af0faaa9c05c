#pragma once

#include "hoplin/Units.h"

#include <memory>

namespace app {

/// The maker's USB units, as the link identifies them, with the system's notices of their arrival and removal.
std::unique_ptr<UnitSourceIntf_t> MakeLinkUnits();

} // namespace app
