#include "zgb_color/Color.h"

#include "glo/Exception.h"

#include <gtest/gtest.h>

namespace zgb {
namespace {

TEST(Color, StoredNumbersKeepTheirMeaning)
{
    EXPECT_EQ(GetColorTable().size(), 18u);
    EXPECT_EQ(GetColorInfo(Color_t{13}).name, L"Blue");
    EXPECT_EQ(GetColorInfo(Color_t{13}).color, 0xFF4040u);
    EXPECT_EQ(GetColorInfo(Color_t{17}).name, L"Transparent");
    EXPECT_THROW(GetColorInfo(Color_t{18}), glo::OutOfRange_t);
}

} // namespace
} // namespace zgb
