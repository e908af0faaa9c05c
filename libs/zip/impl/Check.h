#pragma once

#include "zip/Exception.h"

#include <source_location>

namespace zip::impl {

inline void Check(bool succeeded, std::source_location where = std::source_location::current())
{
    if (!succeeded)
        throw InvalidZipFileFormatException_t{where};
}

} // namespace zip::impl
