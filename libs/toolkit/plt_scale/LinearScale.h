#pragma once

#include "plt_scale/Scale.h"
#include "plt_scale/ScaleSettings.h"

#include <string>
#include <vector>

namespace plt {

/// An axis on which equal differences take equal room. This holds all that does not depend on its direction.
class LinearScale_t : public Scale_t {
public:
    float ToScreen(float length, double value) const override;
    double FromScreen(float length, float position) const override;

    void Invalidate() override;
    void Layout(const gdi::SizeF& graphSize) override;
    float Measure(gdi::RenderIntf_t& renderer) override;

    /// Shows the middle two thirds.
    void ZoomIn() override;
    /// Shows half as much again, within the zoom limits.
    void ZoomOut() override;
    void ZoomToFit() override;
    bool CanZoomIn() const override;
    bool CanZoomOut() const override;
    void ZoomAbout(double value, bool in) override;

    void Scroll(ScrollRequest_t request, int position) override;
    ScrollInfo_t GetScrollInfo() const override;

    /// Makes the ticks anew from the view range. False when there are no data or no ticks fit them.
    bool RebuildTicks();

    const Range_t& GetViewRange() const { return viewRange_; }

protected:
    enum class Orientation_t { Horizontal, Vertical };

    /// Pixels between a tick and its label.
    static constexpr float LabelGap = 2;

    LinearScale_t(Orientation_t orientation, ScaleSettings_t settings, SeriesList_t series);

    /// The round step to take in place of `rawStep`; never finer than the series can print.
    virtual double ComputeTickStep(double rawStep) const;
    /// The values of the ticks for the view range; empty when there can be none.
    virtual std::vector<double> MakeTicks() const;

    /// The view that ZoomToFit shows, and the one that ZoomOut stops at. Both are the data range unless overridden.
    virtual Range_t GetFitRange() const { return GetDataRange(); }
    virtual Range_t GetZoomLimits() const { return GetDataRange(); }
    /// How far scrolling reaches. Only asked while there are two ticks or more.
    virtual Range_t GetScrollRange() const = 0;

    /// The room for line, ticks, title and labels, when a title or labels take any. The font is already selected.
    virtual float MeasureContents(gdi::RenderIntf_t& renderer) const = 0;

    const ScaleSettings_t& GetSettings() const { return settings_; }
    bool LabelsTakeRoom() const { return settings_.showLabels && !settings_.labelsTakeNoRoom; }
    /// The title with the unit in brackets.
    std::wstring GetFullTitle() const;
    /// Selects pen, brush and font.
    void PrepareToDraw(gdi::RenderIntf_t& renderer) const;
    /// Half of a line's width in whole pixels.
    static float WholeHalfOf(float lineWidth);

    /// The step that gives the view range about as many ticks as the last Layout found room for.
    double GetViewStep() const;
    double GetTickSpacing() const;
    /// The range widened outward to multiples of the tick spacing.
    Range_t RoundOutToTicks(const Range_t& range) const;
    /// The range itself or, when all data are one value, the smallest range from that value that can be shown.
    Range_t WidenIfFlat(const Range_t& range) const;

private:
    /// The smallest difference that the series can print.
    double GetResolution() const;
    double CountScrollSteps(ScrollRequest_t request, int position, const Range_t& limits) const;
    void SetViewRange(const Range_t& range);

    Orientation_t orientation_;
    ScaleSettings_t settings_;
    Range_t viewRange_;
    int intervalCount_ = 1;
    bool needsRebuild_ = true;
    bool fitPending_ = true;
};

} // namespace plt
