#include "tdb/Errors.h"

namespace tdb {

ProductNotFound_t::ProductNotFound_t(std::uint32_t id, std::source_location where)
    : glo::Exception_t(L"Product " + std::to_wstring(id) + L" not found.\n", where)
{
}

} // namespace tdb
