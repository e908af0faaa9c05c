#include "ioa/UnitTime.h"

#include "glo/Exception.h"

#include <gtest/gtest.h>

namespace ioa {
namespace {

TEST(UnitTime, CountsFromTheLastDayOf1989)
{
    EXPECT_EQ(ToUnitTime(glo::Time_t(1989, 12, 31, 0, 0, 0)), 0U);
    EXPECT_EQ(FromUnitTime(86'401), glo::Time_t(1990, 1, 1, 0, 0, 1));
    EXPECT_THROW(ToUnitTime(glo::Time_t(1989, 12, 30, 23, 59, 59)), glo::OutOfRange_t);
}

TEST(UnitTime, ReservedValuesMeanNoTime)
{
    for (const std::uint32_t value : {0U, 0x7FFFFFFFU, 0xFFFFFFFFU})
        EXPECT_FALSE(FromUnitTime(value)) << value;
}

} // namespace
} // namespace ioa
