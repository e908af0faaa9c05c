#include "glo/Date.h"

#include "glo/impl/Tm.h"

namespace glo {

Date_t::Date_t(const std::tm& fields) : Date_t(fields.tm_year + impl::TmBaseYear, fields.tm_mon + 1, fields.tm_mday) {}

std::tm Date_t::ToTm() const
{
    constexpr int Noon = 12;
    return impl::MakeTm(year_, month_, day_, Noon, 0, 0);
}

} // namespace glo
