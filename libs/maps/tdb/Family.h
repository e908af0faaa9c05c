#pragma once

#include "glo/Optional.h"
#include "glo/bin/istream.h"

#include <cstdint>
#include <map>
#include <string>

namespace tdb {

/// Where a family or a product was found.
enum class Origin_t : std::int32_t {
    Registry = 0,        ///< The settings of the mapping application; the default family too.
    InformationFile = 1, ///< A product folder that describes itself.
};

/// The files that all products of a map family share. Paths are absolute.
struct Family_t {
    std::uint16_t id = 0;
    std::wstring name;
    std::int32_t origin = 0;
    glo::Optional_t<std::wstring> mdr; ///< Folder of the map index; only together with `idx`.
    glo::Optional_t<std::wstring> idx; ///< The search index.
    glo::Optional_t<std::wstring> trf; ///< The traffic location table.
    glo::Optional_t<std::wstring> typ; ///< The draw styles.
    glo::Optional_t<std::wstring> laneAssist;
    glo::Optional_t<std::wstring> md2;
    glo::Optional_t<std::wstring> maps3d;
    glo::Optional_t<std::wstring> timeZoneMaps;

    bool HasSearchIndex() const { return idx.IsPresent(); }

    /// The default family, "No Map".
    Family_t();

    /// Throws `BadProductInstallation_t` for a map index without a search index. Drops a lane-assist path that
    /// names no file.
    Family_t(std::uint16_t id, std::wstring name, std::int32_t origin, glo::Optional_t<std::wstring> mdr,
             glo::Optional_t<std::wstring> idx, glo::Optional_t<std::wstring> trf, glo::Optional_t<std::wstring> typ,
             glo::Optional_t<std::wstring> laneAssist = {}, glo::Optional_t<std::wstring> md2 = {},
             glo::Optional_t<std::wstring> maps3d = {}, glo::Optional_t<std::wstring> timeZoneMaps = {});

    /// Reads a family as a card's product cache stores it, in UTF-8, without the checks of the constructor.
    /// An empty path leaves its field as it was; a draw-style path that does not exist is not taken.
    void Read(bin::istream& stream);
};

using FamilyMap_t = std::map<std::uint16_t, Family_t>;

} // namespace tdb
