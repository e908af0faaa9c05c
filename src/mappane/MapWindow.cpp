#include "mappane/MapWindow.h"

#include "accounts/Database.h"
#include "accounts/NodeData.h"
#include "afx/core/Text.h"
#include "fds/nodes/Nodes.h"
#include "gdi/QtImage.h"
#include "gdi_intf/RenderIntf.h"
#include "glo/win/DebugServer.h"
#include "glo/win/FileSystem.h"
#include "map/ScreenDisplayLayer.h"
#include "map/UserTrack.h"
#include "mappane/CoursePointTool.h"
#include "mappane/PaneStrings.h"
#include "shell/frame/MainFrame.h"
#include "shell/trees/AbstractTree.h"
#include "shell/trees/ImageFactory.h"
#include "tdb/ProductDir.h"
#include "tdb/ProductSettings.h"

#include <QIcon>
#include <QImage>

#include <algorithm>
#include <cmath>
#include <map>

namespace ko {
namespace {

constexpr float ExtraTrackWidth = 4;
/// A selected course point this near the edge of the view brings the view to it.
constexpr double CoursePointMargin = 17;
constexpr int FirstCoursePointIcon = 20;
constexpr int LastCoursePointIcon = 51;
constexpr gdi::SizeF CoursePointIconSize{17, 15};

/// The dots at the start and the finish of the shown track, and at the graph's cursor.
constexpr float EndMarkerRadius = 6;
constexpr float CursorMarkerRadius = 5;
/// Pixels on the screen from which the piece under the cursor gets a dot at its end.
constexpr float CursorDotFromLength = 6 * CursorMarkerRadius;
constexpr gdi::Color StartColour{0xFF2E9E44};
constexpr gdi::Color FinishColour{0xFFD32F2F};
constexpr gdi::Color CursorColour{0xFF1565C0};

void DrawMarker(gdi::RenderIntf_t& renderer, const gdi::PointF& at, float radius, gdi::Color fill)
{
    const gdi::RectF around{at.x - radius, at.y - radius, 2 * radius, 2 * radius};
    renderer.SetSolidBrush(fill);
    renderer.SetPen(gdi::White, 2);
    renderer.FillEllipse(around);
    renderer.DrawEllipse(around);
}

/// The icons of course points as the map draws them, made once for each icon and scale of the screen.
const gdi::DibSection_t& GetCoursePointImage(int index, qreal pixelRatio)
{
    static std::map<std::pair<int, qreal>, gdi::DibSection_t> images;
    const auto key = std::make_pair(index, pixelRatio);
    if (const auto found = images.find(key); found != images.end())
        return found->second;
    const QSize size{qRound(CoursePointIconSize.width * pixelRatio), qRound(CoursePointIconSize.height * pixelRatio)};
    QImage image = ImageFactory_t::Instance().GetIcon(index).pixmap(size).toImage();
    if (image.isNull()) {
        image = QImage{size, QImage::Format_ARGB32};
        image.fill(Qt::transparent);
    }
    return images.emplace(key, gdi::ToDibSection(image)).first->second;
}

/// Draws the shown track, in its normal look.
class FitnessTrackDisplayLayer_t : public ::map::DisplayLayerIntf_t {
public:
    FitnessTrackDisplayLayer_t(const TrackPlaces_t& places, const geo::Box_t& box,
                               const ::map::ProjectorIntf_t& projector)
        : places_(places), box_(box), projector_(projector)
    {
    }
    ::map::Plane_t GetPlane() const override { return ::map::Plane_t::UserData; }
    int GetOrder() const override { return 8; }
    void Draw(gdi::RenderIntf_t& renderer) override
    {
        const auto& lines = places_.GetPolylines();
        for (const geo::Polyline_t& line : lines)
            ::map::DrawUserTrack(renderer, projector_, line, box_, ::map::Highlight_t::Normal, zgb::Color_t::Default,
                                 false, ExtraTrackWidth, false);
        // The arrowheads go over every line, so that one segment never hides the way another runs.
        for (const geo::Polyline_t& line : lines)
            ::map::DrawTrackArrows(renderer, projector_, line);
        // The segments are drawn without end discs of their own: in the line's colour at both ends of every
        // segment they would mark each pause alike and leave the start unknown from the finish, so the whole
        // track's two ends are marked apart instead. The finish goes first, so that a loop shows where it started.
        const auto first = std::ranges::find_if(lines, [](const geo::Polyline_t& line) { return !line.empty(); });
        const auto last = std::find_if(lines.rbegin(), lines.rend(), [](const auto& line) { return !line.empty(); });
        if (first == lines.end())
            return;
        DrawMarker(renderer, projector_.MapToScreen(last->GetPositions().back()), EndMarkerRadius, FinishColour);
        DrawMarker(renderer, projector_.MapToScreen(first->GetPositions().front()), EndMarkerRadius, StartColour);
    }

private:
    const TrackPlaces_t& places_;
    const geo::Box_t& box_;
    const ::map::ProjectorIntf_t& projector_;
};

/// Draws the piece of the track under the graph's cursor, and the course's points.
class SelectionDisplayLayer_t : public ::map::DisplayLayerIntf_t {
public:
    SelectionDisplayLayer_t(const MapWindow_t& window, const geo::Polyline_t& cursorLine,
                            const ::map::ProjectorIntf_t& projector)
        : window_(window), cursorLine_(cursorLine), projector_(projector)
    {
    }
    ::map::Plane_t GetPlane() const override { return ::map::Plane_t::Overlay; }
    int GetOrder() const override { return 10; }
    void Draw(gdi::RenderIntf_t& renderer) override
    {
        // The piece under the cursor stands out. Where it is short on the screen it is the marker itself; a dot
        // where the cursor has reached is added only where the piece is long enough to need one, so that the
        // cursor never reads as two markers.
        ::map::DrawUserTrack(renderer, projector_, cursorLine_, {}, ::map::Highlight_t::Selected, zgb::Color_t::Default,
                             false, ExtraTrackWidth, false);
        if (!cursorLine_.empty()) {
            const gdi::PointF from = projector_.MapToScreen(cursorLine_.GetPositions().front());
            const gdi::PointF reached = projector_.MapToScreen(cursorLine_.GetPositions().back());
            if (std::hypot(reached.x - from.x, reached.y - from.y) > CursorDotFromLength)
                DrawMarker(renderer, reached, CursorMarkerRadius, CursorColour);
        }
        DrawCoursePoints(renderer);
    }

private:
    void DrawCoursePoints(gdi::RenderIntf_t& renderer)
    {
        DrawCoursePoints(renderer, window_.GetCoursePoints(), false);
        DrawCoursePoints(renderer, window_.GetSelectedCoursePoints(), true);
    }

