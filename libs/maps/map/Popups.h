#pragma once

#include "gdi_intf/Geometry.h"
#include "gdi_intf/LogFont.h"
#include "geo/Position.h"
#include "glo/AutoPtr.h"
#include "glo/SmartPtr.h"
#include "map/NrstFeature.h"

#include <string>
#include <vector>

namespace gdi {
class DynamicImageList_t;
class DynamicImageListItem_t;
class RenderIntf_t;
} // namespace gdi

// What the map window shows over the map at the pointer: a marker at the nearest feature and up to three text
// boxes stacked upwards, the nearest on top; and the label of a search result. They are no windows but rectangles
// in the window's pixels, drawn after the map; to take one away, the window paints the map under it again.
// User-interface thread only.
namespace map {

class ProjectorIntf_t;

/// The window that popups lie on.
class PopupHostIntf_t {
public:
    virtual ~PopupHostIntf_t() = default;
    virtual gdi::RectF GetClientRect() const = 0;
    virtual const ProjectorIntf_t& GetProjector() const = 0;
    /// The map is to be painted again inside the rectangle soon.
    virtual void RepaintRect(const gdi::RectF& rect) = 0;
    /// How far, in pixels, the pointer may move before the popups of the feature go.
    virtual float GetPopupRadius(const NrstFeature_t&) const { return DefaultPopupRadius; }
    /// Whether a hint that a click shows more goes above more than three results.
    virtual bool ShowsRightClickHint() const { return false; }

    static constexpr float DefaultPopupRadius = 8;
};

/// The two fonts of popups, after the map font: its size, and 1.3 times that.
struct PopupFonts_t {
    gdi::LogFont_t normal;
    gdi::LogFont_t large;
};
/// The fonts follow the map font for the rest of the program.
const PopupFonts_t& GetPopupFonts();
/// The map font's height made positive, and that height times 1.3 (as a single-precision factor), cut to a whole
/// number and made positive.
PopupFonts_t MakePopupFonts(const gdi::LogFont_t& mapFont);

/// Smooth edges unless the user asked for the quickest drawing.
void PreparePopupRenderer(gdi::RenderIntf_t& renderer);

class PopupWindowIntf_t {
public:
    virtual ~PopupWindowIntf_t() = default;
    virtual void SetRect(const gdi::RectF& rect) { rect_ = rect; }
    virtual void Draw(gdi::RenderIntf_t& renderer) const = 0;
    const gdi::RectF& GetRect() const { return rect_; }
    /// Has the host paint the map under the rectangle, and a pixel round it, again.
    void Invalidate(PopupHostIntf_t& host) const;

protected:
    gdi::RectF rect_;
};

/// A square of 7 pixels centred on the point: black with a white rim, or white with a black rim when inverted.
class PipWindow_t final : public PopupWindowIntf_t {
public:
    PipWindow_t(const gdi::PointF& point, bool inverted);
    void Draw(gdi::RenderIntf_t& renderer) const override;
    bool IsInverted() const { return inverted_; }

private:
    bool inverted_;
};

/// The feature's symbol centred on the point, on a white disc just larger than the symbol's visible part.
class IconPipWindow_t final : public PopupWindowIntf_t {
public:
    /// Asserts an index within the list.
    IconPipWindow_t(const gdi::PointF& point, const gdi::DynamicImageList_t& images, int index);
    void Draw(gdi::RenderIntf_t& renderer) const override;

private:
    glo::SmartPtr_t<gdi::DynamicImageListItem_t> icon_;
    gdi::PointF iconTopLeft_;
};

/// A white box with a black rim and the text, perhaps after a symbol, 5 pixels right of and above the anchor, kept
/// inside the window's right and top edges.
class PopupWindow_t final : public PopupWindowIntf_t {
public:
    /// `images` may be null; then `index` is not used.
    PopupWindow_t(std::wstring text, const gdi::PointF& anchor, const PopupHostIntf_t& host,
                  const gdi::DynamicImageList_t* images, int index, bool largeFont);
    void Draw(gdi::RenderIntf_t& renderer) const override;
    const std::wstring& GetText() const { return text_; }
    bool HasIcon() const { return static_cast<bool>(icon_); }

private:
    std::wstring text_;
    glo::SmartPtr_t<gdi::DynamicImageListItem_t> icon_;
    bool largeFont_;
    float textWidth_ = 0;
    float textHeight_ = 0;
    float iconBoxWidth_ = 0;
    float iconBoxHeight_ = 0;
};

/// The popups of one window at the pointer. `Update` decides whether those shown still fit what lies under the
/// pointer; `Show` makes them anew; `Hide` takes them away.
class PopupWindowList_t {
public:
    /// Boxes for at most this many results.
    static constexpr std::size_t MostBoxes = 3;

