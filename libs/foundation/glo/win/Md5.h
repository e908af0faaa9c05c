#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace win {

/// Hears of progress in bytes. The class itself ignores it.
class BytesProcessedIntf_t {
public:
    virtual ~BytesProcessedIntf_t() = default;

    /// The bytes since the last call.
    virtual void OnBytesProcessed(std::uint64_t /*count*/) {}
};

/// The file's MD5 as 32 lower-case digits. Throws `FileError_t`.
std::wstring CreateMD5Sum(std::wstring_view path);

/// After each block, tells `progress` and throws `glo::Terminate_t` when `isCancelRequested` says so. The test is a
/// function rather than a `thr::CancelRequested_t` because that library is built on this one; callers pass its
/// `IsCancelRequested`.
std::wstring CreateMD5Sum(std::wstring_view path, BytesProcessedIntf_t& progress,
                          const std::function<bool()>& isCancelRequested);

} // namespace win
