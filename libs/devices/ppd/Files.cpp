/*
 * Wraps the remote interface's file, search and folder calls so that failures become exceptions
 * and handles close with their objects. Each operation fetches the interface anew, so one that is
 * missing shows up at the call, not when an object is made. The last error belongs to the whole
 * interface, so it is read straight after the call that failed. Free space takes another path: it
 * is asked of a library on the handheld and decoded from raw bytes.
 */
#include "ppd/Files.h"

#include "glo/Assert.h"
#include "glo/Encoding.h"
#include "glo/Optional.h"
#include "ppd/Device.h"
#include "ppd/Exception.h"

#include <algorithm>

namespace ppd {

namespace {

// Turns a missing interface into InitializationError_t, so callers can use the reference without a
// null check.
RemoteApiIntf_t& Api()
{
    RemoteApiIntf_t* api = GetRemoteApi();
    if (!api)
        throw InitializationError_t{};
    return *api;
}

bool IsSeparator(wchar_t character)
{
    return character == L'\\' || character == L'/';
}

} // namespace

File_t::~File_t()
{
    try {
        Close();
    } catch (...) {
        // Nothing may escape a destructor; a failure to close is passed over.
    }
}

void File_t::Open(const std::wstring& path, std::uint32_t access, std::uint32_t disposition, std::uint32_t attributes,
                  std::uint32_t share)
{
    // A failed close of the previous file raises FileError_t here, and the new file is then not
    // opened.
    Close();
    RemoteApiIntf_t& api = Api();
    handle_ = api.CreateFile(path, access, share, disposition, attributes);
    if (handle_ != InvalidHandle)
        return;
    // The same error number under another disposition gives FileError_t.
    if (disposition == OpenExisting && api.GetLastError() == ErrorFileNotFound)
        throw FileNotFound_t{path};
    throw FileError_t{path};
}

std::uint64_t File_t::GetSize() const
{
    const glo::Optional_t<std::uint64_t> size = Api().GetFileSize(handle_);
    if (!size)
        throw FileError_t{};
    return *size;
}

std::uint32_t File_t::Read(std::uint8_t* buffer, std::uint32_t count)
{
    std::uint32_t read = 0;
    if (!Api().ReadFile(handle_, buffer, count, read))
        throw FileError_t{};
    return read;
}

std::uint32_t File_t::Write(const std::uint8_t* bytes, std::uint32_t count)
{
    std::uint32_t written = 0;
    if (!Api().WriteFile(handle_, bytes, count, written))
        throw FileError_t{};
    return written;
}

void File_t::Seek(std::int32_t offset, std::uint32_t method)
{
    if (!Api().SetFilePointer(handle_, offset, method))
        throw FileError_t{};
}

void File_t::Close()
{
    if (handle_ == InvalidHandle)
        return;
    const Handle_t handle = handle_;
    // Forgotten before the call, so that when closing fails neither a second Close nor the
    // destructor uses the handle again.
    handle_ = InvalidHandle;
    if (!Api().CloseHandle(handle))
        throw FileError_t{};
}

FindFile_t::~FindFile_t()
{
    try {
        Close();
    } catch (...) {
        // Nothing may escape a destructor; a failure to close is passed over.
    }
}

bool FindFile_t::FindFirst(const std::wstring& path)
{
    Close();
    std::wstring searched = path;
    // "\Velmor\" is searched as "\Velmor"; a trailing slash stays.
    if (!searched.empty() && searched.back() == L'\\')
        searched.pop_back();
    // Clears the previous result, so a search that finds nothing does not leave the old one in
    // GetFound.
    found_ = FindData_t{};
    handle_ = Api().FindFirstFile(searched, found_);
    return IsFound();
}

void FindFile_t::Close()
{
    if (handle_ == InvalidHandle)
        return;
    const Handle_t handle = handle_;
    handle_ = InvalidHandle;
    // The result is ignored, unlike that of File_t::Close.
    Api().FindClose(handle);
}

bool CreateDirectory(const std::wstring& path)
{
    glo::Assert(!path.empty());
    RemoteApiIntf_t& api = Api();
    if (api.CreateDirectory(path))
        return true;
    if (api.GetLastError() == ErrorAlreadyExists)
        return false;
    throw Error_t{path};
}

// Creates each prefix that ends before a separator, parents first. For "/Storage Card/Velmor/Temp"
// the leading slash is skipped (position 1), then the prefixes of 13 and 20 characters are made,
// then the whole path. A path without a separator makes nothing and gives false.
bool CreatePath(const std::wstring& path)
{
    const auto isSeparator = [](wchar_t character) { return IsSeparator(character); };
    auto separator = std::find_if(path.begin(), path.end(), isSeparator);
    if (separator == path.end())
        return false;
    std::size_t position = separator == path.begin() ? 1 : static_cast<std::size_t>(separator - path.begin());
    bool created = false;
    while (position < path.size()) {
        const auto next = std::find_if(path.begin() + static_cast<std::ptrdiff_t>(position), path.end(), isSeparator);
        if (next == path.end()) {
            // The call stands left of ||, so it still runs when an earlier folder was already
            // made.
            created = CreateDirectory(path) || created;
            break;
        }
        const auto end = static_cast<std::size_t>(next - path.begin());
        if (end > 0)
            created = CreateDirectory(path.substr(0, end)) || created;
        position = end + 1;
    }
    return created;
}

glo::Optional_t<std::uint64_t> GetDiskFreeSpace(const std::wstring& path)
{
    const std::u16string units = glo::ToUtf16(path);
    glo::Bytes_t input;
    // The path travels as UTF-16, low byte first, without a closing NUL.
    for (const char16_t unit : units) {
        input.push_back(static_cast<std::uint8_t>(unit));
        input.push_back(static_cast<std::uint8_t>(unit >> 8));
    }
    glo::Bytes_t answer(8);
    try {
        if (InvokeRemote(FreeSpaceLibrary, L"GetDiskFreeSpace", input, answer) != answer.size())
            return {};
    } catch (const MemoryOverflow_t&) {
        throw;
    } catch (const Error_t&) {
        // Covers only failed calls; a session that cannot start is no Error_t and passes through
        // to the caller.
        return {};
    }
    // Two little-endian halves, the low one first: 0 0 0 0 1 0 0 0 gives 1 << 32. The high half is
    // widened before the shift, which would otherwise exceed its 32 bits.
    return glo::Optional_t<std::uint64_t>{std::uint64_t{GetU32(&answer[0])} | std::uint64_t{GetU32(&answer[4])} << 32};
}

} // namespace ppd
