#pragma once

#include "sql/DatabaseIntf.h"

#include <memory>
#include <string>
#include <string_view>

namespace sql {

/// The plain connection. The first statement opens the file, creating it when it is missing, and throws
/// SqlOpenException_t when it cannot.
class Database_t final : public DatabaseIntf_t {
public:
    explicit Database_t(std::wstring path);
    ~Database_t() override;

    glo::AutoPtr_t<Query_t> CreateQuery(std::string_view sqlText) override;
    void ExecuteScript(const std::string& script) override;
    std::string BeginSavepoint() override;
    void ReleaseSavepoint(const std::string& name) override;
    void RollbackSavepoint(const std::string& name) override;
    bool TableExists(const std::string& name) override;
    DatabaseImpl_t& GetImpl() override;
    void SetForeignKeys(bool enabled) override;
    void SetRecursiveTriggers(bool enabled) override;
    void LogMessage(const std::string& message) override;
    void LogMessage(const std::wstring& message) override;

    /// "T1", "T2" and so on, never the same twice in a process. Any thread may call.
    static std::string MakeSavepointName();

private:
    std::unique_ptr<DatabaseImpl_t> file_;
};

} // namespace sql
