#pragma once

#include <string>
#include <vector>

namespace sql {

class DatabaseIntf_t;

/// The script that gives a connection an empty journal, and each of `tables` the three triggers that fill it. All of
/// it is temporary. The names come from the file, and are quoted wherever they appear.
std::string BuildJournalScript(DatabaseIntf_t& connection, const std::vector<std::string>& tables);

} // namespace sql
