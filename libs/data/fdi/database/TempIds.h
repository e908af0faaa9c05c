#pragma once

namespace sql {
class DatabaseIntf_t;
}

namespace fdi {

/// Gives the connection an empty temporary table TempIdsTable with the one column Id.
void CreateTempIdsTable(sql::DatabaseIntf_t& connection);

} // namespace fdi
