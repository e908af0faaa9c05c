#pragma once

#include "gdi/image/DynamicImageList.h"
#include "gdi/image/ImageList.h"
#include "glo/SmartPtr.h"
#include "zgb/Waypoint.h"

#include <map>
#include <string>

// The pictures of waypoint symbols for the map and the lists. They are built once, on first use under the process's
// global lock, and live until the process ends; any thread may read them.
namespace zgb {

class WaypointImages_t : public gdi::DynamicImageList_t {
public:
    static constexpr int CellSize = 24;

    /// With the user's own pictures: every file of the custom symbols folder whose name is a number from 0 to 63
    /// becomes symbol 500 and that number. When the folder is made for the first time, it gets eight copies of the
    /// default picture, 000.png to 007.png.
    static WaypointImages_t& Instance();

    /// The symbol's own for 0 to 248, the user's picture for 500 to 563, and otherwise that of symbol 18.
    std::size_t GetImageIndex(Symbol_t symbol) const;
    glo::SmartPtr_t<gdi::DynamicImageListItem_t> GetImage(Symbol_t symbol) const;
    /// Whether symbol 500 + n has a picture; asserts n below 64. A negative n names no custom symbol and has none.
    bool IsCustomSymbolLoaded(int n) const;

private:
    WaypointImages_t();
    void LoadCustomSymbols();

    std::map<std::int32_t, std::size_t> custom_;
};

/// The ways a route can go on, 34 x 27, in the order of their resources.
class DirectionImages_t : public gdi::ImageList_t {
public:
    static DirectionImages_t& Instance();

private:
    DirectionImages_t();
};

/// "My Velmor/Custom Waypoint Symbols/" in the documents folder; empty when it cannot be had.
std::wstring GetCustomSymbolsFolder();

} // namespace zgb
