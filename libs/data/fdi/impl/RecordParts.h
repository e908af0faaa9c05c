#pragma once

#include "fdi/Connection.h"
#include "fdi/tables/UserTables.h"
#include "fdi/totals/TotalsOwner.h"
#include "fdi/totals/TotalsRefresh.h"
#include "glo/AutoPtr.h"
#include "glo/Optional.h"
#include "sql/Query.h"
#include "sql/Savepoint.h"

#include <utility>
#include <vector>

// Loading and saving of the parts that activities, courses and workouts have in common.

namespace fdi {

/// Stores totals that are present, and returns the id for the row that refers to them. A count that the table
/// cannot hold is dropped, rather than losing the whole item over it.
glo::Optional_t<Id_t> SaveTotals(glo::Optional_t<Totals_t>& totals);

/// Stores a data source that is present and new, and returns the id for the row that refers to it.
glo::Optional_t<Id_t> SaveNewDataSource(glo::Optional_t<DataSourceData_t>& dataSource);

/// The data source that a row refers to, which must exist.
glo::Optional_t<DataSourceData_t> LoadDataSource(glo::Optional_t<Id_t> dataSourceId);

/// Stores both totals of a record and makes its row refer to them.
template <class Record>
void SaveBothTotals(Record& record)
{
    record.row.totalsTableId = SaveTotals(record.totals);
    record.row.deviceTotalsId = SaveTotals(record.deviceTotals);
    record.row.modified = true;
}

/// Stores a lap or a segment together with its totals: unlike a whole activity or course, the device totals first.
/// The lap and its totals go in one savepoint, a course's lap too, so that a row that fails leaves no totals behind.
template <class Manager>
void SaveWithTotals(RowWithTotals_t<typename Manager::Data_t>& record)
{
    const auto connection = GetConnection();
    sql::Savepoint_t savepoint{*connection};
    record.row.deviceTotalsId = SaveTotals(record.deviceTotals);
    record.row.totalsTableId = SaveTotals(record.totals);
    record.row.modified = true;
    Manager::Save(record.row);
    savepoint.Release();
}

/// Reads stored totals by id as LoadTotalsOrEmpty does, through one prepared statement, for a loader that reads the
/// totals of many rows. It must not outlive the shared connection.
class TotalsReader_t {
public:
    TotalsReader_t();

    /// The totals with that id, or new empty ones when there is no id or no such row.
    Totals_t Read(const glo::Optional_t<Id_t>& totalsTableId);

private:
    glo::AutoPtr_t<sql::Query_t> select_;
};

/// Gives a record the totals that its row refers to, or empty ones.
template <class Record>
void LoadBothTotals(Record& record, TotalsReader_t& reader)
{
    record.totals = reader.Read(record.row.totalsTableId);
    record.deviceTotals = reader.Read(record.row.deviceTotalsId);
}

template <class Record>
void LoadBothTotals(Record& record)
{
    TotalsReader_t reader;
    LoadBothTotals(record, reader);
}

template <class Row>
std::vector<RowWithTotals_t<Row>> WithStoredTotals(std::vector<Row> rows, TotalsReader_t& reader)
{
    std::vector<RowWithTotals_t<Row>> records;
    records.reserve(rows.size());
    for (Row& row : rows)
        LoadBothTotals(records.emplace_back(std::move(row)), reader);
    return records;
}

template <class Row>
std::vector<RowWithTotals_t<Row>> WithStoredTotals(std::vector<Row> rows)
{
    TotalsReader_t reader;
    return WithStoredTotals(std::move(rows), reader);
}

} // namespace fdi
