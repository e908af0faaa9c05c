#pragma once

// Symbian phones through the vendor's connectivity library (Connectivity.h): which connected phones carry our
// device description, and, for one phone named by its serial number, the files of its memory card. Every failure
// of the library is an Exception_t whose message names the call and the library's result, but for a file in use on
// the phone (FileBusy_t, which names the file) and a copy that the caller cancelled, which ends the worker with
// glo::ExitThread_t. Handles and records are given back on every path.
//
// The connection is process-wide; its calls are serialised, so the device search and a transfer may use it at
// once. A copy's progress is set on the library's thread.

#include "glo/Exception.h"
#include "glo/Optional.h"
#include "sym/Connectivity.h"

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace thr {
class CancelRequested_t;
class Progress_t;
} // namespace thr

namespace sym {

GLO_EXCEPTION(Exception_t, glo::Exception_t);
/// The file on the phone is in use by a program there.
GLO_EXCEPTION(FileBusy_t, Exception_t);

/// The memory card, as the library names it.
inline constexpr std::wstring_view RootPath = L"\\\\E:";
/// Where a phone that takes part keeps its description, below the root. The transfer core names the folder and the
/// file too; this library lies below it and takes nothing from it, so the phone's own spelling of them, with the
/// phone's separators, is kept here.
inline constexpr std::wstring_view DescriptionFolder = L"\\Velmor\\";
inline constexpr std::wstring_view DescriptionFileName = L"VelmorDevice.xml";
/// The name of a phone that the last listing did not name.
inline constexpr std::wstring_view DefaultPhoneName = L"Pathlet";

/// Each "/" as "\".
std::wstring NormalisePath(std::wstring_view path);

class NokiaApi_t {
public:
    /// The connection over the library in use, made on first use and again when the library changed. Raises
    /// Exception_t when the library refuses it.
    static NokiaApi_t& Instance();
    ~NokiaApi_t();
    NokiaApi_t(const NokiaApi_t&) = delete;
    NokiaApi_t& operator=(const NokiaApi_t&) = delete;

    /// The serial numbers of the connected phones whose memory card holds the description, in the library's
    /// order; their names are kept for GetPhoneName.
    std::vector<std::wstring> ListPhones();
    /// The name that the last listing gave the phone, DefaultPhoneName without one.
    std::wstring GetPhoneName(const std::wstring& serial) const;
    std::wstring GetRootPath(const std::wstring& serial) const;

    bool FileExists(const std::wstring& serial, const std::wstring& path);
    /// Nothing for a missing file.
    glo::Optional_t<std::uint64_t> GetFileSize(const std::wstring& serial, const std::wstring& path);
    /// The free bytes of the memory card.
    std::uint64_t GetFreeSpace(const std::wstring& serial);
    /// Makes the folder of a path ("a\b\c.gpx" and "a\b\" both make "a\b"), its missing parents first; true when
    /// that folder was made now.
    bool CreateFolder(const std::wstring& serial, const std::wstring& path);

    /// The progress hears of the bytes copied; a cancel ends the copy and raises glo::ExitThread_t.
    void CopyFromPhone(const std::wstring& serial, const std::wstring& phonePath, const std::wstring& localPath,
                       thr::Progress_t& progress, const thr::CancelRequested_t& cancel);
    /// Raises FileBusy_t when the phone's file is in use.
    void CopyToPhone(const std::wstring& serial, const std::wstring& localPath, const std::wstring& phonePath,
                     thr::Progress_t& progress, const thr::CancelRequested_t& cancel);

private:
    explicit NokiaApi_t(std::shared_ptr<ConnectivityIntf_t> library);

    struct FileInfo_t;
    glo::Optional_t<std::uint64_t> FindFile(const std::wstring& serial, const std::wstring& path);
    bool CreateFolderOf(Handle_t fileSystem, const std::wstring& folder);
    void Copy(const std::wstring& serial, std::uint32_t option, const std::wstring& phonePath,
              const std::wstring& localPath, thr::Progress_t& progress, const thr::CancelRequested_t& cancel);

    std::shared_ptr<ConnectivityIntf_t> library_;
    Handle_t deviceManagement_ = 0;
    std::map<std::wstring, std::wstring> names_;
    /// Recursive, so it stays a plain standard lock that the compile-time lock analysis does not follow.
    mutable std::recursive_mutex lock_;
};

} // namespace sym
