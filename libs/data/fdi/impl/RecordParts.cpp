#include "fdi/impl/RecordParts.h"

#include "fdi/account/DeviceQueries.h"

#include <cstdint>
#include <utility>

namespace fdi {

glo::Optional_t<Id_t> SaveTotals(glo::Optional_t<Totals_t>& totals)
{
    if (!totals)
        return {};
    // The table refuses these counts above 16 bits, and a device may report more: the count is dropped rather than the
    // whole activity or course refused, for every totals row, those of the laps and those a device gave too.
    for (const auto count : {&Totals_t::totalCalories, &Totals_t::totalFatCalories, &Totals_t::totalSteps})
        if (const auto& value = *totals.*count; value && !std::in_range<std::uint16_t>(*value))
            totals->Set(count, std::nullopt);
    TotalsManager_t::Save(*totals);
    return totals->id;
}

glo::Optional_t<Id_t> SaveNewDataSource(glo::Optional_t<DataSourceData_t>& dataSource)
{
    if (!dataSource)
        return {};
    if (!dataSource->IsStored())
        SaveDataSource(*dataSource);
    return dataSource->id;
}

TotalsReader_t::TotalsReader_t() : select_(GetConnection()->CreateQuery(TotalsManager_t::SelectSql())) {}

Totals_t TotalsReader_t::Read(const glo::Optional_t<Id_t>& totalsTableId)
{
    if (!totalsTableId)
        return {};
    select_->Bind("@TotalsTableId", *totalsTableId);
    return select_->Next() ? TotalsManager_t::ReadRowByPosition(*select_) : Totals_t{};
}

glo::Optional_t<DataSourceData_t> LoadDataSource(glo::Optional_t<Id_t> dataSourceId)
{
    if (!dataSourceId)
        return {};
    return DataSourceDataManager_t::Select(*dataSourceId, MustExist);
}

} // namespace fdi
