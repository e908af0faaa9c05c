#include "fdi/files/SchemaCheck.h"

#include "fdi/files/DatabaseInfo.h"
#include "fdi/impl/Schema.h"
#include "glo/Encoding.h"
#include "glo/win/SmartTempFile.h"
#include "sql/Database.h"
#include "sql/Query.h"
#include "sql/Savepoint.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <mutex>
#include <utility>

namespace fdi {
namespace {

/// Type and name, lowered, to the statement in a form that ignores whitespace and case.
using Schema_t = std::map<std::pair<std::string, std::string>, std::string>;

/// Tables that the connection makes beside the schema: the version, and the statements that the undo journal keeps
/// (data, from which no statement runs).
constexpr const char* ConnectionTables[] = {"fitnessdatabaseversion", "fitness_undocachesql"};

/// SQL folds the case of ASCII letters alone, whatever the locale: under a Turkish one the C library would leave "I"
/// as it is, so that a schema read then would differ from the reference made once under another.
char LowerAscii(unsigned char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : static_cast<char>(c);
}

std::string Lowered(std::string text)
{
    std::ranges::transform(text, text.begin(), [](unsigned char c) { return LowerAscii(c); });
    return text;
}

/// SQLite keeps a statement as it was written, less "if not exists".
std::string Normalized(const std::string& statement)
{
    std::string result;
    bool space = false;
    for (const unsigned char c : statement) {
        if (std::isspace(c)) {
            space = true;
            continue;
        }
        const bool punctuation = c == '(' || c == ')' || c == ',' || c == ';';
        if (space && !result.empty() && !punctuation && result.back() != '(' && result.back() != ',')
            result += ' ';
        space = false;
        result += LowerAscii(c);
    }
    while (!result.empty() && result.back() == ';')
        result.pop_back();
    return result;
}

Schema_t ReadSchema(sql::DatabaseIntf_t& connection)
{
    // Every row, whatever its name: SQLite's own tables and the indexes that it makes for constraints are part of
    // what the program makes, and a name that SQLite keeps for itself guards nothing in a file written by others.
    Schema_t schema;
    connection.ForEachRow("select type, name, sql from sqlite_master", {}, [&](const sql::Query_t& row) {
        schema[{Lowered(row.GetString("type")), Lowered(row.GetString("name"))}] =
            Normalized(row.GetOptional<std::string>(2).GetOr({}));
    });
    return schema;
}

/// The tables of statistics that an analysis of the file leaves, as SQLite makes them. They hold no statement.
bool IsStatistics(const SchemaDifference_t::Object_t& object, const std::string& statement)
{
    constexpr std::pair<const char*, const char*> Statistics[] = {
        {"sqlite_stat1", "create table sqlite_stat1(tbl,idx,stat)"},
        {"sqlite_stat4", "create table sqlite_stat4(tbl,idx,neq,nlt,ndlt,sample)"},
    };
    return object.type == "table" && std::ranges::any_of(Statistics, [&](const auto& known) {
               return object.name == known.first && statement == known.second;
           });
}

/// What SQLite never makes by itself: an object under a name that it keeps for its own, or a row that is no object.
/// Only a schema written behind its back holds one, and SQLite may refuse to drop it.
bool IsForged(const SchemaDifference_t::Object_t& object, const std::string& statement)
{
    constexpr const char* Types[] = {"table", "index", "trigger", "view"};
    if (std::ranges::find(Types, object.type) == std::end(Types))
        return true;
    return object.name.starts_with("sqlite_") && !IsStatistics(object, statement);
}

/// What every file must have, and what the first opening of a file adds: the indexes of its upkeep.
struct ProgramSchema_t {
    Schema_t required;
    Schema_t allowed;
};

const ProgramSchema_t& ProgramSchema()
{
    static ProgramSchema_t schema;
    static std::once_flag made;
    std::call_once(made, [] {
        const win::SmartTempFile_t file{L"schema"};
        sql::Database_t connection{file.GetPath()};
        sql::Savepoint_t savepoint{connection};
        RunSchemaScripts(connection);
        schema.required = ReadSchema(connection);
        RunMaintenance(connection);
        savepoint.Release();
        schema.allowed = ReadSchema(connection);
    });
    return schema;
}

} // namespace

std::wstring SchemaDifference_t::DescribeDamage() const
{
    std::wstring names;
    for (const auto* objects : {&missing, &forged})
        for (const Object_t& object : *objects)
            names += (names.empty() ? L"" : L", ") + glo::FromUtf8(object.name);
    return names;
}

SchemaDifference_t CompareSchema(sql::DatabaseIntf_t& connection)
{
    const ProgramSchema_t& program = ProgramSchema();
    const Schema_t file = ReadSchema(connection);
    SchemaDifference_t difference;
    for (const auto& [key, statement] : program.required) {
        const auto found = file.find(key);
        if (found == file.end() || found->second != statement)
            difference.missing.push_back({key.first, key.second});
    }
    for (const auto& [key, statement] : file) {
        const auto allowed = program.allowed.find(key);
        if (allowed != program.allowed.end()) {
            if (allowed->second != statement && !program.required.contains(key))
                difference.foreign.push_back({key.first, key.second});
            continue;
        }
        if (key.first == "table" && std::ranges::find(ConnectionTables, key.second) != std::end(ConnectionTables))
            continue;
        const SchemaDifference_t::Object_t object{key.first, key.second};
        (IsForged(object, statement) ? difference.forged : difference.foreign).push_back(object);
    }
    return difference;
}

void DropForeignObjects(sql::DatabaseIntf_t& connection, const SchemaDifference_t& difference)
{
    // A trigger or view may name a table, and an index belongs to one; tables go last.
    for (const char* type : {"trigger", "view", "index", "table"}) {
        for (const auto& object : difference.foreign) {
            if (object.type != type)
                continue;
            std::string quoted = "\"";
            for (const char c : object.name)
                quoted += c == '"' ? std::string{"\"\""} : std::string{c};
            connection.Execute("drop " + object.type + " if exists " + quoted + "\"");
        }
    }
}

bool PrepareRestoredCopy(const std::wstring& path, std::wstring* failure)
{
    try {
        sql::Database_t connection{path};
        if (connection.SelectValue<std::string>("pragma integrity_check(1)").GetOr({}) != "ok")
            return false;
        const SchemaDifference_t difference = CompareSchema(connection);
        if (difference.IsDamaged())
            return false;
        sql::Savepoint_t savepoint{connection};
        DropForeignObjects(connection, difference);
        savepoint.Release();
        return CompareSchema(connection).IsExact();
    } catch (const std::exception& error) {
        if (failure)
            *failure = DescribeFailure(error);
        return false;
    }
}

} // namespace fdi
