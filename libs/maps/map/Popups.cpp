#include "map/Popups.h"

#include "gdi/GdiPlusRenderer.h"
#include "gdi/image/DynamicImageList.h"
#include "gdi/image/DynamicImageListItem.h"
#include "gdi_intf/RenderIntf.h"
#include "glo/Assert.h"
#include "map/DisplaySettings.h"
#include "map/MapFont.h"
#include "map/PopupStrings.h"
#include "map/Projector.h"

#include <QImage>

#include <algorithm>
#include <cmath>
#include <limits>

namespace map {
namespace {

/// Popups sit this far right of and above their anchor.
constexpr float AnchorGap = 5;
constexpr float TextMarginX = 4;
constexpr float BoxExtraWidth = 8;
constexpr float BoxExtraHeight = 4;
constexpr float IconGap = 4;
constexpr float PipHalf = 3;
constexpr float PipSize = 7;
constexpr float DiscMargin = 2;
constexpr double SameRequest = 0.000001;
/// 1.3 as a single-precision number: the large font is cut from exactly this product.
constexpr double LargeFontFactor = static_cast<double>(1.3F);

constexpr gdi::Color White{0xFFFFFFFF};
constexpr gdi::Color Black{0xFF000000};

/// The fonts of the popups, kept after the map font.
class PopupFont_t final : public FontListener_t {
public:
    static PopupFont_t& Instance()
    {
        static PopupFont_t fonts;
        return fonts;
    }
    ~PopupFont_t() override
    {
        try {
            MapFont_t::Instance().RemoveListener(this);
        } catch (...) { // the program is ending
        }
    }
    PopupFont_t(const PopupFont_t&) = delete;
    PopupFont_t& operator=(const PopupFont_t&) = delete;

    void OnFontChanged() override { fonts_ = MakePopupFonts(MapFont_t::Instance().Get()); }
    const PopupFonts_t& Get() const { return fonts_; }

private:
    PopupFont_t()
    {
        MapFont_t::Instance().AddListener(this);
        OnFontChanged();
    }

