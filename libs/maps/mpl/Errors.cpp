/*
 * Builds the exception's texts from the status; without a message, status 5 reads "Map engine
 * status 5".
 */
#include "mpl/Errors.h"

namespace mpl {

MdbException_t::MdbException_t(std::uint32_t status, std::wstring_view message, std::source_location where)
    : Exception_t(std::wstring(message.empty() ? L"Map engine status " : message) +
                      (message.empty() ? std::to_wstring(status) : std::wstring{}),
                  std::to_string(status), where),
      status_(status)
{
}

} // namespace mpl
