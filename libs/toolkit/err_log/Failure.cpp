#include "err_log/Failure.h"

#include "glo/Char.h"
#include "glo/Encoding.h"
#include "glo/win/Error.h"
#include "glo/win/Path.h"

namespace err {

Failure_t::Failure_t(const glo::Exception_t& exception) : Failure_t(exception.GetMessage(), exception.GetLocation())
{
    subId = exception.GetSubId();
    miniDumpPath = exception.GetMiniDumpPath();
    returnAddresses = exception.GetReturnAddresses();
}

// what() comes from the C++ library, translated and in the encoding of the user's locale here, so reading it as the
// Western code page would garble the message of every language but English.
Failure_t::Failure_t(const std::exception& exception, std::source_location where)
    : Failure_t(win::FromSystemText(exception.what()), where)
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
    return glo::ToUpper(win::SplitPath_t{glo::ToWide(sourcePath, glo::DefaultCodePage)}.GetFullName());
}

} // namespace err
