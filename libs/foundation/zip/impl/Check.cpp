/*
 * Builds the message of a failed zip check, appending any result code, and throws it with the
 * caller's location.
 */
#include "zip/impl/Check.h"

#include <string>

namespace zip::impl {

void Fail(std::wstring_view what, const int* result, std::source_location where)
{
    std::wstring message{what};
    if (result)
        message += L" (result " + std::to_wstring(*result) + L")";
    throw InvalidZipFileFormatException_t{message, where};
}

} // namespace zip::impl
