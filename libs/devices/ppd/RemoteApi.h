#pragma once

// The seam to the remote interface of handhelds that run the handheld operating system: the few calls that this
// program makes of it, nothing more. The computer has no such interface of its own, so none is installed unless a
// caller sets one: by default `GetRemoteApi` gives nothing and every finder of these handhelds finds nothing.
//
// Results are the interface's own: 0 is success, a negative value a failure. Handles are plain numbers, and
// `InvalidHandle` (all bits set) stands for none. A call may block; each is made by one thread at a time.

#include "glo/Bytes.h"
#include "glo/Optional.h"
#include "thr/Event.h"

#include <cstdint>
#include <memory>
#include <string>

namespace ppd {

using Result_t = std::int32_t;
using Handle_t = std::uint64_t;

inline constexpr Handle_t InvalidHandle = ~Handle_t{0};

inline constexpr bool Failed(Result_t result)
{
    return result < 0;
}

/// Errors that `GetLastError` reports and that the library tells apart.
inline constexpr std::uint32_t ErrorFileNotFound = 2;
inline constexpr std::uint32_t ErrorAlreadyExists = 183;

/// How a file is opened: access bits, creation dispositions, share bits and attributes.
inline constexpr std::uint32_t GenericRead = 0x80000000;
inline constexpr std::uint32_t GenericWrite = 0x40000000;
inline constexpr std::uint32_t CreateNew = 1;
inline constexpr std::uint32_t CreateAlways = 2;
inline constexpr std::uint32_t OpenExisting = 3;
inline constexpr std::uint32_t OpenAlways = 4;
inline constexpr std::uint32_t ShareRead = 1;
inline constexpr std::uint32_t ShareWrite = 2;
inline constexpr std::uint32_t AttributeNormal = 0x80;
inline constexpr std::uint32_t SeekFromStart = 0;

/// The session start: the event is set once the handheld answered, and `result` then holds its outcome.
struct InitRecord_t {
    win::Event_t connected{win::Event_t::Reset_t::Manual};
    Result_t result = 0;
};

/// What a file search found.
struct FindData_t {
    std::uint32_t attributes = 0;
    std::uint64_t creationTime = 0;
    std::uint64_t accessTime = 0;
    std::uint64_t writeTime = 0;
    std::uint64_t size = 0;
    std::wstring name;
};

/// A stream into the handheld that a remote function opened.
class RemoteStreamIntf_t {
public:
    virtual ~RemoteStreamIntf_t() = default;
    virtual Result_t Write(const std::uint8_t* bytes, std::uint32_t count, std::uint32_t& written) = 0;
    /// Ends the stream; the handheld then has all that was written.
    virtual void Release() = 0;
};

class RemoteApiIntf_t {
public:
    virtual ~RemoteApiIntf_t() = default;

    virtual Result_t InitEx(InitRecord_t& record) = 0;
    virtual Result_t Uninit() = 0;
    /// Calls a function of a library on the handheld with the input, and gives its answer.
    virtual Result_t Invoke(const std::wstring& library, const std::wstring& function, const glo::Bytes_t& input,
                            glo::Bytes_t& answer) = 0;
    /// The same in stream mode: the function gives a stream to write to.
    virtual Result_t InvokeStream(const std::wstring& library, const std::wstring& function, const glo::Bytes_t& input,
                                  std::unique_ptr<RemoteStreamIntf_t>& stream) = 0;
    /// The error of the last call that failed.
    virtual std::uint32_t GetLastError() = 0;

    virtual Handle_t CreateFile(const std::wstring& path, std::uint32_t access, std::uint32_t share,
                                std::uint32_t disposition, std::uint32_t attributes) = 0;
    virtual bool ReadFile(Handle_t file, std::uint8_t* buffer, std::uint32_t count, std::uint32_t& read) = 0;
    virtual bool WriteFile(Handle_t file, const std::uint8_t* bytes, std::uint32_t count, std::uint32_t& written) = 0;
    virtual bool SetFilePointer(Handle_t file, std::int32_t offset, std::uint32_t method) = 0;
    virtual glo::Optional_t<std::uint64_t> GetFileSize(Handle_t file) = 0;
    virtual bool CloseHandle(Handle_t handle) = 0;
    virtual Handle_t FindFirstFile(const std::wstring& path, FindData_t& found) = 0;
    virtual bool FindClose(Handle_t search) = 0;
    virtual bool CreateDirectory(const std::wstring& path) = 0;
    virtual bool CreateProcess(const std::wstring& application, const std::wstring& arguments) = 0;
};

/// The installed interface, or null when the computer has none (the default).
RemoteApiIntf_t* GetRemoteApi();
/// Not owned; null removes it. Set before any handheld is searched.
void SetRemoteApi(RemoteApiIntf_t* api);
/// Whether the interface can be used at all; the finders ask this before anything else.
bool IsRemoteApiLoadable();

} // namespace ppd
