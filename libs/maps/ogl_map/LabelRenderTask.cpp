/*
 * Collects the labels that a labeler places into a set of billboards, and hands finished sets to
 * the view's owner. The constructor makes the task the placer's renderer, `Run` starts the
 * drawing, each `Draw` callback goes to `DrawLabel`, which inserts one label, and the destructor
 * withdraws the task. The set belongs to the caller, so labels inserted before a cancellation stay
 * in it.
 */
#include "ogl_map/LabelRenderTask.h"

#include "glo/Assert.h"
#include "map/Labeler.h"
#include "ogl/Exception.h"
#include "ogl/View.h"
#include "thr/CancelRequested.h"

namespace ogl {

void LabelReceiver_t::ReplaceLabels(LabelSet_t& labels)
{
    labels_.clear();
    // Each pass takes a label out of the source even if the insertion is refused, so the loop
    // ends.
    while (!labels.empty())
        labels_.insert(labels.extract(labels.begin())); // a label whose keys are present is dropped
    OnLabelsChanged();
}

LabelRenderTask_t::LabelRenderTask_t(LabelSet_t& labels, glo::SmartPtr_t<const Scale_t> scale,
                                     glo::SmartPtr_t<const MapMesh_t> mesh, const LabelFontsIntf_t& fonts,
                                     map::Dymo_t& placer, const thr::CancelRequested_t& cancel)
    : labels_(labels), scale_(std::move(scale)), mesh_(std::move(mesh)), fonts_(fonts), placer_(placer), cancel_(cancel)
{
    placer_.SetRenderer(this);
}

LabelRenderTask_t::~LabelRenderTask_t()
{
    placer_.SetRenderer(nullptr);
}

void LabelRenderTask_t::Run()
{
    CheckCancel();
    placer_.Draw(0);
}

gdi::SizeF LabelRenderTask_t::Measure(map::FeatureRecord_t&)
{
    glo::FailAssertion();
}

void LabelRenderTask_t::Draw(map::FeatureRecord_t& record, const gdi::PointF&, const map::RotatedRect_t&, float)
{
    DrawLabel(record);
}

void LabelRenderTask_t::DrawLabel(map::FeatureRecord_t& record)
{
    CheckCancel();
    const SceneProjector_t& projector = scale_->GetProjector();
    const Vector3_t position{projector.xFactor * record.position.GetLongitude(),
                             projector.yFactor * record.position.GetLatitude(), mesh_->GetHeight(record.position)};
    // Picture and keys are set before the insertion, because the set orders by the keys.
    auto label = glo::MakeAuto<MapLabel_t>(*scale_, scale_->GetScaleValue(), position, Vector3_t{});
    label->SetLabel(record, fonts_);
    labels_.insert(std::move(label));
}

void LabelRenderTask_t::CheckCancel() const
{
    if (cancel_.IsCancelRequested())
        throw LabelsAborted_t();
}

} // namespace ogl
