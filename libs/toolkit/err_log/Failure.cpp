#include "err_log/Failure.h"

#include "glo/Char.h"
#include "glo/Encoding.h"
#include "glo/win/CodePage.h"
#include "glo/win/Error.h"
#include "glo/win/Path.h"

namespace err {

Failure_t::Failure_t(const glo::Exception_t& exception) : Failure_t(exception.GetMessage(), exception.GetLocation())
{
    subId = exception.GetSubId();
    miniDumpPath = exception.GetMiniDumpPath();
    returnAddresses = exception.GetReturnAddresses();
}

namespace {

/// The C++ library writes its texts translated and in the encoding of the user's locale here, so reading them as the
/// Western code page would garble every language but English; our own exceptions keep theirs wide, and their
/// `what()` is in code page 1252, which that decoding would spoil.
std::wstring GetText(const std::exception& exception)
{
    if (const auto* ours = dynamic_cast<const glo::Exception_t*>(&exception))
        return ours->GetMessage();
    return win::FromSystemText(exception.what());
}

} // namespace

Failure_t::Failure_t(const std::exception& exception, std::source_location where) : Failure_t(GetText(exception), where)
{
}

Failure_t::Failure_t(std::wstring text, std::source_location where)
    : sourcePath(where.file_name()), line(static_cast<std::uint16_t>(where.line())), message(std::move(text))
{
}

Failure_t Failure_t::At(std::source_location where) const
{
    Failure_t moved = *this;
    moved.sourcePath = where.file_name();
    moved.line = static_cast<std::uint16_t>(where.line());
    return moved;
}

std::wstring MakeSourceFileName(std::string_view sourcePath)
{
    return glo::ToUpper(win::SplitPath_t{glo::ToWide(sourcePath, win::GetUserAnsiCodePage())}.GetFullName());
}

} // namespace err
