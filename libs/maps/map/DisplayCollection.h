#pragma once

#include "glo/Optional.h"
#include "map/Scale.h"
#include "tdb/ProductSelection.h"

#include <cstdint>
#include <vector>

namespace map {

class Display_t;

/// The displays of one window, which share its zoom scale and show the same map product. The displays are not
/// owned. User-interface thread only.
class DisplayCollection_t {
public:
    explicit DisplayCollection_t(ZoomTable_t table = GetCurrentZoomTable()) : scale_(table) {}
    DisplayCollection_t(const DisplayCollection_t&) = delete;
    DisplayCollection_t& operator=(const DisplayCollection_t&) = delete;

    Scale_t& GetScale() { return scale_; }
    const Scale_t& GetScale() const { return scale_; }

    void AddDisplay(Display_t& display);
    void RemoveDisplay(Display_t& display);
    bool HasDisplay(const Display_t& display) const;

    /// The product whose maps the displays show; 0, the null product, shows none.
    std::uint32_t GetProductId() const { return productId_; }
    /// The installed product of that id, when the product directory has it: the tiles of the displays follow it.
    tdb::ProductSelection_t& GetProductSelection() { return selection_; }
    /// Shows the product, at the view when one is given, and with the reference latitude of its projection.
    /// Every display draws anew.
    void SetProduct(std::uint32_t productId, const glo::Optional_t<View_t>& view,
                    glo::Optional_t<double> referenceLatitude = {});

private:
    Scale_t scale_;
    std::vector<Display_t*> displays_;
    std::uint32_t productId_ = 0;
    tdb::ProductSelection_t selection_;
};

} // namespace map
