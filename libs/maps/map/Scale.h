#pragma once

#include "map/Projector.h"
#include "map/ZoomScales.h"

#include <cstddef>
#include <set>

namespace map {

/// Hears of changes of a scale, on the user-interface thread.
class ScaleListener_t {
public:
    virtual ~ScaleListener_t() = default;
    /// The zoom step changed; the view changed with it.
    virtual void OnScaleChanged() = 0;
    /// Centre, resolution or screen rectangle changed.
    virtual void OnViewChanged(const View_t& view) = 0;
};

/// The zoom scale of the displays of one window: a step of a zoom table, a centre, and the north-up projection that
/// they give over the screen rectangle. It owns the projector. User-interface thread only.
class Scale_t {
public:
    /// Starts at the widest step, centred on 0, 0.
    explicit Scale_t(ZoomTable_t table = GetCurrentZoomTable());
    Scale_t(const Scale_t&) = delete;
    Scale_t& operator=(const Scale_t&) = delete;

    const ProjectorIntf_t& GetProjector() const { return projector_; }
    ZoomTable_t GetTable() const { return table_; }
    /// Takes the steps of another table, at the step nearest the current resolution, as when the user chooses
    /// other units.
    void SetTable(ZoomTable_t table);

    /// Counted from the widest step.
    std::size_t GetScaleIndex() const { return index_; }
    /// Throws `glo::OutOfRange_t` beyond the table.
    void SetScaleIndex(std::size_t index);
    /// Counted from the finest step: the table's size less the index less one.
    std::size_t GetLevel() const { return table_.size() - index_ - 1; }
    /// Throws `glo::OutOfRange_t` beyond the table.
    void SetLevel(std::size_t level);

    bool CanZoomIn() const { return index_ + 1 < table_.size(); }
    bool CanZoomOut() const { return index_ > 0; }
    /// One step; nothing at the end of the table.
    void ZoomIn();
    void ZoomOut();
    void ZoomInFully();
    void ZoomOutFully();
    /// One step that keeps the position at its place on the screen; about the centre for a position that the
    /// view does not show.
    void ZoomInAbout(const geo::Position_t& position);
    void ZoomOutAbout(const geo::Position_t& position);

    const geo::Position_t& GetCentre() const { return projector_.GetCentre(); }
    void SetCentre(const geo::Position_t& centre);
    void SetScreenRect(const gdi::RectF& rect);
    /// Degrees; absent, or 90 and more, lets the projection follow the latitude of the centre.
    void SetProjectorScale(glo::Optional_t<double> referenceLatitude);

    /// Centres on the box and takes the finest step at which all of it fits the screen rectangle (the widest when
    /// none does). Nothing for an empty box.
    void ShowBox(const geo::Box_t& box);
    /// The same for the box that holds the four corners.
    void ShowMapBox(const GenericMapBox_t& box) { ShowBox(box.GetBoundingBox()); }
    /// Centres on the view's centre and takes the step nearest its resolution.
    void SetView(const View_t& view);

    /// Asserts a listener. Listeners are not owned.
    void AddListener(ScaleListener_t* listener);
    void RemoveListener(ScaleListener_t* listener) { listeners_.erase(listener); }

private:
    void ApplyIndex(std::size_t index);
    std::size_t FindNearest(double resolution) const;
    void ZoomAbout(const geo::Position_t& position, std::size_t index);
    void NotifyView();
    void NotifyScale();

    ZoomTable_t table_;
    std::size_t index_ = 0;
    CosProjector_t projector_;
    std::set<ScaleListener_t*> listeners_;
};

} // namespace map
