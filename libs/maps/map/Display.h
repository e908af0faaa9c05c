#pragma once

#include "gdi_intf/Color.h"
#include "glo/AutoPtr.h"
#include "map/Canvas.h"
#include "map/DisplayLayer.h"

namespace gdi {
class RenderIntf_t;
}

namespace map {

class DisplayCollection_t;

/// What a map shows where no map product has data: the whole view while the null product is shown.
inline constexpr gdi::Color NoMapBackground{0xFFEBEBEB};

/// One picture of the map: the layers of its display list, drawn plane by plane into the canvas and put together
/// on a renderer. It draws at the scale of its collection, which it does not join by itself.
/// User-interface thread only.
class Display_t {
public:
    /// `maker` makes the canvas's surfaces.
    Display_t(DisplayCollection_t& collection, LayerMaker_t maker);
    virtual ~Display_t();
    Display_t(const Display_t&) = delete;
    Display_t& operator=(const Display_t&) = delete;

    /// Makes the canvas and the map's own layers, and takes the screen rectangle. Call once, before anything else.
    void Initialise(const gdi::RectF& screen);

    /// Asserts that the canvas has been made.
    Canvas_t& GetCanvas();
    DisplayList_t& GetDisplayList() { return list_; }
    DisplayCollection_t& GetCollection() { return collection_; }
    Scale_t& GetScale();
    const ProjectorIntf_t& GetProjector() const;

    /// The canvas's surfaces follow.
    void SetScreenRect(const gdi::RectF& screen);

    /// The plain background where no product has data, `NoMapBackground` until set; the map plane is drawn again.
    void SetBackground(gdi::Color background);
    gdi::Color GetBackground() const { return background_; }

    /// Draws again what is dirty, and then all planes at the screen rectangle's place. A plane whose drawing was
    /// abandoned (`RenderAborted_t`) shows what was drawn of it, and stays dirty for the next call.
    void Draw(gdi::RenderIntf_t& target);

protected:
    virtual glo::AutoPtr_t<Canvas_t> CreateCanvas(LayerMaker_t maker);

private:
    void DrawPlane(Plane_t plane, CanvasLayer_t& layer);

    DisplayCollection_t& collection_;
    LayerMaker_t maker_;
    glo::AutoPtr_t<Canvas_t> canvas_;
    gdi::Color background_ = NoMapBackground;
    DisplayList_t list_;
};

/// The product's base map. While the map source holds no map, as with the null product, it is a plain background.
class BaseMapDisplayLayer_t : public DisplayLayerIntf_t {
public:
    /// `background` is the display's own colour, read at each drawing.
    explicit BaseMapDisplayLayer_t(const gdi::Color& background) : background_(background) {}
    Plane_t GetPlane() const override { return Plane_t::Map; }
    int GetOrder() const override { return 0; }
    void Draw(gdi::RenderIntf_t& renderer) override;

private:
    const gdi::Color& background_;
};

} // namespace map