    void DrawCoursePoints(gdi::RenderIntf_t& renderer, const std::vector<fdb::CoursePoint_t>& points, bool disc)
    {
        const qreal ratio = window_.devicePixelRatioF();
        const float width = CoursePointIconSize.width;
        const float height = CoursePointIconSize.height;
        for (const fdb::CoursePoint_t& point : points) {
            const gdi::PointF at = projector_.MapToScreen(point.GetPosition());
            if (disc) {
                renderer.SetSolidBrush(gdi::White);
                renderer.SetPen(gdi::Black, 1);
                const gdi::RectF around{at.x - width, at.y - height, 2 * width, 2 * height};
                renderer.FillEllipse(around);
                renderer.DrawEllipse(around);
            }
            const gdi::DibSection_t& icon = GetCoursePointImage(CoursePointIconIndex(point.GetPointType()), ratio);
            // The icon stands a whole number of pixels off the point: the halves drop their fractions.
            const int halfWidth = static_cast<int>(width) / 2;
            const int halfHeight = static_cast<int>(height) / 2;
            const gdi::PointF topLeft{at.x - (static_cast<float>(halfWidth) + 1),
                                      at.y - (static_cast<float>(halfHeight) + 1)};
            renderer.DrawImage(gdi::RectF::At(topLeft, CoursePointIconSize), icon);
        }
    }