    PopupFonts_t fonts_;
};

gdi::SizeF MeasureText(const std::wstring& text, const gdi::LogFont_t& font)
{
    QImage scratch{1, 1, QImage::Format_ARGB32_Premultiplied};
    gdi::GdiPlusRenderer_t renderer{scratch};
    renderer.SetLogFont(font);
    return renderer.MeasureText(text);
}

/// A box without its last row and column, so that neighbours share their rim.
gdi::RectF Inner(const gdi::RectF& rect)
{
    return {rect.x, rect.y, rect.width - 1, rect.height - 1};
}

} // namespace

PopupFonts_t MakePopupFonts(const gdi::LogFont_t& mapFont)
{
    // The stored font is outside input: a height whose size, or whose product, lies past the largest stops there.
    const auto size = [](double height) {
        return static_cast<std::int32_t>(
            std::min(std::abs(std::trunc(height)), static_cast<double>(std::numeric_limits<std::int32_t>::max())));
    };
    PopupFonts_t fonts{mapFont, mapFont};
    fonts.normal.height = size(mapFont.height);
    fonts.large.height = size(mapFont.height * LargeFontFactor);
    return fonts;
}

const PopupFonts_t& GetPopupFonts()
{
    return PopupFont_t::Instance().Get();
}

void PreparePopupRenderer(gdi::RenderIntf_t& renderer)
{
    renderer.SetAntiAlias(DisplaySettings_t::Instance().GetRenderingQuality() >= 0);
}

void PopupWindowIntf_t::Invalidate(PopupHostIntf_t& host) const
{
    // Grown by a pixel on every side and cut to whole pixels: the rim is drawn a pixel inside the box's right and
    // bottom edges, so what is left over the map lies within.
    const gdi::RectF grown{rect_.x - 1, rect_.y - 1, rect_.width + 2, rect_.height + 2};
    host.RepaintRect(gdi::RectF::FromEdges(std::trunc(grown.x), std::trunc(grown.y), std::trunc(grown.x + grown.width),
                                           std::trunc(grown.y + grown.height)));
}

PipWindow_t::PipWindow_t(const gdi::PointF& point, bool inverted) : inverted_(inverted)
{
    rect_ = {point.x - PipHalf, point.y - PipHalf, PipSize, PipSize};
}

void PipWindow_t::Draw(gdi::RenderIntf_t& renderer) const
{
    renderer.SetSolidBrush(inverted_ ? White : Black);
    renderer.SetPen(inverted_ ? Black : White, 1);
    renderer.FillRectangle(Inner(rect_));
    renderer.DrawRectangle(Inner(rect_));
}

IconPipWindow_t::IconPipWindow_t(const gdi::PointF& point, const gdi::DynamicImageList_t& images, int index)
{
    // An index below 0 names no item; the callers give one only with a list that has it.
    glo::Assert(index >= 0);
    icon_ = images.GetItem(static_cast<std::size_t>(index));
    const gdi::DibSection_t& bitmap = icon_->GetBitmap();
    iconTopLeft_ = {point.x - static_cast<float>(bitmap.GetWidth()) * 0.5F,
                    point.y - static_cast<float>(bitmap.GetHeight()) * 0.5F};
    const gdi::RectF visible = icon_->GetOpaqueBounds();
    const float radius =
        std::sqrt(visible.width / 2 * (visible.width / 2) + visible.height / 2 * (visible.height / 2)) + DiscMargin;
    const gdi::PointF centre{iconTopLeft_.x + visible.x + visible.width / 2,
                             iconTopLeft_.y + visible.y + visible.height / 2};
    rect_ = {centre.x - radius, centre.y - radius, 2 * radius, 2 * radius};
}

void IconPipWindow_t::Draw(gdi::RenderIntf_t& renderer) const
{
    renderer.SetSolidBrush(White);
    renderer.SetPen(Black, 1);
    renderer.FillEllipse(Inner(rect_));
    renderer.DrawEllipse(Inner(rect_));
    renderer.DrawImageAt(iconTopLeft_, icon_->GetBitmap());
}

PopupWindow_t::PopupWindow_t(std::wstring text, const gdi::PointF& anchor, const PopupHostIntf_t& host,
                             const gdi::DynamicImageList_t* images, int index, bool largeFont)
    : text_(std::move(text)), largeFont_(largeFont)
{
    // A list with the index -1 (a result that has no symbol) gives the box no icon, as no list does.
    if (images && index >= 0) {
        icon_ = images->GetItem(static_cast<std::size_t>(index));
        iconBoxWidth_ = static_cast<float>(images->GetCellWidth());
        iconBoxHeight_ = static_cast<float>(images->GetCellHeight());
    }
    const PopupFonts_t& fonts = GetPopupFonts();
    const gdi::SizeF size = MeasureText(text_, largeFont_ ? fonts.large : fonts.normal);
    textWidth_ = size.width;
    textHeight_ = size.height;

    float width = textWidth_ + BoxExtraWidth;
    float height = textHeight_ + BoxExtraHeight;
    if (icon_) {
        width += iconBoxWidth_ + IconGap;
        if (textHeight_ < iconBoxHeight_)
            height = iconBoxHeight_ + BoxExtraHeight;
    }
    float left = anchor.x + AnchorGap;
    float top = anchor.y - height - AnchorGap;
    const gdi::RectF client = host.GetClientRect();
    if (left + width > client.Right())
        left = client.Right() - width;
    if (top < client.y)
        top = client.y;
    rect_ = {left, top, width, height};
}

void PopupWindow_t::Draw(gdi::RenderIntf_t& renderer) const
{
    renderer.SetSolidBrush(White);
    renderer.SetPen(Black, 1);
    renderer.FillRectangle(Inner(rect_));
    renderer.DrawRectangle(Inner(rect_));
    float textX = rect_.x + TextMarginX;
    if (icon_) {
        gdi::RectF visible = icon_->GetOpaqueBounds();
        float bitmapWidth = static_cast<float>(icon_->GetBitmap().GetWidth());
        float bitmapHeight = static_cast<float>(icon_->GetBitmap().GetHeight());
        if (visible.height > iconBoxHeight_ || visible.width > iconBoxWidth_) {
            const float shrink = std::max(visible.width / iconBoxWidth_, visible.height / iconBoxHeight_);
            visible = {visible.x / shrink, visible.y / shrink, visible.width / shrink, visible.height / shrink};
            bitmapWidth = std::trunc(bitmapWidth / shrink);
            bitmapHeight = std::trunc(bitmapHeight / shrink);
        }
        renderer.DrawImage({textX - visible.x, rect_.y + (rect_.height - 1 - visible.height) / 2 - visible.y,
                            bitmapWidth, bitmapHeight},
                           icon_->GetBitmap());
        textX += visible.width + IconGap;
    }
    const PopupFonts_t& fonts = GetPopupFonts();
    renderer.SetLogFont(largeFont_ ? fonts.large : fonts.normal);
    renderer.SetSolidBrush(Black);
    renderer.DrawText({textX, rect_.y + (rect_.height - 1 - textHeight_) / 2}, text_, false);
}

bool PopupWindowList_t::IsOutside(const gdi::PointF& point) const
{
    const float dx = point.x - request_.x;
    const float dy = point.y - request_.y;
    return dx * dx + dy * dy > radius_ * radius_;
}

void PopupWindowList_t::InvalidateAll(PopupHostIntf_t& host) const
{
    for (auto popup = popups_.rbegin(); popup != popups_.rend(); ++popup)
        (*popup)->Invalidate(host);
}

void PopupWindowList_t::Clear()
{
    while (!popups_.empty())
        popups_.pop_back();
    anchor_ = {};
    text_.clear();
}

void PopupWindowList_t::Hide(PopupHostIntf_t& host)
{
    InvalidateAll(host);
    Clear();
}

bool PopupWindowList_t::Update(const gdi::PointF& pointer, const std::vector<NrstFeature_t>& results,
                               PopupHostIntf_t& host)
{
    glo::Assert(!results.empty());
    gdi::PointF request = pointer;
    if (results.front().mapPoint)
        request = host.GetProjector().MapToScreen(*results.front().mapPoint);
    if (!popups_.empty() && std::abs(request.x - request_.x) <= SameRequest &&
        std::abs(request.y - request_.y) <= SameRequest && results.size() == resultCount_)
        return false;
    request_ = request;
    resultCount_ = results.size();
    Hide(host);
    SetAnchor(request);
    return true;
}

void PopupWindowList_t::Show(const std::vector<NrstFeature_t>& results, PopupHostIntf_t& host)
{
    glo::Assert(!results.empty());
    radius_ = host.GetPopupRadius(results.front());
    CreateMarker(results.front());
    CreateTextPopups(results, host);
    // Drawn by the window's next paint, which lays them over the map: a Qt widget paints only in its paint event.
    for (const auto& popup : popups_)
        popup->Invalidate(host);
}

void PopupWindowList_t::CreateMarker(const NrstFeature_t& nearest)
{
    glo::Assert(anchor_.IsPresent());
    if (!nearest.mapPoint)
        return;
    // A list with the index -1 names no picture in it: such a result is marked by the plain square, as one without
    // a list is, rather than asking the list for an item that it does not have.
    if (nearest.imageList && nearest.imageIndex >= 0)
        popups_.push_back(glo::MakeAuto<IconPipWindow_t>(*anchor_, *nearest.imageList, nearest.imageIndex));
    else
        popups_.push_back(glo::MakeAuto<PipWindow_t>(*anchor_, nearest.kind == FeatureKind_t::Intersection));
}

void PopupWindowList_t::CreateTextPopups(const std::vector<NrstFeature_t>& results, PopupHostIntf_t& host)
{
    glo::Assert(!results.empty());
    glo::Assert(text_.empty());
    glo::Assert(anchor_.IsPresent());
    gdi::PointF anchor = *anchor_;
    const std::size_t first = popups_.size();
    // The hint always names the right button: the platform tells no program whether the buttons are swapped, and
    // no window of this system asks for the hint.
    if (host.ShowsRightClickHint() && results.size() > MostBoxes) {
        popups_.push_back(glo::MakeAuto<PopupWindow_t>(win::ResourceString_t{strings::RightClickForMore}.GetText(),
                                                       anchor, host, nullptr, -1, false));
        anchor.y -= popups_.back()->GetRect().height - 1;
    }
    const std::size_t boxes = std::min(results.size(), MostBoxes);
    for (std::size_t i = boxes; i-- > 0;) {
        const NrstFeature_t& result = results[i];
        text_ = result.name + result.secondText;
        const gdi::DynamicImageList_t* images = results.size() > 1 ? result.imageList : nullptr;
        popups_.push_back(glo::MakeAuto<PopupWindow_t>(text_, anchor, host, images, result.imageIndex, false));
        anchor.y -= popups_.back()->GetRect().height - 1;
    }
    // Boxes held at the top edge may cover those below them: push the lower ones down again.
    for (std::size_t current = popups_.size(); current-- > first + 1;) {
        const gdi::RectF upper = popups_[current]->GetRect();
        const gdi::RectF lower = popups_[current - 1]->GetRect();
        if (lower.y < upper.y + upper.height) {
            const float shift = upper.y + upper.height - lower.y - 1;
            for (std::size_t moved = first; moved < current; ++moved) {
                gdi::RectF rect = popups_[moved]->GetRect();
                rect.y += shift;
                popups_[moved]->SetRect(rect);
            }
        }
    }
}

void PopupWindowList_t::Paint(gdi::RenderIntf_t& renderer) const
{
    PreparePopupRenderer(renderer);
    for (const auto& popup : popups_)
        popup->Draw(renderer);
}

void FeatureLabel_t::Clear()
{
    iconIndex_ = 0;
    icons_ = nullptr;
    host_ = nullptr;
}

void FeatureLabel_t::Set(const PopupHostIntf_t& host, std::wstring text, const geo::Position_t& position,
                         bool largeFont)
{
    Clear();
    host_ = &host;
    text_ = std::move(text);
    position_ = position;
    largeFont_ = largeFont;
}

void FeatureLabel_t::SetWithIcon(const PopupHostIntf_t& host, std::wstring text, const geo::Position_t& position,
                                 const gdi::DynamicImageList_t& icons, int iconIndex, bool largeFont)
{
    Set(host, std::move(text), position, largeFont);
    icons_ = &icons;
    iconIndex_ = iconIndex;
}

void FeatureLabel_t::Draw(gdi::RenderIntf_t& renderer) const
{
    if (IsEmpty())
        return;
    const ProjectorIntf_t& projector = host_->GetProjector();
    const geo::Box_t box = projector.GetMapBox();
    if (box.IsEmpty() || position_.GetLatitude() < box.GetSouth() || position_.GetLatitude() > box.GetNorth() ||
        !box.ContainsLongitude(position_.GetLongitude()))
        return;
    const gdi::PointF point = projector.MapToScreen(position_);
    const PopupWindow_t text{text_, point, *host_, nullptr, -1, largeFont_};
    if (icons_)
        IconPipWindow_t{point, *icons_, iconIndex_}.Draw(renderer);
    else
        PipWindow_t{point, false}.Draw(renderer);
    text.Draw(renderer);
}

} // namespace map
