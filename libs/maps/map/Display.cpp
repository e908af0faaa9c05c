/*
 * Draws maps plane by plane: a change of product or background invalidates canvas planes, and the
 * next Draw repaints the dirty ones before it hands every plane that has a surface to the target.
 * The displays of a collection work on its one scale and product selection, so a product change
 * invalidates all of them. Initialise must run before anything that reaches for the canvas,
 * because the constructor makes none.
 */
#include "map/Display.h"

#include "gdi_intf/RenderIntf.h"
#include "map/Assembler.h"
#include "map/DisplayCollection.h"
#include "map/RenderAborted.h"

#include <algorithm>

namespace map {

void DisplayCollection_t::AddDisplay(Display_t& display)
{
    if (!HasDisplay(display))
        displays_.push_back(&display);
}

void DisplayCollection_t::RemoveDisplay(Display_t& display)
{
    std::erase(displays_, &display);
}

bool DisplayCollection_t::HasDisplay(const Display_t& display) const
{
    return std::ranges::find(displays_, &display) != displays_.end();
}

void DisplayCollection_t::SetProduct(std::uint32_t productId, const glo::Optional_t<View_t>& view,
                                     glo::Optional_t<double> referenceLatitude)
{
    productId_ = productId;
    if (productId != 0) {
        try {
            selection_.SelectProduct(productId);
        } catch (const glo::Exception_t&) {
            // A product that the directory does not hold draws no tiles.
        }
    }
    scale_.SetProjectorScale(referenceLatitude);
    if (view)
        scale_.SetView(*view);
    // Goes through each display's canvas, so a display in the collection must be initialised by
    // the time a product is set.
    for (Display_t* display : displays_)
        display->GetCanvas().Invalidate();
}

Display_t::Display_t(DisplayCollection_t& collection, LayerMaker_t maker)
    : collection_(collection), maker_(std::move(maker))
{
}

Display_t::~Display_t() = default;

void Display_t::Initialise(const gdi::RectF& screen)
{
    // Made here and not in the constructor, where a virtual call would not reach an override of
    // CreateCanvas. It must precede SetScreenRect, which updates the canvas size.
    canvas_ = CreateCanvas(maker_);
    list_.Add(glo::MakeAuto<BaseMapDisplayLayer_t>(background_));
    auto tiles = glo::MakeAuto<TileDisplayLayer_t>(
        collection_.GetProductSelection(), GetScale(),
        [this] {
            // The tiles' labels lie over the user's data.
            GetCanvas().Invalidate(Plane_t::Map);
            GetCanvas().Invalidate(Plane_t::UserData);
        },
        [this] { return collection_.GetProductId() != 0; });
    // The label layer refers to the tile layer, so it is made before the move below empties
    // `tiles`.
    auto labels = glo::MakeAuto<TileLabelDisplayLayer_t>(*tiles);
    list_.Add(std::move(tiles));
    list_.Add(std::move(labels));
    SetScreenRect(screen);
}

glo::AutoPtr_t<Canvas_t> Display_t::CreateCanvas(LayerMaker_t maker)
{
    return glo::MakeAuto<Canvas_t>(GetScale(), std::move(maker));
}

Canvas_t& Display_t::GetCanvas()
{
    return *canvas_;
}

Scale_t& Display_t::GetScale()
{
    return collection_.GetScale();
}

const ProjectorIntf_t& Display_t::GetProjector() const
{
    return collection_.GetScale().GetProjector();
}

void Display_t::SetScreenRect(const gdi::RectF& screen)
{
    // The scale belongs to the collection, so the rectangle changes for its other displays too,
    // while only this display's canvas is resized here.
    GetScale().SetScreenRect(screen);
    GetCanvas().UpdateSize();
}

void Display_t::SetBackground(gdi::Color background)
{
    if (background.argb == background_.argb)
        return;
    background_ = background;
    // Before Initialise there is no canvas to invalidate; the base map layer refers to
    // `background_` and so finds the new colour when it draws.
    if (canvas_)
        canvas_->Invalidate(Plane_t::Map);
}

void Display_t::Draw(gdi::RenderIntf_t& target)
{
    Canvas_t& canvas = GetCanvas();
    const gdi::PointF topLeft = GetProjector().GetScreenRect().TopLeft();
    for (int index = 0; index < PlaneCount; ++index) {
        const auto plane = static_cast<Plane_t>(index);
        CanvasLayer_t& layer = canvas.GetLayer(plane);
        if (!layer.surface)
            continue;
        if (layer.dirty)
            DrawPlane(plane, layer);
        target.DrawLayer(*layer.surface, topLeft);
    }
}

void Display_t::DrawPlane(Plane_t plane, CanvasLayer_t& layer)
{
    gdi::RenderIntf_t& renderer = layer.surface->GetRenderer();
    renderer.Clear(gdi::Transparent);
    // Clean from the start, so that what dirties it while it draws (a tile that arrives while the canvas looks at
    // the waiting input) is drawn by the next paint.
    layer.dirty = false;
    Canvas_t& canvas = GetCanvas();
    try {
        for (const auto& item : list_.GetLayers()) {
            // The list holds the layers of all planes together, so each dirty plane walks it whole
            // and picks its own.
            if (item->GetPlane() != plane)
                continue;
            canvas.CheckAbort();
            item->Draw(renderer);
        }
    } catch (const RenderAborted_t&) {
        // Stays dirty: the next paint draws it again.
        layer.dirty = true;
    }
}

void BaseMapDisplayLayer_t::Draw(gdi::RenderIntf_t& renderer)
{
    // Clearing replaces what the surface held, so a layer drawn earlier on this plane would be
    // lost.
    renderer.Clear(background_);
}

} // namespace map
