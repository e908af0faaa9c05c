#pragma once

#include "fdi/tables/TotalsTable.h"
#include "glo/Optional.h"

#include <utility>

namespace fdi {

/// The part of a record that holds the totals we computed for it.
struct TotalsOwner_t {
    /// Replaces or clears the totals. New totals take over the id of stored ones, so that the next save updates
    /// their row and does not add another.
    void SetTotals(glo::Optional_t<Totals_t> newTotals);

    glo::Optional_t<Totals_t> totals;
};

/// The same for a record that a device may have reported totals for as well.
struct DeviceTotalsOwner_t : TotalsOwner_t {
    /// Marks both totals as unchanged.
    void ClearTotalsModified();

    glo::Optional_t<Totals_t> deviceTotals;
};

/// A row together with its two kinds of totals: a lap of an activity or of a course, or a multisport segment.
template <class Row>
struct RowWithTotals_t : DeviceTotalsOwner_t {
    explicit RowWithTotals_t(Row ownRow) : row(std::move(ownRow)) {}

    /// Marks the row and its totals as unchanged.
    void ClearModified()
    {
        row.modified = false;
        ClearTotalsModified();
    }

    Row row;
};

} // namespace fdi
