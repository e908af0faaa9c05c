#include "fdi/account/ApplicationDataSource.h"

#include "fdi/account/DeviceQueries.h"
#include "fdi/impl/SelectRows.h"

namespace fdi {

glo::Optional_t<DataSourceData_t> FindApplicationDataSource(DataSourceType_t type, Id_t manufacturerId,
                                                            const std::wstring& productId, const std::wstring& version,
                                                            const std::wstring& language,
                                                            const glo::Optional_t<std::wstring>& buildTime,
                                                            const glo::Optional_t<std::wstring>& builder,
                                                            const glo::Optional_t<std::wstring>& buildType)
{
    return SelectFirstRow<DataSourceDataManager_t>(
        "from DataSources where DataSourceType = @DataSourceType and ManufacturerId = @ManufacturerId "
        "and ProductId = @ProductId and Version = @Version and DataSourceLanguage = @DataSourceLanguage "
        "and ifnull(BuildTime, 'NULL') = @BuildTime and ifnull(Builder, 'NULL') = @Builder "
        "and ifnull(BuildType, 'NULL') = @BuildType",
        {{"@DataSourceType", type},
         // As the row was stored: a maker past the listed ones is kept as "Unknown", and a build of its application
         // would otherwise be recorded anew at every import.
         {"@ManufacturerId", StoredManufacturerId(manufacturerId)},
         {"@ProductId", productId},
         {"@Version", version},
         {"@DataSourceLanguage", language},
         {"@BuildTime", TextOrNull(buildTime)},
         {"@Builder", TextOrNull(builder)},
         {"@BuildType", TextOrNull(buildType)}});
}

} // namespace fdi
