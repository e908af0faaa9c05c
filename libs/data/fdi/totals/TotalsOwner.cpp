/*
 * Replaces totals without losing their database row, and resets their change marks.
 */
#include "fdi/totals/TotalsOwner.h"

namespace fdi {

void TotalsOwner_t::SetTotals(glo::Optional_t<Totals_t> newTotals)
{
    // Clearing the totals drops their id too, so a later call has none to take over.
    if (newTotals && totals && totals->IsStored())
        newTotals->Set(&Totals_t::id, totals->id);
    totals = newTotals;
}

void DeviceTotalsOwner_t::ClearTotalsModified()
{
    if (totals)
        totals->modified = false;
    if (deviceTotals)
        deviceTotals->modified = false;
}

} // namespace fdi
