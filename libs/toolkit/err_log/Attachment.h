#pragma once

#include <string>
#include <vector>

namespace err {

/// A file that is to travel inside an error entry.
struct Attachment_t {
    std::wstring description;
    std::wstring path;
};

using Attachments_t = std::vector<Attachment_t>;

/// Zips the dump beside itself, attaches the archive and deletes the dump. When there is no dump, or it cannot be
/// zipped, the report goes without: this never throws. A report that needs a new dump writes it with
/// `win::MiniDump_t` first and passes its path only when it was written, as the fatal dialog does.
void AttachMinidump(const std::wstring& miniDumpPath, Attachments_t& attachments) noexcept;

/// Writes a dump of the running program now and attaches it as AttachMinidump does; when none could be written, the
/// report goes without.
void AttachNewMinidump(Attachments_t& attachments) noexcept;

} // namespace err
