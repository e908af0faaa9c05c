#pragma once

#include "fdb_records/Totals.h"
#include "fds/nodes/Nodes.h"
#include "ftx/Sport.h"
#include "glo/Optional.h"
#include "glo/SmartPtr.h"

#include <string>

namespace fds {

/// One row of the totals list.
struct TotalsInfo_t {
    std::wstring name{};
    NodeType_t nodeType = NodeType_t::Folder;
    glo::Optional_t<ftx::Sport_t> sportCategory{}; ///< Activities and legs only.
    glo::Optional_t<PointType_t> pointType{};      ///< Course points only.
    glo::SmartPtr_t<fdb::Totals_t> totals{};
};

} // namespace fds
