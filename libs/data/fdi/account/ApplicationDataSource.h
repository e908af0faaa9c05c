#pragma once

#include "fdi/tables/UserTables.h"
#include "glo/Optional.h"

#include <string>

namespace fdi {

/// The stored data source of one build of an application, so that each build is recorded only once. A build
/// detail that is absent matches a row without it. Name and serial number play no part.
glo::Optional_t<DataSourceData_t> FindApplicationDataSource(DataSourceType_t type, Id_t manufacturerId,
                                                            const std::wstring& productId, const std::wstring& version,
                                                            const std::wstring& language,
                                                            const glo::Optional_t<std::wstring>& buildTime,
                                                            const glo::Optional_t<std::wstring>& builder,
                                                            const glo::Optional_t<std::wstring>& buildType);

} // namespace fdi
