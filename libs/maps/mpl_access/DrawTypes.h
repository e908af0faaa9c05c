#pragma once

#include "glo/NonCopyable.h"
#include "glo/Optional.h"
#include "mdb/Typ.h"
#include "mpl/Criteria.h"
#include "mpl/MdbFile.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace mpl {

/// A map family's own draw styles, from its draw-style file: how its areas, lines and points look, their names, and
/// the order in which area types are painted. Used by one thread at a time.
class DrawTypes_t : glo::NonCopyable_t {
public:
    /// Opens the file. Throws `MapException_t` naming it when it cannot be opened or is no draw-style file, and
    /// `MdbException_t` when its draw order cannot be read.
    explicit DrawTypes_t(const std::wstring& path);
    ~DrawTypes_t();

    /// Whether the file holds any style.
    bool HasEntries() const;

    /// The style of a type; none when the file has no style for it. Engine errors throw `MdbException_t`.
    glo::Optional_t<MDB_typ_polygon_style_type> FindAreaStyle(std::uint16_t type, std::uint8_t subtype) const;
    glo::Optional_t<MDB_typ_line_style_type> FindLineStyle(std::uint16_t type, std::uint8_t subtype) const;
    glo::Optional_t<MDB_typ_point_style_type> FindPointStyle(std::uint16_t type, std::uint8_t subtype) const;

    /// The style's pixels as 32-bit colours, row by row: 32 x 32 for an area, 32 x its rows for a line, width x
    /// height for a point. Engine errors throw `MdbException_t`.
    std::vector<std::uint32_t> RenderArea(const MDB_typ_polygon_style_type& style, bool day) const;
    std::vector<std::uint32_t> RenderLine(const MDB_typ_line_style_type& style, bool day) const;
    std::vector<std::uint32_t> RenderPoint(const MDB_typ_point_style_type& style, bool day) const;

    /// A style's name in the map language (`MdbGetLanguage` coding), else its first; empty without one.
    std::wstring GetName(std::uint32_t labels, std::uint8_t language) const;

    /// The draw order as levels of area types in include mode, topmost level first.
    const std::vector<Criteria_t>& GetDrawOrderLevels() const { return levels_; }

    const MDB_typ_type& GetHandle() const { return handle_; }

private:
    MDB_typ_type handle_;
    std::vector<Criteria_t> levels_;
};

/// The draw styles of the product's family for the calling thread, opened on first use and kept per product and
/// thread, until the product leaves the product directory or the thread ends; null when the family has none or the
/// product is not installed. Throws as `DrawTypes_t`, and then keeps nothing.
std::shared_ptr<const DrawTypes_t> GetCustomDrawTypes(std::uint32_t productId);

/// Forgets the styles kept for a product, on every thread.
void ForgetCustomDrawTypes(std::uint32_t productId);

} // namespace mpl
