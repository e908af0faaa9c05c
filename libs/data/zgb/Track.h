#pragma once

#include "geo/Box.h"
#include "geo/Polyline.h"
#include "glo/Optional.h"
#include "glo/Time.h"
#include "zgb_color/Color.h"

#include <array>
#include <cstdint>
#include <list>
#include <memory>
#include <string>
#include <vector>

// A recorded path of the store: a named, coloured run of points.
//
// Points live in chunks of at most 100, each with its own running statistics, so that appending costs one leg and
// one merge. A chunk after the first begins with a copy of the previous chunk's last point, so that every leg lies
// inside one chunk. The summary (length, box, count, times, area) is kept as plain members and is part of the
// stored form, so that lists show a track without loading its points. The points of a track read from a store with
// a side folder stay in a segment file there until first needed; the positions are always in memory, as one
// polyline per chunk.
//
// Even reading may change a track (loading, building polylines), so one thread at a time uses it.
namespace zgb {

class ReadContext_t;
class Track100to143_t;

struct TrackPoint_t {
    std::int32_t latitude = 0;
    std::int32_t longitude = 0;
    glo::Optional_t<double> altitude;
    glo::Optional_t<glo::Time_t> time;
    glo::Optional_t<double> depth;
    glo::Optional_t<double> temperature;
    glo::Optional_t<double> waterTemperature;
    glo::Optional_t<double> airTemperature;
    glo::Optional_t<std::uint8_t> heartRate;
    glo::Optional_t<std::uint8_t> cadence;

    TrackPoint_t() = default;
    explicit TrackPoint_t(const geo::Position_t& position)
        : latitude(position.GetLatitude()), longitude(position.GetLongitude())
    {
    }
    geo::Position_t GetPosition() const { return {latitude, longitude}; }

    /// The values of one point; below 1.44 its position comes first. The point changes only when the stream stays
    /// good.
    void Read(ReadContext_t& context);

    friend bool operator==(const TrackPoint_t&, const TrackPoint_t&) = default;
};

/// The statistics of a run of consecutive points.
struct TrackStats_t {
    geo::Box_t box;
    double distance = 0;
    std::int32_t count = 0;
    /// Absent until a leg between two timed points.
    glo::Optional_t<double> time;
    glo::Optional_t<TrackPoint_t> first;
    glo::Optional_t<TrackPoint_t> last;
    /// The sum of (lon(a) - lon(b)) x (lat(a) + lat(b)) over the legs, in semicircles squared, the longitudes taken the
    /// short way round. Closed, it is the sum of lon(a) x lat(b) - lon(b) x lat(a), the same for a track that keeps to
    /// one side of the 180 degree meridian, and right for one that crosses it.
    double areaTerm = 0;

    TrackStats_t() = default;
    /// The leg from a to b, with count 1.
    TrackStats_t(const TrackPoint_t& a, const TrackPoint_t& b);

    void Add(const TrackStats_t& other);
    /// Add, and take the other's first point when this has none and its last point when it has one.
    void Merge(const TrackStats_t& other);
    /// Square metres enclosed by the run, closed from its last point back to its first.
    double GetArea() const;
    /// Metres per second; absent without time or with a time of 0.
    glo::Optional_t<double> GetAverageSpeed() const;
};

/// At most 100 points with the statistics of exactly those points, its repeated first point included. Points that a
/// reader appends get their statistics when first asked, so that reading a track computes no legs.
class TrackChunk_t {
public:
    static constexpr std::size_t Capacity = 100;

    TrackChunk_t() { points.reserve(Capacity); }
    explicit TrackChunk_t(const TrackPoint_t& first) : TrackChunk_t() { AddPoint(first); }

    /// Appends the point and its leg from the point before.
    void AddPoint(const TrackPoint_t& point);
    /// Appends the point and leaves the statistics to be computed when asked.
    void AppendPoint(const TrackPoint_t& point);
    const TrackStats_t& GetStats() const;

    std::vector<TrackPoint_t> points;

private:
    mutable TrackStats_t stats_;
    /// How many of the points the statistics hold.
    mutable std::size_t counted_ = 0;
};

struct BoxedPolyline_t {
    geo::Box_t box;
    geo::Polyline_t polyline;
};

class Track_t;

/// Decides how a point joins a track.
class TrackFilterIntf_t {
public:
    virtual ~TrackFilterIntf_t() = default;
    virtual bool Filter(Track_t& track, const TrackPoint_t& point) = 0;
    virtual std::unique_ptr<TrackFilterIntf_t> Clone() const = 0;
};

/// A mode and ten parameters that no filter of ours gives a meaning to; they are kept and copied.
class TrackFilter_t : public TrackFilterIntf_t {
public:
    std::int32_t mode = 1;
    std::array<std::int32_t, 10> parameters{};
};

/// Appends every point.
class NullFilter_t : public TrackFilter_t {
public:
    bool Filter(Track_t& track, const TrackPoint_t& point) override;
    std::unique_ptr<TrackFilterIntf_t> Clone() const override;
};

class Track_t {
public:
    class PointIterator_t;

