#pragma once

#include "fdb/graph/TrackCurves.h"
#include "gdi_intf/Color.h"
#include "gdi_intf/FontSpec.h"
#include "glo/Optional.h"
#include "graphs/MouseListeners.h"
#include "plt/graph/Interpolator.h"
#include "plt/graph/Projector.h"
#include "plt/graph/SelectorIntf.h"
#include "plt_series/DataPoint.h"
#include "plt_series/SeriesIntf.h"

namespace ko {

/// How a selector looks, and how it turns a time of the axis into one of the track.
struct SelectorStyle_t {
    /// Where the stretches of the track that cover distance begin and end, on the time axis.
    fdb::SegmentMap_t timeTable{};
    gdi::Color labelColour = gdi::Black; ///< the outline of the label
    gdi::Color boxColour = gdi::Black;   ///< the box around the point
    gdi::Color lineColour = gdi::Black;  ///< the cross-hair
    float boxWidth = 1;
    float lineWidth = 1;
    gdi::Color textColour = gdi::Black;
    gdi::FontSpec_t font{};
};

/// A cross-hair on one line of a graph, with a box on the point and a label of its two values, which the user moves
/// with the left button. The first paint puts it in the middle of the line.
///
/// A selector that publishes tells MouseListeners where it stands, as metres or as seconds of the track, while the
/// graph is painted and after each click; the others always tell them that nothing is chosen. It also joins the
/// listeners itself, and ignores what it hears. User-interface thread only.
class GraphSelector_t : public plt::SelectorIntf_t, public MouseListenerIntf_t {
public:
    /// All but the style are borrowed from the graph, which must outlive the selector. `plotArea` follows the layout.
    GraphSelector_t(SelectorStyle_t style, const plt::ProjectorIntf_t& projector,
                    const plt::InterpFunctorIntf_t& interpolator, const plt::SeriesIntf_t& xSeries,
                    const plt::SeriesIntf_t& ySeries, const gdi::RectF& plotArea, bool timeAxis, bool publishes);
    ~GraphSelector_t() override;
    GraphSelector_t(const GraphSelector_t&) = delete;
    GraphSelector_t& operator=(const GraphSelector_t&) = delete;

    const glo::Optional_t<plt::DataPoint_t>& GetSelection() const { return selection_; }
    const SelectorStyle_t& GetStyle() const { return style_; }
    const gdi::FontSpec_t& GetFont() const { return style_.font; }
    /// What the label says for the selection, which there must be: "3.25 mi, 152 bpm". The distance may have a
    /// decimal more than its axis.
    std::wstring GetLabel() const;

    // plt::SelectorIntf_t
    /// Picks the label's size from the size of the plot window.
    void Layout(const gdi::SizeF& graphSize) override;
    void Draw(const gdi::RectF& clip, gdi::RenderIntf_t& renderer) override;
    /// Selects the line's point below the click, or nothing when the click is more than a few pixels off the plot
    /// or beyond the ends of the line.
    void OnLeftButtonDown(const gdi::PointF& point) override;
    /// Follows the mouse while the left button is held.
    void OnMouseMove(const gdi::PointF& point, const plt::MouseKeys_t& keys) override;

    // MouseListenerIntf_t
    void ShowPointAtDistance(double) override {}
    void ShowPointAtTime(double) override {}
    void ClearPoint() override {}

private:
    void Publish() const;
    void PublishTime(double x) const;
    void PublishDistance(double x) const;

    SelectorStyle_t style_;
    const plt::ProjectorIntf_t& projector_;
    const plt::InterpFunctorIntf_t& interpolator_;
    const plt::SeriesIntf_t& xSeries_;
    const plt::SeriesIntf_t& ySeries_;
    const gdi::RectF& plotArea_;
    glo::Optional_t<plt::DataPoint_t> selection_;
    bool enabled_ = true;
    bool centrePending_ = true;
    bool timeAxis_;
    bool publishes_;
};

} // namespace ko
