#pragma once

#include "mdb/Readers.h"

#include <cstdint>

// Fixed-point helpers. Angles are semicircles with 32-bit wrap-around (2^32 is one turn); Q31 numbers are
// fractions with 0x7FFFFFFF for 1.

void MDB_byte_width(std::uint32_t value, std::uint8_t* out); ///< 1 to 4 bytes; 1 for 0
std::uint32_t MDB_bit_width(std::uint32_t count);            ///< the smallest w with 2^w >= count; 0 for 0
std::uint32_t MDB_bit_count(std::uint32_t value);            ///< bits of the value, at least 1

std::int32_t MDB_sin(std::int32_t angle); ///< Q31
std::int32_t MDB_cos(std::int32_t angle); ///< Q31

/// a * b / c rounded, halves upward; c must not be 0 (0 then).
std::int32_t MDB_muldiv_round(std::int32_t a, std::int32_t b, std::int32_t c);

/// Longitudes compared relative to the west bound, so that the rectangle may cross 180 degrees.
void MDB_point_in_rect(const MDB_rect_type* rectangle, const scposn_type* position, std::uint8_t* inside);

/// The point Q of segment AB nearest P, with longitudes scaled by `k` (Q31, the cosine of the latitude); returns
/// the scaled distance PQ.
std::uint32_t MDB_nearest_on_segment(const scposn_type* a, const scposn_type* b, const scposn_type* p, scposn_type* q,
                                     std::int32_t k);

float MDB_pow_int(float x, std::int32_t n);
bool MDB_contains_sorted(std::uint32_t value, const std::uint32_t* sorted, std::uint32_t count);

/// Removes blanks, minus signs, full stops, apostrophes, double quotes, parentheses, number signs and ampersands.
MDB_status_type MDB_remove_separators(char* text);

/// The angle from the first vector to the second, in degrees, not normalised.
double MDB_vector_angle(const double first[2], const double second[2]);

/// Angles in 1/2^32 of a turn.
std::int32_t MDB_atan2(std::int32_t x, std::int32_t y);
std::int32_t MDB_atan_ratio(std::int32_t t);
std::int32_t MDB_atan_core(std::int32_t x);
std::int32_t MDB_mul_q31(std::int32_t a, std::int32_t b);
/// Saturates when |a| >= |b|.
std::int32_t MDB_div_q31(std::int32_t a, std::int32_t b);
std::uint32_t MDB_isqrt64(std::uint64_t value); ///< rounded to the nearest integer
/// The other leg of a right triangle with hypotenuse a and leg b; 0 when b is not the shorter, where the square
/// root would be taken of a negative difference.
std::uint32_t MDB_cathetus(std::int32_t a, std::int32_t b);

/// Flag 1 when `inner` lies in `outer`; either may cross 180 degrees.
void MDB_rect_contains(const MDB_rect_type* outer, const MDB_rect_type* inner, std::uint8_t* flag);
