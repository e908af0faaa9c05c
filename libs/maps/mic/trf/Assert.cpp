#include "mic/trf/Assert.h"

#include <fmt/format.h>

namespace trf {

Assert_t::Assert_t(std::string_view message, std::source_location where)
    : Exception_t(fmt::format("{}\nAt {}:{}", message, where.file_name(), where.line()), where), reason_(message)
{
}

} // namespace trf
