#include "mdb/Features.h"
#include "mdb/Labels.h"
#include "mdb/WorkArea.h"
#include "mpl/MapsDatabase.h"
#include "support/Fuzz.h"

#include <cstddef>
#include <cstdint>
#include <string>

// A map tile in one container. The first byte of the input chooses the size of the pages that the file hooks
// hand out (1 to 64 bytes, so that reads cross page ends); the rest is the container. The tile is opened, and
// every level is walked with the labels of what it holds, as the map display does.

namespace {

/// More results than a tile of this size can give: a walk beyond it has lost its way.
constexpr int MostResults = 1 << 20;

void Walk(MDB_work_area_tag_type& w)
{
    scposn_type storage[256];
    char16_t text[80];
    for (std::int16_t step = 0; step < 9; ++step) {
        MDB_select_level(&w, 32, step);
        int results = 0;
        MDB_point_type point;
        for (auto s = MDB_first_point_in_window(&w, &point, nullptr); s == MDB_ok;
             s = MDB_next_point_in_window(&w, &point, nullptr)) {
            MDB_get_feature_label(&w, &point, MDB_point_label, text, sizeof text, MDB_label_type_name);
            if (++results > MostResults)
                __builtin_trap();
        }
        MDB_feature_type feature;
        feature.points = storage;
        feature.capacity = 256;
        for (auto s = MDB_first_line(&w, &feature, MDB_all_points, nullptr); s == MDB_ok;
             s = MDB_next_line(&w, &feature, MDB_all_points, nullptr)) {
            MDB_get_feature_label(&w, &feature, MDB_line_label, text, sizeof text, MDB_label_shield);
            if (++results > MostResults)
                __builtin_trap();
        }
        for (auto s = MDB_first_area(&w, &feature, MDB_all_points, nullptr); s == MDB_ok;
             s = MDB_next_area(&w, &feature, MDB_all_points, nullptr)) {
            MDB_get_feature_label(&w, &feature, MDB_area_label, text, sizeof text, 0);
            if (++results > MostResults)
                __builtin_trap();
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    support::Refusing([&] {
        mpl::MemoryMapsDatabase_t database{true, 1u + data[0] % 64};
        database.Add("00000001.GMP", std::string(support::AsText(data + 1, size - 1)));
        MDB_work_area_tag_type w;
        if (MDB_open_map(&w, "00000001", nullptr, &database) == MDB_ok)
            Walk(w);
    });
    return 0;
}
