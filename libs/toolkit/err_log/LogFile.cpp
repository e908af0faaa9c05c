#include "err_log/LogFile.h"

#include "err_log/Schemas.h"
#include "glo/win/File.h"
#include "glo/win/FileSystem.h"
#include "glo/win/Folders.h"
#include "glo/win/SafeFile.h"
#include "glo/win/VersionInfo.h"
#include "xml/Exception.h"
#include "xml/IStream.h"
#include "xml/OStream.h"

#include <algorithm>
#include <numeric>
#include <tuple>

namespace err {
namespace {

struct Shared_t {
    /// Recursive, so it stays a plain standard lock that the compile-time lock analysis does not follow.
    std::recursive_mutex mutex;
    std::wstring folderName;
};

/// Never destroyed, since a thread may still log while the program exits.
Shared_t& GetShared()
{
    static auto* const shared = new Shared_t;
    return *shared;
}

/// By source file name (ordinal), line, sub-id and program address; an absent sub-id or address comes before any.
bool ErrorKeyLess(const ClientError_t& first, const ClientError_t& second)
{
    const auto key = [](const ae1::Exception_t& exception) {
        return std::tie(exception.sourceCodeLocation.sourceFileName, exception.sourceCodeLocation.sourceFileLine,
                        exception.subId, exception.programAddress);
    };
    return key(first.GetError().exception) < key(second.GetError().exception);
}

/// Two entries are the same error when neither comes before the other.
bool IsSameError(const ClientError_t& first, const ClientError_t& second)
{
    return !ErrorKeyLess(first, second) && !ErrorKeyLess(second, first);
}

/// The indentation around attached files reads back as part of the text, and would grow with every save.
ae1::Error_t WithoutIndentation(ae1::Error_t error)
{
    auto& extra = error.exception.extra;
    if (extra && !extra->elements.empty() && !extra->texts.empty()) {
        std::wstring text = std::accumulate(extra->texts.begin(), extra->texts.end(), std::wstring{});
        text.erase(text.find_last_not_of(L" \n") + 1);
        extra->texts = {text};
    }
    return error;
}

xml::WildcardPtr_t Parse(std::string text)
{
    xml::FactoryRegistry_t registry;
    AddApplicationErrorsSchema(registry);
    AddBinaryFileSchema(registry);
    xml::WildcardPtr_t root;
    try {
        root.Read(xml::IStringStream_t{std::move(text), registry});
    } catch (const xml::Exception_t&) {
        return {};
    }
    return root;
}

} // namespace

void LogFile_t::SetFolderName(std::wstring name)
{
    const std::lock_guard lock{GetShared().mutex};
    GetShared().folderName = std::move(name);
}

std::wstring LogFile_t::GetPath()
{
    const std::lock_guard lock{GetShared().mutex};
    const std::wstring& name = GetShared().folderName;
    return win::GetTempDirectory() + (name.empty() ? win::VersionInfo_t::Get().GetProductName() : name) +
           L"/ErrorReport.xml";
}

// The threads of this process wait for each other's log object to close, where an exclusive opening of the file
// would fail the later one: two workers that meet an error at once would lose one of the two entries.
LogFile_t::LogFile_t() : lock_(GetShared().mutex), path_(GetPath())
{
    win::CreateParentDirectories(path_);
    if (win::IsFile(path_))
        Read();
}

void LogFile_t::Read()
{
    win::ClearReadOnly(path_);
    const xml::WildcardPtr_t root = Parse(std::string{glo::AsText(win::ReadWholeFile(path_))});
    // An empty file parses as nothing, and goes at once with one that holds no report: either way the log is empty
    // and no file is left once this object is gone.
    if (!root.Is<ae1::ErrorReport_t>())
        return Clear();
    for (const ae1::Error_t& error : root.Get<ae1::ErrorReport_t>().errors)
        entries_.emplace_back(WithoutIndentation(error));
}

void LogFile_t::AppendError(const ClientError_t& entry)
{
    // The new entry goes last whatever its time, so that neither a tie nor a clock set back can push it out.
    std::ranges::stable_sort(entries_, {}, [](const ClientError_t& held) { return held.GetError().time; });
    std::vector<ClientError_t> newestFirst{entry};
    for (auto held = entries_.rbegin(); held != entries_.rend() && newestFirst.size() < MaxEntries; ++held) {
        if (std::ranges::none_of(newestFirst, [&](const ClientError_t& kept) { return IsSameError(kept, *held); }))
            newestFirst.push_back(*held);
    }
    entries_.assign(newestFirst.rbegin(), newestFirst.rend());
    Save();
}

ClientError_t LogFile_t::GetLastError() const
{
    glo::Assert(!IsEmpty());
    return entries_.back();
}

void LogFile_t::ReplaceLastError(const ClientError_t& entry)
{
    glo::Assert(!IsEmpty());
    entries_.back() = entry;
    Save();
}

void LogFile_t::SetUserEmail(const std::wstring& address)
{
    for (ClientError_t& entry : entries_)
        entry.SetUserEmail(address);
}

ae1::ErrorReport_t LogFile_t::GetReport() const
{
    ae1::ErrorReport_t report;
    for (const ClientError_t& entry : entries_)
        report.errors.push_back(entry.GetError());
    return report;
}

std::string LogFile_t::GetText() const
{
    xml::OStringStream_t stream;
    if (!IsEmpty())
        GetReport().WriteDocument(stream);
    return stream.GetText();
}

void LogFile_t::Clear()
{
    entries_.clear();
    win::DeleteFile(path_);
}

// The new text replaces the file whole rather than being written over it: the log is saved while the program fails,
// and a file cut short by the end of the process would read as no report and lose the entries kept before.
void LogFile_t::Save() const
{
    win::WriteFileSafely(path_, GetText());
}

} // namespace err
