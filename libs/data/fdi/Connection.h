#pragma once

#include "glo/SmartPtr.h"
#include "sql/DatabaseIntf.h"
#include "sql/Value.h"

#include <string_view>

namespace fdi {

/// The shared connection to the current user's database, which the first call opens or creates. Keep the pointer for
/// as long as a query or savepoint made on it lives.
glo::SmartPtr_t<sql::DatabaseIntf_t> GetConnection();

/// Runs one statement on the shared connection in a savepoint of its own; returns the number of rows changed.
int ExecuteInSavepoint(std::string_view sqlText, sql::Bindings_t bindings = {});

} // namespace fdi
