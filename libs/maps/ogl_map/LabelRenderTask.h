#pragma once

#include "glo/PointerSet.h"
#include "glo/SmartPtr.h"
#include "map/Label.h"
#include "ogl_map/MapLabel.h"

namespace map {
class Dymo_t;
}

namespace thr {
class CancelRequested_t;
}

namespace ogl {

class MapMesh_t;
class Scale_t;

/// Map labels ordered by their keys; a label whose keys are taken is not let in.
using LabelSet_t = glo::PointerSet_t<MapLabel_t>;

/// What the owner of a three-dimensional view asks the tile workers for labels with.
struct LabelRenderInfo_t {
    glo::SmartPtr_t<const Scale_t> scale;
    glo::SmartPtr_t<const MapMesh_t> mesh;
};

/// The owner's end of the label sets: the tile queue manager hands each finished set over on its own thread.
class LabelReceiver_t {
public:
    virtual ~LabelReceiver_t() = default;

    /// Drops the labels held, takes every label of the set (leaving it empty), and tells `OnLabelsChanged`.
    void ReplaceLabels(LabelSet_t& labels);
    const LabelSet_t& GetLabels() const { return labels_; }

protected:
    virtual void OnLabelsChanged() = 0;

private:
    LabelSet_t labels_;
};

/// Turns the labels that a labeler placed into billboards, on a tile worker thread: it stands in for the labeler's
/// renderer while it lives, and adds to the set a label for each one the labeler draws.
class LabelRenderTask_t : public map::LabelRendererIntf_t {
public:
    /// Registers with the placer. The set, fonts, placer and cancel object must outlive the task.
    LabelRenderTask_t(LabelSet_t& labels, glo::SmartPtr_t<const Scale_t> scale, glo::SmartPtr_t<const MapMesh_t> mesh,
                      const LabelFontsIntf_t& fonts, map::Dymo_t& placer, const thr::CancelRequested_t& cancel);
    /// Withdraws from the placer, so that it never calls an ended task.
    ~LabelRenderTask_t() override;
    LabelRenderTask_t(const LabelRenderTask_t&) = delete;
    LabelRenderTask_t& operator=(const LabelRenderTask_t&) = delete;

    /// Every placed label into the set. Throws `LabelsAborted_t` when the worker is asked to cancel, and what
    /// painting throws.
    void Run();

    /// The labeler's measuring is not the task's: an assertion.
    gdi::SizeF Measure(map::FeatureRecord_t& record) override;
    void Draw(map::FeatureRecord_t& record, const gdi::PointF& origin, const map::RotatedRect_t& rectangle,
              float angle) override;

    /// Adds the label of a record at its map position, unless one with its keys is there.
    void DrawLabel(map::FeatureRecord_t& record);
    void CheckCancel() const;

private:
    LabelSet_t& labels_;
    glo::SmartPtr_t<const Scale_t> scale_;
    glo::SmartPtr_t<const MapMesh_t> mesh_;
    const LabelFontsIntf_t& fonts_;
    map::Dymo_t& placer_;
    const thr::CancelRequested_t& cancel_;
};

} // namespace ogl
