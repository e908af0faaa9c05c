/*
 * Maps an area's type and subtype to a class number through a sorted map that is filled once from
 * a constant list of rows. The first call of Instance builds the table, and later calls share it
 * unchanged. GetClass packs its arguments with the same Key that the constructor used, so lookups
 * and stored rows always agree on the layout.
 */
#include "map/AreaClassTable.h"

#include <initializer_list>

namespace map {

namespace {

struct Row_t {
    std::uint16_t type;
    std::uint8_t subtype;
    int areaClass;
};

// The classes of area types, one row per type and subtype; a type alone stands for subtype 0.
constexpr std::initializer_list<Row_t> Rows{
    {0x00, 0, 0},   {0x80, 0, 0},   {0x01, 0, 1},   {0x02, 0, 1},   {0x03, 0, 1},   {0x88, 0, 1},   {0x04, 0, 2},
    {0x05, 0, 2},   {0x06, 0, 2},   {0x07, 0, 2},   {0x08, 0, 2},   {0x09, 0, 2},   {0x0A, 0, 2},   {0x0B, 0, 2},
    {0x0C, 0, 2},   {0x13, 0, 2},   {0x89, 0, 2},   {0x0D, 0, 3},   {0x89, 10, 3},  {0x0E, 0, 4},   {0x89, 11, 4},
    {0x14, 0, 5},   {0x8A, 1, 5},   {0x15, 0, 6},   {0x1E, 0, 6},   {0x8A, 2, 6},   {0x8A, 5, 6},   {0x16, 0, 7},
    {0x1F, 0, 7},   {0x8A, 3, 7},   {0x8A, 6, 7},   {0x20, 0, 8},   {0x8A, 7, 8},   {0x17, 0, 9},   {0x18, 0, 9},
    {0x19, 0, 9},   {0x1A, 0, 9},   {0x89, 12, 9},  {0x89, 13, 9},  {0x89, 14, 9},  {0x8A, 4, 9},   {0x89, 15, 10},
    {0x28, 0, 11},  {0x8B, 1, 11},  {0x32, 0, 12},  {0x8B, 2, 12},  {0x42, 0, 13},  {0x8B, 9, 13},  {0x43, 0, 14},
    {0x8B, 10, 14}, {0x44, 0, 15},  {0x8B, 11, 15}, {0x3C, 0, 16},  {0x46, 0, 16},  {0x8B, 3, 16},  {0x8B, 12, 16},
    {0x3D, 0, 17},  {0x47, 0, 17},  {0x8B, 4, 17},  {0x8B, 13, 17}, {0x3E, 0, 18},  {0x48, 0, 18},  {0x8B, 5, 18},
    {0x8B, 14, 18}, {0x3F, 0, 19},  {0x49, 0, 19},  {0x8B, 0, 19},  {0x8B, 6, 19},  {0x8B, 15, 19}, {0x40, 0, 20},
    {0x8B, 7, 20},  {0x41, 0, 21},  {0x8B, 8, 21},  {0x4A, 0, 22},  {0x8D, 0, 22},  {0x4B, 0, 23},  {0x8D, 1, 23},
    {0x4C, 0, 24},  {0x8B, 16, 24}, {0x4D, 0, 25},  {0x8C, 0, 25},  {0x4E, 0, 26},  {0x8C, 1, 26},  {0x4F, 0, 27},
    {0x8C, 2, 27},  {0x50, 0, 28},  {0x8C, 3, 28},  {0x51, 0, 29},  {0x8C, 4, 29},  {0x52, 0, 30},  {0x8C, 5, 30},
    {0x53, 0, 31},  {0x8C, 6, 31},  {0x54, 0, 32},  {0x81, 0, 32},  {0x8C, 7, 32},  {0x83, 0, 33},  {0x84, 0, 34},
    {0x85, 0, 35},  {0x86, 0, 36},  {0x87, 0, 37},  {0x8E, 9, 38},  {0x8E, 0, 39},  {0x8E, 1, 40},  {0x8E, 8, 41},
    {0x8E, 17, 42}, {0x8E, 11, 43}, {0x8E, 7, 44},  {0x8E, 5, 45},  {0x8E, 2, 46},  {0x8E, 3, 47},  {0x8E, 14, 48},
    {0x8E, 10, 49}, {0x8E, 15, 50}, {0x8E, 4, 51},  {0x8E, 6, 52},  {0x8E, 16, 53}, {0x8F, 0, 54},  {0x90, 0, 54},
};

// The subtype fills the low 16 bits and the type the bits above, so pairs of the row's field
// widths never collide: type 0x89 with subtype 10 gives 0x0089000A. The 32-bit parameters keep the
// shift unsigned even for types from 0x8000 up.
constexpr std::uint32_t Key(std::uint32_t type, std::uint32_t subtype)
{
    return type << 16 | subtype;
}

} // namespace

AreaClassTable_t::AreaClassTable_t()
{
    // Row order does not matter unless a pair is listed twice; then the later row's class wins.
    for (const auto& row : Rows)
        classes_[Key(row.type, row.subtype)] = row.areaClass;
}

const AreaClassTable_t& AreaClassTable_t::Instance()
{
    static const AreaClassTable_t table;
    return table;
}

int AreaClassTable_t::GetClass(std::uint16_t type, std::uint8_t subtype) const
{
    if (auto found = classes_.find(Key(type, subtype)); found != classes_.end())
        return found->second;
    // A subtype without its own row falls back to the plain type: 0x89 with subtype 10 gives 3
    // above, but with subtype 99 it gives 2 here. Type 0x8A has no row for subtype 0, so its
    // unlisted subtypes end at Unknown.
    if (auto found = classes_.find(Key(type, 0)); found != classes_.end())
        return found->second;
    return Unknown;
}

} // namespace map