    PopupWindowList_t() = default;
    ~PopupWindowList_t() { Clear(); }
    PopupWindowList_t(const PopupWindowList_t&) = delete;
    PopupWindowList_t& operator=(const PopupWindowList_t&) = delete;

    /// Whether the point lies farther than the popup radius from where the popups were made for.
    bool IsOutside(const gdi::PointF& point) const;
    void SetAnchor(const gdi::PointF& point) { anchor_ = point; }
    bool IsEmpty() const { return popups_.empty(); }
    void InvalidateAll(PopupHostIntf_t& host) const;
    void Clear();
    void Hide(PopupHostIntf_t& host);

    /// True when the popups were taken away and are to be made anew for the results, nearest first, which must not
    /// be empty: the pointer or the first result's spot moved, or the number of results changed.
    bool Update(const gdi::PointF& pointer, const std::vector<NrstFeature_t>& results, PopupHostIntf_t& host);
    /// Makes the marker and the boxes for the results, which must not be empty, after `Update` said so.
    void Show(const std::vector<NrstFeature_t>& results, PopupHostIntf_t& host);
    /// The marker, the hint, then the boxes from the farthest result to the nearest.
    void Paint(gdi::RenderIntf_t& renderer) const;

    const glo::Optional_t<gdi::PointF>& GetAnchor() const { return anchor_; }
    const std::vector<glo::AutoPtr_t<PopupWindowIntf_t>>& GetPopups() const { return popups_; }
    const std::wstring& GetText() const { return text_; }
    gdi::PointF GetRequestPoint() const { return request_; }

private:
    void CreateMarker(const NrstFeature_t& nearest);
    void CreateTextPopups(const std::vector<NrstFeature_t>& results, PopupHostIntf_t& host);

    glo::Optional_t<gdi::PointF> anchor_;
    std::wstring text_;
    gdi::PointF request_;
    std::size_t resultCount_ = 0;
    float radius_ = 0;
    std::vector<glo::AutoPtr_t<PopupWindowIntf_t>> popups_;
};

/// The label of a search result: a marker and a box with its text at a position, drawn with every refresh of the
/// display while the position is in view.
class FeatureLabel_t {
public:
    /// Keeps the text and the position.
    void Clear();
    bool IsEmpty() const { return host_ == nullptr; }
    /// The host is not owned.
    void Set(const PopupHostIntf_t& host, std::wstring text, const geo::Position_t& position, bool largeFont);
    void SetWithIcon(const PopupHostIntf_t& host, std::wstring text, const geo::Position_t& position,
                     const gdi::DynamicImageList_t& icons, int iconIndex, bool largeFont);
    void Draw(gdi::RenderIntf_t& renderer) const;

    const std::wstring& GetText() const { return text_; }
    const geo::Position_t& GetPosition() const { return position_; }

private:
    int iconIndex_ = 0;
    const gdi::DynamicImageList_t* icons_ = nullptr;
    std::wstring text_;
    const PopupHostIntf_t* host_ = nullptr;
    geo::Position_t position_;
    bool largeFont_ = false;
};

} // namespace map
