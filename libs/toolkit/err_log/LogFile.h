#pragma once

#include "err_log/ClientError.h"

#include <mutex>
#include <vector>

namespace err {

/// The user's three most recent distinct errors, oldest first, kept between runs in "ErrorReport.xml".
///
/// An object lives for one operation, and keeps other threads out of the log meanwhile. A log that cannot be
/// understood is deleted. Failing to read or save the file throws win::FileError_t.
class LogFile_t {
public:
    static constexpr std::size_t MaxEntries = 3;

    /// The log lies in a folder of this name in the temporary folder; by default, the product's name.
    static void SetFolderName(std::wstring name);
    static std::wstring GetPath();

    LogFile_t();

    bool IsEmpty() const { return entries_.empty(); }

    /// Saves. The entry replaces any earlier one for the same place, sub-id and address.
    void AppendError(const ClientError_t& entry);

    /// The log must not be empty.
    ClientError_t GetLastError() const;

    /// Saves. The log must not be empty.
    void ReplaceLastError(const ClientError_t& entry);

    /// Puts the address on every entry, but does not save.
    void SetUserEmail(const std::wstring& address);

    ae1::ErrorReport_t GetReport() const;

    /// The report as UTF-8 XML; nothing for an empty log.
    std::string GetText() const;

    /// Deletes the file.
    void Clear();

private:
    void Read();
    void Save() const;

    std::unique_lock<std::recursive_mutex> lock_;
    std::wstring path_;
    std::vector<ClientError_t> entries_;
};

} // namespace err
