/*
 * Turns an error number into decimal text for the base exception; without one, errno is read.
 */
#include "gdi/Exception.h"

#include <cerrno>

namespace gdi {

RenderFailed_t::RenderFailed_t(std::source_location where) : RenderFailed_t{errno, {}, where} {}

RenderFailed_t::RenderFailed_t(int errorCode, const std::wstring& message, std::source_location where)
    : Exception_t{message, std::to_string(errorCode), where}
{
}

} // namespace gdi
