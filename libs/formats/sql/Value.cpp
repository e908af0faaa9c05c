/*
 * Converts doubles and dates into parameter values; 9 March 2024 gives 20240309.
 */
#include "sql/Value.h"

#include <cmath>

namespace sql {

Value_t::Value_t(double number)
{
    // Otherwise `value_` stays monostate, which is NULL.
    if (std::isfinite(number))
        value_ = number;
}

Value_t::Value_t(const glo::Date_t& date) : Value_t(date.GetYear() * 10000 + date.GetMonth() * 100 + date.GetDay()) {}

} // namespace sql
