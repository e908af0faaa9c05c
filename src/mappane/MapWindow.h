#pragma once

#include "fdb/course/CoursePoint.h"
#include "fdb/track/FitnessTrack.h"
#include "geo/Polyline.h"
#include "graphs/MouseListeners.h"
#include "mappane/Tools.h"
#include "mappane/Window.h"

#include <cstddef>
#include <vector>

namespace ko {

class CoursePointTool_t;

/// The shown track, as the map draws it and as the graph's cursor finds places on it: the polyline of each
/// segment, and for every point the running distance and time by which the cursor finds it.
class TrackPlaces_t {
public:
    /// A point, by its segment and its place in it.
    struct Place_t {
        std::size_t segment = 0;
        std::size_t point = 0;
        bool operator==(const Place_t&) const = default;
    };

    /// Where a cursor stands: between the point before and the point reached, which may be the same.
    struct Piece_t {
        Place_t previous;
        Place_t reached;
        bool operator==(const Piece_t&) const = default;
    };

    TrackPlaces_t() = default;
    explicit TrackPlaces_t(const fdb::FitnessTrack_t& track);

    const std::vector<geo::Polyline_t>& GetPolylines() const { return polylines_; }

    /// The first piece whose running total, in metres or in seconds from the start, reaches the value: its end
    /// is the first point at which the total reaches it. Pauses between segments add nothing, and a point without
    /// a position or a distance is passed over by the distance. Absent beyond the end.
    glo::Optional_t<Piece_t> FindAtDistance(double metres) const;
    glo::Optional_t<Piece_t> FindAtTime(double seconds) const;

private:
    struct Entry_t {
        double total = 0;
        Piece_t piece;
    };
    static glo::Optional_t<Piece_t> Find(const std::vector<Entry_t>& entries, double value);

    std::vector<geo::Polyline_t> polylines_;
    std::vector<Entry_t> byDistance_;
    std::vector<Entry_t> byTime_;
};

/// The map pane of the list views: the track of the selected activity or course over the map, the piece of it
/// where the graph's cursor stands, the course's points, and three tools: hand, zoom and course point. The zoom
/// tool is current at first. User-interface thread only.
class MapWindow_t : public ::map::Window_t, public MouseListenerIntf_t {
public:
    explicit MapWindow_t(QWidget* parent = nullptr);
    ~MapWindow_t() override;

    /// Shows the track, fitted to the view when it is another than the one shown; in the courses layout also the
    /// points of the selected course, with the selected point marked and brought into view.
    void SetTrack(const fdb::FitnessTrack_t& track);
    const fdb::FitnessTrack_t& GetTrack() const { return track_; }
    /// Shows the whole track.
    void ZoomToFit();

    void ShowPointAtDistance(double meters) override;
    void ShowPointAtTime(double seconds) override;
    void ClearPoint() override;

    /// Empty, or the two points between which the graph's cursor stands.
    const fdb::FitnessTrack_t& GetCursorSegment() const { return cursorSegment_; }
    const std::vector<fdb::CoursePoint_t>& GetCoursePoints() const { return coursePoints_; }
    const std::vector<fdb::CoursePoint_t>& GetSelectedCoursePoints() const { return selectedCoursePoints_; }

    ::map::Zoomer_t& GetZoomTool() { return zoomTool_; }
    ::map::Hand_t& GetHandTool() { return handTool_; }
    CoursePointTool_t& GetCoursePointTool() { return *coursePointTool_; }
    /// Whether the course-point tool can be used: in the courses layout, for an item with a track.
    static bool CanPlaceCoursePoints();
    /// The product that the pane showed last time is no longer installed, and no other is: the pane shows no map.
    bool LostItsProducts() const { return lostProducts_; }
    /// Shows the product shown last time when it is still installed and its folder is at hand, else the first
    /// installed one whose folder is. While the products are still being found the pane shows no map, and is to
    /// choose again once they are there.
    void ChooseProduct();
    /// Whether the folder of the product's maps is there: a product on a medium that has been taken out since the
    /// products were found is not. The null product, which has no folder, always is.
    static bool IsProductAtHand(const tdb::Product_t& product);
    /// Chosen while the products were being found.
    bool IsChoicePending() const { return choicePending_; }

protected:
    void CreateDisplayLayers() override;
    void OnRightButtonUp(unsigned flags, const gdi::PointF& point) override;
    void OnSizeChanged() override;
    /// While it shows a track.
    bool HoldsItsView() const override { return !trackBox_.IsEmpty(); }

private:
    void ShowPiece(const glo::Optional_t<TrackPlaces_t::Piece_t>& piece);
    void ReadCoursePoints();
    /// Tells a screen reader how many of the track's points the map shows.
    void NameForScreenReaders();

    bool lostProducts_ = false;
    bool choicePending_ = false;
    fdb::FitnessTrack_t track_;
    /// A track given while the pane was hidden is fitted once the pane has its size.
    bool fitPending_ = false;
    TrackPlaces_t places_;
    geo::Box_t trackBox_;
    /// Where the graph's cursor stands, kept for a track that the pane receives after the graph.
    struct CursorRequest_t {
        bool byTime = false;
        double value = 0;
    };
    glo::Optional_t<CursorRequest_t> request_;
    glo::Optional_t<TrackPlaces_t::Piece_t> cursor_;
    fdb::FitnessTrack_t cursorSegment_;
    geo::Polyline_t cursorLine_;
    std::vector<fdb::CoursePoint_t> coursePoints_;
    std::vector<fdb::CoursePoint_t> selectedCoursePoints_;
    ::map::Zoomer_t zoomTool_{*this};
    ::map::Hand_t handTool_{*this};
    glo::AutoPtr_t<CoursePointTool_t> coursePointTool_;
};

/// The icon of a course point's type on the map: 2 x type + 20, or 20 for a type beyond the icons.
int CoursePointIconIndex(fdb::CoursePoint_t::PointType_t type);

} // namespace ko