    const MapWindow_t& window_;
    const geo::Polyline_t& cursorLine_;
    const ::map::ProjectorIntf_t& projector_;
};

bool CoursesOnShow()
{
    return MainFrame_t::Exists() && MainFrame_t::Instance().GetActiveTree().GetKind() == TreeKind_t::Courses;
}

} // namespace

TrackPlaces_t::TrackPlaces_t(const fdb::FitnessTrack_t& track)
{
    double distance = 0;
    double seconds = 0;
    const auto& segments = track.GetSegments();
    for (std::size_t s = 0; s < segments.size(); ++s) {
        const auto& points = segments[s];
        geo::Polyline_t line;
        line.Reserve(points.size());
        if (points.empty())
            continue;
        std::size_t previousByDistance = 0;
        std::size_t previousByTime = 0;
        std::size_t index = 0;
        for (auto at = points.begin(); at != points.end(); ++at, ++index) {
            const fdb::TrackPoint_t& point = at->point;
            if (point.position)
                line.Add(*point.position);
            const auto& before = *(points.begin() + static_cast<std::ptrdiff_t>(previousByDistance));
            if (point.HasDistanceOrPosition() && before.point.HasDistanceOrPosition())
                distance += fdb::TrackpointDistance(before.point, point);
            byDistance_.push_back({distance, {{s, previousByDistance}, {s, index}}});
            if (point.HasDistanceOrPosition())
                previousByDistance = index;

            const auto& earlier = *(points.begin() + static_cast<std::ptrdiff_t>(previousByTime));
            seconds += (at->time - earlier.time).GetSeconds();
            byTime_.push_back({seconds, {{s, previousByTime}, {s, index}}});
            previousByTime = index;
        }
        polylines_.push_back(std::move(line));
    }
}

glo::Optional_t<TrackPlaces_t::Piece_t> TrackPlaces_t::FindAtDistance(double metres) const
{
    return Find(byDistance_, metres);
}

glo::Optional_t<TrackPlaces_t::Piece_t> TrackPlaces_t::FindAtTime(double seconds) const
{
    return Find(byTime_, seconds);
}

glo::Optional_t<TrackPlaces_t::Piece_t> TrackPlaces_t::Find(const std::vector<Entry_t>& entries, double value)
{
    // The totals never fall, so the first that reaches the value is found by halving.
    const auto found = std::lower_bound(entries.begin(), entries.end(), value,
                                        [](const Entry_t& entry, double wanted) { return entry.total < wanted; });
    if (found == entries.end())
        return {};
    return found->piece;
}

int CoursePointIconIndex(fdb::CoursePoint_t::PointType_t type)
{
    const int index = 2 * static_cast<int>(type) + FirstCoursePointIcon;
    return index > LastCoursePointIcon ? FirstCoursePointIcon : index;
}

bool MapWindow_t::IsProductAtHand(const tdb::Product_t& product)
{
    return product.GetDirectory().empty() || win::IsDirectory(product.GetDirectory());
}

MapWindow_t::MapWindow_t(QWidget* parent)
    : Window_t(parent, true), coursePointTool_(glo::MakeAuto<CoursePointTool_t>(*this))
{
    AddTool(zoomTool_);
    AddTool(handTool_);
    AddTool(*coursePointTool_);
    SetTool(&zoomTool_);
    MouseListeners().insert(this);
    ChooseProduct();
    Create();
    NameForScreenReaders();
}

MapWindow_t::~MapWindow_t()
{
    MouseListeners().erase(this);
    // The base remembers the view, with the tools still in place.
    SetTool(nullptr);
}

void MapWindow_t::ChooseProduct()
{
    choicePending_ = tdb::IsProductScanPending();
    if (choicePending_) {
        // Nothing is lost yet, nor remembered.
        SetProduct(tdb::GetNullProduct(), {}, {});
        lostProducts_ = false;
        return;
    }
    // The last product shown when it is still installed, else the first installed; with nothing installed the
    // directory holds only the null product, and without a directory the null product serves as well.
    const tdb::ProductDir_t* directory = tdb::ProductDir_t::Find();
    const tdb::Product_t* chosen = nullptr;
    tdb::ProductSettings_t& settings = tdb::ProductSettings_t::Instance();
    const std::uint32_t last = settings.GetMruProduct();
    if (directory) {
        if (directory->HasProduct(last) && IsProductAtHand(directory->GetProduct(last)))
            chosen = &directory->GetProduct(last);
        for (const auto& [id, product] : directory->GetProducts())
            if (!chosen && IsProductAtHand(product))
                chosen = &product;
        // With every medium gone, the product is shown as before: its maps come back with their medium.
        if (!chosen && directory->HasProduct(last))
            chosen = &directory->GetProduct(last);
        else if (!chosen && !directory->GetProducts().empty())
            chosen = &directory->GetProducts().begin()->second;
    }
    const tdb::Product_t& shown = chosen ? *chosen : tdb::GetNullProduct();
    SetProduct(shown, {}, {});
    // The product shown is remembered, so that the next start finds it again or can tell that it went.
    // A first start, with the default still stored, has lost nothing.
    lostProducts_ = last != 0 && last != tdb::ProductSettings_t::DefaultMruProduct && shown.GetProductId() == 0;
    if (shown.GetProductId() != 0 || lostProducts_)
        settings.SetMruProduct(shown.GetProductId());
}

void MapWindow_t::CreateDisplayLayers()
{
    Window_t::CreateDisplayLayers();
    ::map::DisplayList_t& list = GetDisplay().GetDisplayList();
    list.Add(glo::MakeAuto<::map::ScreenDisplayLayer_t>(GetScale()));
    list.Add(glo::MakeAuto<FitnessTrackDisplayLayer_t>(places_, trackBox_, GetProjector()));
    list.Add(glo::MakeAuto<SelectionDisplayLayer_t>(*this, cursorLine_, GetProjector()));
}

void MapWindow_t::OnRightButtonUp(unsigned flags, const gdi::PointF& point)
{
    SetDragging(false);
    ::map::ToolIntf_t* tool = GetTool();
    if (!tool)
        return;
    // The tools have the right button: the zoom tool zooms out, the others ignore it. The feature menu stays with
    // the menu key.
    tool->OnRightButtonUp(flags, PointForInput(point));
}

void MapWindow_t::SetTrack(const fdb::FitnessTrack_t& track)
{
    if (!track.CompareSegments(track_)) {
        track_ = track;
        places_ = TrackPlaces_t{track_};
        trackBox_ = track_.GetBox();
        cursor_ = {};
        cursorSegment_.Clear();
        cursorLine_.Clear();
        ZoomToFit();
        NameForScreenReaders();
        // The graph may have placed its cursor on this track before the pane was given it.
        if (request_)
            ShowPiece(request_->byTime ? places_.FindAtTime(request_->value) : places_.FindAtDistance(request_->value));
    }
    // Course points belong to the course that the courses tree selects; kept into another layout they would stand
    // over an activity or a workout that has none.
    if (CoursesOnShow())
        ReadCoursePoints();
    else
        coursePoints_.clear(), selectedCoursePoints_.clear();
    GetDisplay().GetCanvas().Invalidate();
}

void MapWindow_t::NameForScreenReaders()
{
    std::size_t placed = 0;
    for (const geo::Polyline_t& line : places_.GetPolylines())
        placed += line.size();
    setAccessibleName(
        afx::Text_t{placed == 0 ? win::ResourceString_t{mappane::strings::MapWithoutTrack}.GetText()
                                : win::ResourceString_t{mappane::strings::MapOfTrack}.Format(std::to_wstring(placed))});
}

void MapWindow_t::ReadCoursePoints()
{
    coursePoints_.clear();
    selectedCoursePoints_.clear();
    Database_t& front = Database_t::Instance();
    const NodeDataPtr_t selected = front.IsUserOpen() ? front.GetSelectedNode() : NodeDataPtr_t{};
    if (!selected)
        return;
    const fds::NodePtr_t& node = selected->GetNode();
    const TreeNodePtr_t course = GetCourseOf(node);
    if (!course)
        return;
    // A course point is known within its course by its time: the store keeps one point for each time.
    Database_t::OptionalTime_t selectedTime;
    if (node->GetType() == fds::NodeType_t::CoursePoint)
        selectedTime = node->As<fds::CoursePoint_t>().GetTime();
    front.SplitCoursePoints(course, selectedTime, coursePoints_, selectedCoursePoints_);
    if (selectedCoursePoints_.empty())
        return;
    const geo::Position_t& position = selectedCoursePoints_.front().GetPosition();
    // The margin is as many pixels each way; away from the equator a pixel spans more longitude than latitude, so
    // the east-west half takes the projector's horizontal scale.
    const auto margin = static_cast<std::uint32_t>(GetProjector().PixelsToMapDistance(CoursePointMargin));
    const geo::Box_t around = geo::Box_t::FromCenter(
        position, margin,
        static_cast<std::uint32_t>(margin * GetProjector().GetHorizontalScale() / GetProjector().GetScale()));
    const geo::Box_t view = GetProjector().GetMapBox();
    const geo::Position_t northWest{around.GetNorth(), around.GetWest()};
    const geo::Position_t southEast{around.GetSouth(), around.GetEast()};
    if (view.IsEmpty() || !view.Contains(northWest) || !view.Contains(southEast))
        SetCentre(position);
}

void MapWindow_t::ZoomToFit()
{
    fitPending_ = !isVisible();
    if (!trackBox_.IsEmpty())
        ShowBox(trackBox_);
}

void MapWindow_t::OnSizeChanged()
{
    if (fitPending_ && isVisible())
        ZoomToFit();
}

void MapWindow_t::ShowPointAtDistance(double meters)
{
    request_ = CursorRequest_t{false, meters};
    ShowPiece(places_.FindAtDistance(meters));
}

void MapWindow_t::ShowPointAtTime(double seconds)
{
    request_ = CursorRequest_t{true, seconds};
    ShowPiece(places_.FindAtTime(seconds));
}

void MapWindow_t::ShowPiece(const glo::Optional_t<TrackPlaces_t::Piece_t>& piece)
{
    // Beyond the end, or within the same two points, nothing changes. Both points are compared, not only the one
    // before the cursor: the start stands before both the cursor at distance 0 and the first piece, and a cursor
    // that moves on into that piece must leave the start for it.
    if (!piece || (cursor_ && *cursor_ == *piece))
        return;
    cursor_ = piece;
    const auto& segments = track_.GetSegments();
    const auto pointAt = [&segments](const TrackPlaces_t::Place_t& place) -> const fdb::TimedPoint_t& {
        return *(segments[place.segment].begin() + static_cast<std::ptrdiff_t>(place.point));
    };
    const fdb::TimedPoint_t& previous = pointAt(piece->previous);
    const fdb::TimedPoint_t& reached = pointAt(piece->reached);
    cursorSegment_.Clear();
    // A segment holds one point a second: at the start, where the cursor stands between the first point and itself,
    // it keeps that point once. The line drawn below has it twice, so that the first point is marked all the same.
    cursorSegment_.AppendSegment(fdb::TrackSegment_t{fdb::TimedPoints_t{previous, reached}});
    cursorLine_.Clear();
    for (const fdb::TimedPoint_t* each : {&previous, &reached})
        if (each->point.position)
            cursorLine_.Add(*each->point.position);

    const geo::Box_t box = cursorLine_.empty() ? geo::Box_t{} : geo::Box_t{cursorLine_.GetPositions()};
    const geo::Box_t view = GetProjector().GetMapBox();
    if (box.IsEmpty() || (!view.IsEmpty() && view.Intersects(box)))
        // A piece without positions has nothing to draw or to go to, but the piece drawn before it must go.
        GetDisplay().GetCanvas().Invalidate(::map::Plane_t::Overlay);
    else
        SetCentre(box.GetCenter());
}

void MapWindow_t::ClearPoint()
{
    request_.Reset();
    if (!cursor_)
        return;
    cursor_ = {};
    cursorSegment_.Clear();
    cursorLine_.Clear();
    // Only the overlay held the piece. Its redraw is painted on the next pass of Qt's event loop; a paint forced
    // inside the graph's handler would show nothing sooner that a user could see.
    GetDisplay().GetCanvas().Invalidate(::map::Plane_t::Overlay);
}

bool MapWindow_t::CanPlaceCoursePoints()
{
    if (!CoursesOnShow())
        return false;
    Database_t& front = Database_t::Instance();
    const NodeDataPtr_t selected = front.IsUserOpen() ? front.GetSelectedNode() : NodeDataPtr_t{};
    return selected && selected->GetView().track && !selected->GetView().track->IsEmpty();
}

} // namespace ko
