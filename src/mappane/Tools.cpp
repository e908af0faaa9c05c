#include "mappane/Tools.h"

#include "gdi_intf/RenderIntf.h"
#include "mappane/Window.h"

#include <QAction>
#include <QIcon>

#include <cmath>
#include <limits>

namespace map {
namespace {

constexpr int CursorSize = 32;

// The drawings are compiled into the program, so no cursor can go missing at run time as a resource of a separate
// module could: the tools have no failure to report for one.
QCursor CursorFromDrawing(const QString& path, int hotX, int hotY)
{
    return QCursor{QIcon{path}.pixmap(CursorSize, CursorSize), hotX, hotY};
}

} // namespace

void Tool_t::OnMouseMove(unsigned flags, const gdi::PointF&)
{
    leftDown_ = (flags & LeftButton) != 0;
    rightDown_ = (flags & RightButton) != 0;
}

void Tool_t::OnUpdateCommandUI(QAction& command) const
{
    command.setEnabled(true);
}

// The desktop's own open and closed hands, which every cursor theme draws, stand for the hand tool's cursors.
Hand_t::Hand_t(Window_t& window) : Tool_t(QCursor{Qt::OpenHandCursor}, false), window_(window) {}

QCursor Hand_t::GetCursor() const
{
    return QCursor{IsLeftButtonDown() ? Qt::ClosedHandCursor : Qt::OpenHandCursor};
}

void Hand_t::OnLeftButtonDown(unsigned flags, const gdi::PointF& point)
{
    if (!IsActive())
        return;
    Tool_t::OnLeftButtonDown(flags, point);
    last_ = point;
    window_.UpdateCursor();
}

void Hand_t::OnLeftButtonUp(unsigned flags, const gdi::PointF& point)
{
    if (!IsActive() || !IsLeftButtonDown())
        return;
    PanTo(point);
    Tool_t::OnLeftButtonUp(flags, point);
    window_.UpdateCursor();
}

void Hand_t::OnMouseMove(unsigned flags, const gdi::PointF& point)
{
    const bool wasDown = IsLeftButtonDown();
    Tool_t::OnMouseMove(flags, point);
    // A press that went elsewhere left no last point of this drag: it starts here, rather than jumping from the
    // last point of an earlier one.
    if (IsLeftButtonDown() && !wasDown)
        last_ = point;
    if (IsLeftButtonDown())
        PanTo(point);
    if (wasDown != IsLeftButtonDown())
        window_.UpdateCursor();
}

void Hand_t::PanTo(const gdi::PointF& point)
{
    const gdi::PointF moved{point.x - last_.x, point.y - last_.y};
    last_ = point;
    const ProjectorIntf_t& projector = window_.GetProjector();
    const gdi::PointF centre = projector.GetScreenCentre();
    window_.GetScale().SetCentre(projector.ScreenToMap({centre.x - moved.x, centre.y - moved.y}));
}

ZoomBox_t::ZoomBox_t(Window_t& window, const gdi::PointF& start) : window_(window), start_(start), end_(start) {}

void ZoomBox_t::SetEnd(const gdi::PointF& end)
{
    const gdi::RectF client = window_.GetMapRect();
    end_ = {std::clamp(end.x, client.x + BorderWidth, std::max(client.x + BorderWidth, client.Right() - BorderWidth)),
            std::clamp(end.y, client.y + BorderWidth, std::max(client.y + BorderWidth, client.Bottom() - BorderWidth))};
}

gdi::RectF ZoomBox_t::GetRect() const
{
    return {std::min(start_.x, end_.x), std::min(start_.y, end_.y), std::abs(end_.x - start_.x),
            std::abs(end_.y - start_.y)};
}

void ZoomBox_t::Draw(gdi::RenderIntf_t& renderer) const
{
    // The box is drawn afresh over the map in every paint, so it never has to be erased by drawing it again: an
    // outline stands for the inverted marquee. Two outlines, light inside dark, show on any map.
    const gdi::RectF rect = GetRect();
    renderer.SetPen(gdi::Color{0xFF202020}, BorderWidth);
    renderer.DrawRectangle(rect);
    renderer.SetPen(gdi::White, 1);
    renderer.DrawRectangle(rect.Inflated(-BorderWidth, -BorderWidth));
}

Zoomer_t::Zoomer_t(Window_t& window) : Tool_t(ZoomCursor(), false), window_(window) {}

void Zoomer_t::OnLeftButtonDown(unsigned flags, const gdi::PointF& point)
{
    if (!IsActive())
        return;
    Tool_t::OnLeftButtonDown(flags, point);
    if (!window_.GetProjector().GetScreenRect().Contains(point))
        return;
    // Qt keeps the mouse with the window from the press to the release, which is the box's hold on the mouse.
    box_ = glo::MakeAuto<ZoomBox_t>(window_, point);
    window_.update();
}

void Zoomer_t::OnMouseMove(unsigned flags, const gdi::PointF& point)
{
    Tool_t::OnMouseMove(flags, point);
    if (IsLeftButtonDown() && box_) {
        box_->SetEnd(OnTheMap(point));
        window_.update();
    }
}

void Zoomer_t::Draw(gdi::RenderIntf_t& renderer, const gdi::PointF& pointer)
{
    if (IsLeftButtonDown() && box_) {
        box_->SetEnd(OnTheMap(pointer));
        box_->Draw(renderer);
    }
}

gdi::PointF Zoomer_t::OnTheMap(const gdi::PointF& pointer) const
{
    // The way to the map and back stops the end where the map stops, beyond a pole. Elsewhere it only rounds to
    // whole map units, which would make a drag of exactly ClickSize pixels a few millionths wider than a click.
    constexpr float rounding = 0.5F;
    const ProjectorIntf_t& projector = window_.GetProjector();
    const gdi::PointF back = projector.MapToScreen(projector.ScreenToMap(pointer));
    if (std::abs(back.x - pointer.x) < rounding && std::abs(back.y - pointer.y) < rounding)
        return pointer;
    return back;
}

void Zoomer_t::OnLeftButtonUp(unsigned flags, const gdi::PointF& point)
{
    if (!IsActive() || !box_) {
        // A press outside the map started no box; its release still ends the press, so that no button is left
        // recorded as down and the window may change its tool at once.
        Tool_t::OnLeftButtonUp(flags, point);
        return;
    }
    const gdi::RectF region = window_.GetProjector().GetScreenRect();
    // The box as the moves left it decides; the release only shows its end where the button came up.
    gdi::RectF rect = box_->GetRect();
    constexpr float thin = std::numeric_limits<float>::epsilon();
    if (!((rect.width < thin || rect.height < thin) && region.Contains(rect.TopLeft())))
        rect = rect.Overlaps(region) ? rect.Intersected(region) : gdi::RectF{};
    const bool nothing = rect.x == 0 && rect.y == 0 && rect.width == 0 && rect.height == 0;
    if (!nothing) {
        if (window_.GetMapRect().Contains(point))
            box_->SetEnd(point);
        const ProjectorIntf_t& projector = window_.GetProjector();
        if (rect.width > ClickSize || rect.height > ClickSize) {
            window_.GetScale().ShowBox(projector.ScreenRectToMapBox(rect));
        } else {
            window_.GetScale().SetCentre(projector.ScreenToMap(point));
            if ((flags & ControlKey) == 0)
                window_.GetScale().ZoomIn();
        }
    }
    // Even a box that came to nothing goes, and with it the hold on the mouse.
    box_.Reset();
    window_.update();
    Tool_t::OnLeftButtonUp(flags, point);
}

void Zoomer_t::OnRightButtonUp(unsigned flags, const gdi::PointF& point)
{
    if (!IsActive())
        return;
    Tool_t::OnRightButtonUp(flags, point);
    window_.ZoomOut();
}

QCursor ZoomCursor()
{
    return CursorFromDrawing(":/mappane/ZoomCursor.svg", 12, 12);
}

QCursor CoursePointCursor()
{
    return CursorFromDrawing(":/mappane/CoursePointCursor.svg", 16, 16);
}

} // namespace map
