/*
 * Keeps a zoom step, its table and a north-up projector in agreement and tells listeners of
 * changes. Each change of step goes through ApplyIndex, which sets the index and the projector's
 * resolution together without telling anyone; the public operations notify once, after the
 * projector has reached its final state. Changes of centre or screen rectangle alone go out
 * through NotifyView, the others through NotifyScale.
 */
#include "map/Scale.h"

#include "glo/Assert.h"
#include "glo/Exception.h"

#include <cmath>
#include <limits>
#include <vector>

namespace map {

Scale_t::Scale_t(ZoomTable_t table) : table_(table)
{
    glo::Assert(!table_.empty());
    projector_.SetScale(table_[0].GetResolution());
}

void Scale_t::SetScaleIndex(std::size_t index)
{
    if (index >= table_.size())
        throw glo::OutOfRange_t{L"zoom step " + std::to_wstring(index)};
    // Choosing the current step again tells the listeners nothing.
    if (index == index_)
        return;
    ApplyIndex(index);
    NotifyScale();
}

void Scale_t::SetLevel(std::size_t level)
{
    if (level >= table_.size())
        throw glo::OutOfRange_t{L"zoom level " + std::to_wstring(level)};
    // Levels run against the index: in a table of 20 steps, level 0 is index 19 and level 19 is
    // index 0.
    SetScaleIndex(table_.size() - level - 1);
}

void Scale_t::ZoomIn()
{
    if (CanZoomIn())
        SetScaleIndex(index_ + 1);
}

void Scale_t::ZoomOut()
{
    // The index is unsigned, so without this check a step down from 0 would wrap to a huge value.
    if (CanZoomOut())
        SetScaleIndex(index_ - 1);
}

void Scale_t::ZoomInFully()
{
    SetScaleIndex(table_.size() - 1);
}

void Scale_t::ZoomOutFully()
{
    SetScaleIndex(0);
}

void Scale_t::ZoomInAbout(const geo::Position_t& position)
{
    if (CanZoomIn())
        ZoomAbout(position, index_ + 1);
}

void Scale_t::ZoomOutAbout(const geo::Position_t& position)
{
    if (CanZoomOut())
        ZoomAbout(position, index_ - 1);
}

void Scale_t::ZoomAbout(const geo::Position_t& position, std::size_t index)
{
    // Must be read before ApplyIndex, while the projector still has the old resolution.
    const gdi::PointF place = projector_.MapToScreen(position);
    if (!projector_.GetScreenRect().Contains(place)) {
        SetScaleIndex(index);
        return;
    }
    ApplyIndex(index);
    // The projection at the new step puts another position at that place; the centre moves by the difference.
    const geo::Position_t there = projector_.ScreenToMap(place);
    const geo::Position_t& centre = projector_.GetCentre();
    // With the centre at latitude 0 and 100 semicircles per pixel, latitude 1000 lies 10 pixels
    // up. At 50 per pixel that place shows 500, so the centre moves north by 500 and the position
    // is again 10 pixels up.
    const double latitude =
        static_cast<double>(centre.GetLatitude()) + (static_cast<double>(position.GetLatitude()) - there.GetLatitude());
    const auto longitudeShift =
        static_cast<std::int32_t>(geo::EastwardSpan(there.GetLongitude(), position.GetLongitude()));
    // Near a pole the clamp takes precedence over holding the position at its place.
    projector_.SetCentre(
        {static_cast<std::int32_t>(std::clamp(latitude, double{geo::MinLatitude}, double{geo::MaxLatitude})),
         geo::OffsetLongitude(centre.GetLongitude(), longitudeShift)});
    NotifyScale();
}

void Scale_t::SetCentre(const geo::Position_t& centre)
{
    projector_.SetCentre(centre);
    NotifyView();
}

void Scale_t::SetScreenRect(const gdi::RectF& rect)
{
    projector_.SetScreenRect(rect);
    NotifyView();
}

void Scale_t::SetProjectorScale(glo::Optional_t<double> referenceLatitude)
{
    projector_.SetReferenceLatitude(referenceLatitude);
    // The step stays the same, but the horizontal resolution may have changed, so this counts as a
    // change of scale.
    NotifyScale();
}

void Scale_t::ShowBox(const geo::Box_t& box)
{
    if (box.IsEmpty())
        return;
    // Set before the width factor is read, because without a reference latitude the horizontal
    // resolution follows the centre.
    projector_.SetCentre(box.GetCenter());
    const gdi::RectF& screen = projector_.GetScreenRect();
    // The horizontal resolution is a fixed multiple of the vertical one for a given centre.
    const double widthFactor = projector_.GetHorizontalScale() / projector_.GetScale();
    std::size_t chosen = 0;
    // Runs from the finest step to the widest and stops at the first that fits; when none fits,
    // chosen stays 0.
    for (std::size_t index = table_.size(); index-- > 0;) {
        const double resolution = table_[index].GetResolution();
        if (box.GetHeight() <= resolution * screen.height &&
            box.GetWidth() <= resolution * widthFactor * screen.width) {
            chosen = index;
            break;
        }
    }
    ApplyIndex(chosen);
    NotifyScale();
}

void Scale_t::SetView(const View_t& view)
{
    projector_.SetCentre(view.centre);
    // A resolution of zero or less has no usable logarithm for FindNearest, so the current step is
    // kept.
    ApplyIndex(view.scale > 0 ? FindNearest(view.scale) : index_);
    NotifyScale();
}

void Scale_t::SetTable(ZoomTable_t table)
{
    glo::Assert(!table.empty());
    // Read before the table is replaced, as the old index means nothing in the new one.
    const double resolution = projector_.GetScale();
    table_ = table;
    ApplyIndex(FindNearest(resolution));
    NotifyScale();
}

std::size_t Scale_t::FindNearest(double resolution) const
{
    std::size_t nearest = 0;
    double best = std::numeric_limits<double>::infinity();
    for (std::size_t index = 0; index < table_.size(); ++index) {
        // Distance is by ratio, not difference: for 220 between steps of 100 and 400, the
        // logarithms give about 0.79 and 0.60, so 400 wins although 100 is nearer by subtraction.
        // On a tie the lower index stays.
        const double distance = std::abs(std::log(table_[index].GetResolution() / resolution));
        if (distance < best) {
            best = distance;
            nearest = index;
        }
    }
    return nearest;
}

void Scale_t::AddListener(ScaleListener_t* listener)
{
    glo::Assert(listener != nullptr);
    listeners_.insert(listener);
}

void Scale_t::ApplyIndex(std::size_t index)
{
    index_ = index;
    projector_.SetScale(table_[index].GetResolution());
}

void Scale_t::NotifyView()
{
    // Taken once, so that all listeners of this round get the same view even if one of them
    // changes the scale.
    const View_t view = projector_.GetView();
    // A listener may go while it is told.
    const std::vector<ScaleListener_t*> listeners(listeners_.begin(), listeners_.end());
    for (ScaleListener_t* listener : listeners)
        if (listeners_.contains(listener))
            listener->OnViewChanged(view);
}

void Scale_t::NotifyScale()
{
    // Iterating a copy keeps the loop valid when a callback adds or removes listeners; one added
    // during the round first hears of the next change.
    const std::vector<ScaleListener_t*> listeners(listeners_.begin(), listeners_.end());
    for (ScaleListener_t* listener : listeners)
        if (listeners_.contains(listener))
            listener->OnScaleChanged();
}

} // namespace map
