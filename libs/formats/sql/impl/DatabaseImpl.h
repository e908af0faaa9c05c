#pragma once

#include <memory>
#include <string>

struct sqlite3;

namespace sql {

/// Owns the SQLite handle of one file.
class DatabaseImpl_t {
public:
    explicit DatabaseImpl_t(std::wstring path);

    const std::wstring& GetPath() const { return path_; }
    /// The handle; the first call opens the file.
    sqlite3* Open();
    void ExecuteScript(const std::string& script);

private:
    struct Closer_t {
        void operator()(sqlite3* handle) const;
    };
    using Handle_t = std::unique_ptr<sqlite3, Closer_t>;

    std::wstring path_;
    Handle_t handle_;
};

} // namespace sql