    Track_t();
    /// From a track of a store file before version 1.44.
    explicit Track_t(const Track100to143_t& old);
    Track_t(const Track_t& other);
    Track_t& operator=(const Track_t& other);
    Track_t(Track_t&&) noexcept;
    Track_t& operator=(Track_t&&) noexcept;
    ~Track_t();

    void AddPoint(const TrackPoint_t& point);
    /// Removes every point; name, colour, links and segment id stay.
    void Clear();

    /// Forward over every point once, the repeated first point of later chunks left out. `Begin` loads the points.
    PointIterator_t Begin();
    PointIterator_t End();

    /// One per chunk at full resolution.
    const std::vector<BoxedPolyline_t>& GetPolylines();
    /// Above 8000 the coarsest level (800 m), above 2500 the middle one (100 m), above 800 the finest (10 m), else
    /// full resolution. Each level is split into pieces of at most 100 positions.
    const std::vector<BoxedPolyline_t>& GetDisplayPolylines(double scale);
    /// Level 0, 1 or 2; asserts on any other.
    const std::vector<BoxedPolyline_t>& GetLevel(int level);

    /// Makes the points of a track read from a store's record, or loads them from the segment file while it is
    /// current. A missing or mismatched file leaves points with positions only.
    void LoadSegments();
    void SetNullFilter();
    void SetFilter(const TrackFilterIntf_t& filter);
    TrackFilterIntf_t& GetFilter() { return *filter_; }
    /// Deletes the segment file when there is one, and forgets its path.
    void DeleteSegmentFile();

    /// The stored form after the key. Asserts store version 1.44 or later; a failed stream leaves the track.
    void Read(ReadContext_t& context);

    const std::string& GetSegmentId() const { return segmentId_; }
    const std::wstring& GetSegmentPath() const { return segmentPath_; }
    bool IsSuperseded() const { return superseded_; }
    const std::list<TrackChunk_t>& GetChunks() const { return chunks_; }

    bool display = true;
    Color_t color = Color_t::Default;
    std::wstring name;
    std::vector<std::wstring> links;
    // The summary, kept up to date by AddPoint and Clear.
    double area = 0;
    glo::Optional_t<double> averageSpeed;
    geo::Box_t box;
    glo::Optional_t<double> totalTime;
    double distance = 0;
    std::int32_t pointCount = 0;
    glo::Optional_t<glo::Time_t> startTime;

private:
    /// The values of the points of a track read from a store's record, checked and kept as the record holds them
    /// until the points are first needed: the bytes of `count` point value records of that store version and model
    /// version.
    struct PointValues_t {
        std::vector<std::uint8_t> bytes;
        std::uint32_t count = 0;
        std::uint16_t storeVersion = 0;
        std::uint16_t modelVersion = 0;
    };

    /// The point data form of a record after the polylines.
    void ReadPoints(ReadContext_t& context);
    void MakeChunksFromValues();
    void MarkChanged();
    TrackChunk_t& GetLastChunk();
    void RecomputeStatistics();
    void UpdateSummary();
    void BuildPolylines();
    void BuildLevel(int level);
    void ClearDisplayPolylines();

    bool statsValid_ = false;
    TrackStats_t stats_;
    std::vector<BoxedPolyline_t> polylines_;
    std::array<std::vector<BoxedPolyline_t>, 3> levels_;
    std::list<TrackChunk_t> chunks_;
    glo::Optional_t<PointValues_t> pointValues_;
    std::string segmentId_;
    bool superseded_ = false;
    std::wstring segmentPath_;
    std::unique_ptr<TrackFilterIntf_t> filter_;
};

class Track_t::PointIterator_t {
public:
    const TrackPoint_t& operator*() const { return *point_; }
    const TrackPoint_t* operator->() const { return &*point_; }
    PointIterator_t& operator++();
    friend bool operator==(const PointIterator_t& a, const PointIterator_t& b)
    {
        return a.chunk_ == b.chunk_ && (a.chunk_ == a.end_ || a.point_ == b.point_);
    }

private:
    friend class Track_t;
    using Chunk_t = std::list<TrackChunk_t>::const_iterator;
    PointIterator_t(Chunk_t chunk, Chunk_t end) : chunk_(chunk), end_(end)
    {
        if (chunk_ != end_) {
            point_ = chunk_->points.begin();
            Settle();
        }
    }
    /// Moves on from the end of a chunk, an empty one too, to the next point there is.
    void Settle();
    Chunk_t chunk_;
    Chunk_t end_;
    std::vector<TrackPoint_t>::const_iterator point_;
};

/// The point data form: a count and the values of each point, the positions taken from the polylines. Returns the
/// count read, 0 on any failure and without reading anything when there are no polylines.
std::int32_t ReadTrackChunks(ReadContext_t& context, const std::vector<BoxedPolyline_t>& polylines,
                             std::list<TrackChunk_t>& chunks);
/// Chunks of points with positions only.
void RebuildTrackChunks(const std::vector<BoxedPolyline_t>& polylines, std::list<TrackChunk_t>& chunks);
std::vector<BoxedPolyline_t> ReadBoxedPolylines(ReadContext_t& context);
/// Fails the stream, and gives nothing, for an id that leads out of the folder.
glo::Optional_t<std::wstring> GetTrackSegmentFilePath(std::wstring_view sideFolder, std::string_view segmentId);

} // namespace zgb
