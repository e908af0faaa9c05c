#include "glo/Nonfatal.h"

#include "glo/Encoding.h"
#include "glo/Exception.h"
#include "glo/Hook.h"
#include "glo/win/DebugServer.h"

namespace glo {
namespace {

auto& GetHook()
{
    static Hook_t<void(const NonfatalError_t&)> hook;
    return hook;
}

void Report(std::source_location where, std::wstring_view message, const Exception_t* exception) noexcept
{
    try {
        if (const auto log = GetHook().Get())
            log({where, std::wstring{message}, exception});
        else
            win::DebugServer_t::Instance()
                << "Nonfatal: " << where.file_name() << ' ' << where.line() << ' ' << message << '\n';
    } catch (...) {
        // There is nowhere left to report this one.
    }
}

} // namespace

NonfatalLog_t SetNonfatalLog(NonfatalLog_t log)
{
    return GetHook().Set(std::move(log));
}

void LogNonfatalError(std::wstring_view message, std::source_location where) noexcept
{
    Report(where, message, nullptr);
}

void LogNonfatalException(const Exception_t& exception, std::source_location where) noexcept
{
    Report(where, exception.GetMessage(), &exception);
}

void LogCurrentException(std::source_location where) noexcept
{
    try {
        throw;
    } catch (const Exception_t& exception) {
        LogNonfatalException(exception, where);
    } catch (const std::exception& exception) {
        // Narrow texts here are UTF-8 (the standard library's, and paths in them), so that is how `what` is read;
        // taken as code page 1252, every non-ASCII letter of a path would come out as two wrong ones.
        LogNonfatalError(FromUtf8(exception.what()), where);
    } catch (...) {
        // Any other type: logged as what it is, since nothing more is known of it.
        LogNonfatalError(L"Caught unknown exception", where);
    }
}

} // namespace glo
