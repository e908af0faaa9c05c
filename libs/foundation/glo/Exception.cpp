#include "glo/Exception.h"

#include "glo/Encoding.h"
#include "glo/Numeric.h"
#include "glo/win/DebugServer.h"
#include "glo/win/MiniDump.h"

#include <fmt/format.h>
#include <fmt/xchar.h>

#include <atomic>
#include <dlfcn.h>
#include <execinfo.h>

namespace glo {
namespace {

std::atomic<bool> returnAddressCapture = false;

void Log(const Exception_t& exception, std::string_view message)
{
    if (auto& log = win::DebugServer_t::Instance(); log.IsEnabled())
        log << fmt::format("Error: {} {} SubId: {} {}\n", exception.GetSourcePath(), exception.GetLine(),
                           exception.GetSubId(), message);
}

} // namespace

void FailAssertion(std::source_location where)
{
    throw Assert_t{where};
}

namespace {

template <class Value>
[[noreturn]] void FailRangeOf(Value value, std::int64_t least, std::uint64_t greatest, std::source_location where)
{
    throw OutOfRange_t{fmt::format(L"Value {} is outside the range {} to {}", value, least, greatest), where};
}

} // namespace

void FailRange(std::int64_t value, std::int64_t least, std::uint64_t greatest, std::source_location where)
{
    FailRangeOf(value, least, greatest, where);
}

void FailRange(std::uint64_t value, std::int64_t least, std::uint64_t greatest, std::source_location where)
{
    FailRangeOf(value, least, greatest, where);
}

void FailRange(long double value, std::int64_t least, std::uint64_t greatest, std::source_location where)
{
    FailRangeOf(value, least, greatest, where);
}

void ExceptionBase_t::WriteMiniDump() noexcept
{
    miniDumpPath_.clear();
    if (win::MiniDump_t dump; dump.IsWritten())
        miniDumpPath_ = std::move(dump).TakePath();
}

Exception_t::Exception_t(std::source_location where) : Exception_t(L"", "", where) {}

Exception_t::Exception_t(std::wstring_view message, std::source_location where) : Exception_t(message, "", where) {}

Exception_t::Exception_t(std::wstring_view message, std::string_view subId, std::source_location where)
    : where_(where), message_(message), narrowMessage_(ToNarrow(message, DefaultCodePage)), subId_(subId)
{
    Log(*this, ToUtf8(message));
}

Exception_t::Exception_t(std::string_view message, std::source_location where) : Exception_t(message, "", where) {}

Exception_t::Exception_t(std::string_view message, std::string_view subId, std::source_location where)
    : where_(where), message_(ToWide(message, DefaultCodePage)), narrowMessage_(message), subId_(subId)
{
    Log(*this, message);
}

void Exception_t::AppendMessage(std::wstring_view text)
{
    narrowMessage_ += ToNarrow(text, DefaultCodePage);
    message_ += text;
}

void SetReturnAddressCapture(bool capture)
{
    returnAddressCapture = capture;
}

void Exception_t::CaptureReturnAddresses() noexcept
{
    if (!returnAddressCapture)
        return;
    // The first frame is this function's own.
    void* frames[MaxReturnAddresses + 1];
    const int count = backtrace(frames, static_cast<int>(MaxReturnAddresses + 1));
    try {
        returnAddresses_.clear();
        for (int i = 1; i < count; ++i) {
            auto address = reinterpret_cast<std::uintptr_t>(frames[i]);
            if (Dl_info module{}; dladdr(frames[i], &module) != 0 && module.dli_fbase)
                address -= reinterpret_cast<std::uintptr_t>(module.dli_fbase);
            returnAddresses_.push_back(static_cast<std::uint32_t>(address));
        }
    } catch (...) {
        // The trace is extra: an exception is never lost because its return addresses could not be kept.
        returnAddresses_.clear();
    }
}

Assert_t::Assert_t(std::source_location where) : Exception_t(where)
{
    CaptureReturnAddresses();
    WriteMiniDump();
}

} // namespace glo
