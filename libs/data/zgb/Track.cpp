#include "zgb/Track.h"

#include "geo/FilteredPolyline.h"
#include "geo/Geodesy.h"
#include "geo/Semicircles.h"
#include "geo/Streams.h"
#include "glo/Encoding.h"
#include "glo/Exception.h"
#include "glo/Uuid.h"
#include "glo/bin/stringstream.h"
#include "glo/doc/FileReader.h"
#include "glo/win/FileSystem.h"
#include "zgb/Folders.h"
#include "zgb/ReadContext.h"
#include "zgb/impl/oldversions/Records100to143.h"

#include <cmath>
#include <cstring>
#include <type_traits>

namespace zgb {
namespace {

constexpr std::uint16_t FirstTrackRecordVersion = 144;
constexpr std::size_t MaxPiecePositions = 100;
constexpr std::array<double, 3> LevelTolerances{10, 100, 800};
constexpr std::uint32_t LastColor = 17;

/// The leg's share of twice the enclosed area. Products of the longitudes themselves would take a leg across the 180
/// degree meridian the long way round, and a small track there would enclose nearly the whole world; the difference
/// of the longitudes, wrapped to the shorter arc, does not, and on a closed track it sums to the same as those
/// products. The product is made in 64 bits, where a wrapped difference times a sum of two latitudes cannot overflow.
double AreaTerm(const TrackPoint_t& a, const TrackPoint_t& b)
{
    const auto west =
        static_cast<std::int32_t>(static_cast<std::uint32_t>(a.longitude) - static_cast<std::uint32_t>(b.longitude));
    return static_cast<double>(static_cast<std::int64_t>(west) * (static_cast<std::int64_t>(a.latitude) + b.latitude));
}

} // namespace

void TrackPoint_t::Read(ReadContext_t& context)
{
    const std::uint16_t version = context.GetStoreVersion();
    bin::istream& stream = context.GetStream();
    TrackPoint_t read = *this;
    if (version < FirstTrackRecordVersion) {
        geo::Position_t position;
        stream >> position;
        read.latitude = position.GetLatitude();
        read.longitude = position.GetLongitude();
    }
    ReadOptional(context, read.altitude);
    ReadOptionalTime(context, read.time);
    ReadOptional(context, read.depth);
    if (version >= 106)
        ReadOptional(context, read.temperature);
    if (version >= 119) {
        ReadOptional(context, read.waterTemperature);
        ReadOptional(context, read.airTemperature);
        ReadOptional(context, read.heartRate);
        ReadOptional(context, read.cadence);
    }
    if (context.IsGood())
        *this = read;
}

TrackStats_t::TrackStats_t(const TrackPoint_t& a, const TrackPoint_t& b)
    : distance(geo::Distance(a.GetPosition(), b.GetPosition())), count(1), first(a), last(b)
{
    const std::array<geo::Position_t, 2> ends{a.GetPosition(), b.GetPosition()};
    box = geo::Box_t{std::span<const geo::Position_t>{ends}};
    if (a.time && b.time)
        time = std::abs((*b.time - *a.time).GetSeconds());
    areaTerm = AreaTerm(a, b);
}

void TrackStats_t::Add(const TrackStats_t& other)
{
    box = box.Union(other.box);
    distance += other.distance;
    count += other.count;
    if (other.time)
        time = time ? *time + *other.time : *other.time;
    areaTerm += other.areaTerm;
}

void TrackStats_t::Merge(const TrackStats_t& other)
{
    Add(other);
    if (!first && other.first)
        first = other.first;
    if (other.last)
        last = other.last;
}

double TrackStats_t::GetArea() const
{
    // Statistics with both ends always have a box; the test only keeps an unset one from being read.
    if (!first || !last || box.IsEmpty())
        return 0;
    const double closed = areaTerm + AreaTerm(*last, *first);
    const std::int64_t middle = (static_cast<std::int64_t>(box.GetNorth()) + box.GetSouth()) / 2;
    const double latitude = static_cast<double>(middle) / geo::SemicirclesPerRadian;
    constexpr double MetresPerSemicircle = geo::EarthCircumference / geo::SemicirclesPerCircle;
    return std::abs(0.5 * closed * std::cos(latitude) * MetresPerSemicircle * MetresPerSemicircle);
}

glo::Optional_t<double> TrackStats_t::GetAverageSpeed() const
{
    if (!time || *time == 0)
        return {};
    return distance / *time;
}

void TrackChunk_t::AddPoint(const TrackPoint_t& point)
{
    GetStats();
    stats_.Merge(points.empty() ? TrackStats_t{point, point} : TrackStats_t{points.back(), point});
    points.push_back(point);
    counted_ = points.size();
}

void TrackChunk_t::AppendPoint(const TrackPoint_t& point)
{
    points.push_back(point);
}

const TrackStats_t& TrackChunk_t::GetStats() const
{
    for (; counted_ < points.size(); ++counted_) {
        const TrackPoint_t& point = points[counted_];
        stats_.Merge(counted_ == 0 ? TrackStats_t{point, point} : TrackStats_t{points[counted_ - 1], point});
    }
    return stats_;
}

bool NullFilter_t::Filter(Track_t& track, const TrackPoint_t& point)
{
    track.AddPoint(point);
    return false;
}

std::unique_ptr<TrackFilterIntf_t> NullFilter_t::Clone() const
{
    return std::make_unique<NullFilter_t>(*this);
}

Track_t::Track_t()
{
    SetNullFilter();
}

Track_t::Track_t(const Track100to143_t& old)
    : display(old.display),
      color(old.color),
      name(old.name),
      links(old.links),
      pointCount(old.pointCount),
      segmentId_(glo::NewUuidText())
{
    if (pointCount != 0) {
        chunks_.emplace_back();
        bool firstChunk = true;
        for (const TrackChunk_t& chunk : old.chunks) {
            for (std::size_t i = firstChunk ? 0 : 1; i < chunk.points.size(); ++i) {
                if (chunks_.back().points.size() == TrackChunk_t::Capacity)
                    chunks_.emplace_back(chunks_.back().points.back());
                chunks_.back().AppendPoint(chunk.points[i]);
            }
            firstChunk = false;
        }
    }
    MarkChanged();
    RecomputeStatistics();
    UpdateSummary();
    SetNullFilter();
}

Track_t::Track_t(const Track_t& other)
    : display(other.display),
      color(other.color),
      name(other.name),
      links(other.links),
      area(other.area),
      averageSpeed(other.averageSpeed),
      box(other.box),
      totalTime(other.totalTime),
      distance(other.distance),
      pointCount(other.pointCount),
      startTime(other.startTime),
      statsValid_(other.statsValid_),
      stats_(other.statsValid_ ? other.stats_ : TrackStats_t{}),
      polylines_(other.polylines_),
      levels_(other.levels_),
      chunks_(other.chunks_),
      pointValues_(other.pointValues_),
      segmentId_(other.segmentId_),
      superseded_(other.superseded_),
      segmentPath_(other.segmentPath_)
{
    glo::Assert(other.filter_ != nullptr);
    filter_ = other.filter_->Clone();
}

Track_t& Track_t::operator=(const Track_t& other)
{
    if (this != &other) {
        Track_t copy{other};
        *this = std::move(copy);
    }
    return *this;
}

Track_t::Track_t(Track_t&&) noexcept = default;
Track_t& Track_t::operator=(Track_t&&) noexcept = default;
Track_t::~Track_t() = default;

void Track_t::AddPoint(const TrackPoint_t& point)
{
    if (chunks_.empty())
        LoadSegments();
    if (!statsValid_)
        RecomputeStatistics();
    // A track without points starts afresh, and so does one whose stored count promised points that neither its
    // record nor its side file gave (no polylines to rebuild them from): there is no last chunk to go on from, and
    // positions rebuilt beside a count of 0 are not points of the track.
    if (pointCount == 0 || chunks_.empty()) {
        chunks_.clear();
        chunks_.emplace_back();
        stats_ = TrackStats_t{};
        stats_.first = point;
    } else if (chunks_.back().points.size() == TrackChunk_t::Capacity) {
        // The copied point makes a leg of length 0 with itself: it adds nothing to the totals.
        chunks_.emplace_back(chunks_.back().points.back());
    } else {
        const TrackStats_t& last = chunks_.back().GetStats();
        stats_.distance -= last.distance;
        if (last.time && stats_.time)
            *stats_.time -= *last.time;
        stats_.areaTerm -= last.areaTerm;
    }
    TrackChunk_t& chunk = chunks_.back();
    chunk.AddPoint(point);
    const TrackStats_t& added = chunk.GetStats();
    stats_.distance += added.distance;
    stats_.box = stats_.box.Union(added.box);
    if (added.time)
        stats_.time = stats_.time ? *stats_.time + *added.time : *added.time;
    stats_.areaTerm += added.areaTerm;
    stats_.last = point;
    stats_.count += 1;
    MarkChanged();
    UpdateSummary();
}

void Track_t::Clear()
{
    area = 0;
    averageSpeed.Reset();
    box = {};
    totalTime.Reset();
    distance = 0;
    pointCount = 0;
    startTime.Reset();
    statsValid_ = false;
    stats_ = {};
    ClearDisplayPolylines();
    chunks_.clear();
    pointValues_.Reset();
    superseded_ = true;
}

Track_t::PointIterator_t Track_t::Begin()
{
    if (chunks_.empty())
        LoadSegments();
    if (pointCount == 0)
        return End();
    return PointIterator_t{chunks_.cbegin(), chunks_.cend()};
}

Track_t::PointIterator_t Track_t::End()
{
    return PointIterator_t{chunks_.cend(), chunks_.cend()};
}

Track_t::PointIterator_t& Track_t::PointIterator_t::operator++()
{
    ++point_;
    Settle();
    return *this;
}

void Track_t::PointIterator_t::Settle()
{
    while (chunk_ != end_ && point_ == chunk_->points.end()) {
        ++chunk_;
        if (chunk_ == end_)
            break;
        // A later chunk begins with the point that ended the one before.
        point_ = chunk_->points.begin();
        if (point_ != chunk_->points.end())
            ++point_;
    }
}

const std::vector<BoxedPolyline_t>& Track_t::GetPolylines()
{
    if (polylines_.empty())
        BuildPolylines();
    return polylines_;
}

const std::vector<BoxedPolyline_t>& Track_t::GetDisplayPolylines(double scale)
{
    if (scale > 8000)
        return GetLevel(2);
    if (scale > 2500)
        return GetLevel(1);
    if (scale > 800)
        return GetLevel(0);
    return GetPolylines();
}

const std::vector<BoxedPolyline_t>& Track_t::GetLevel(int level)
{
    glo::Assert(level >= 0 && level < 3);
    if (levels_[level].empty())
        BuildLevel(level);
    return levels_[level];
}

void Track_t::LoadSegments()
{
    if (pointValues_) {
        MakeChunksFromValues();
        return;
    }
    if (segmentPath_.empty() || superseded_)
        return;
    if (!win::IsFile(segmentPath_)) {
        // Keep the track usable: its polylines still give the positions.
        segmentPath_.clear();
        RebuildTrackChunks(polylines_, chunks_);
        return;
    }
    std::int32_t read = 0;
    try {
        doc::FileReader_t file{segmentPath_};
        ReadContext_t context{file.GetStream(), file.GetHeader(), file.GetFolder()};
        if (context.IsGood())
            read = ReadTrackChunks(context, polylines_, chunks_);
    } catch (const glo::Exception_t&) {
        // A side file that cannot be read, or that holds a time out of range, is as stale as one of another count:
        // the points are asked for while drawing and listing, where an error would leave the track unusable.
        read = -1;
    }
    if (read != pointCount) {
        RebuildTrackChunks(polylines_, chunks_);
        superseded_ = true;
    }
}

void Track_t::SetNullFilter()
{
    filter_ = std::make_unique<NullFilter_t>();
}

void Track_t::SetFilter(const TrackFilterIntf_t& filter)
{
    filter_ = filter.Clone();
}

void Track_t::DeleteSegmentFile()
{
    if (!segmentPath_.empty() && win::IsFile(segmentPath_)) {
        win::DeleteFile(segmentPath_);
        segmentPath_.clear();
    }
}

void Track_t::Read(ReadContext_t& context)
{
    glo::Assert(context.GetStoreVersion() >= FirstTrackRecordVersion);
    if (!context.IsGood())
        return;
    bin::istream& stream = context.GetStream();
    Track_t read;
    read.display = stream.Get<bool>();
    const auto color = stream.Get<std::uint32_t>();
    if (color > LastColor)
        context.Fail();
    read.color = static_cast<Color_t>(color);
    ReadLinkList(context, read.links);
    stream.SetCodePage(glo::Utf8CodePage);
    read.name = ReadText(context);
    stream >> read.area;
    ReadOptional(context, read.averageSpeed);
    ReadBox(context, read.box);
    ReadOptional(context, read.totalTime);
    stream >> read.distance;
    ReadOptionalTime(context, read.startTime);
    read.polylines_ = ReadBoxedPolylines(context);
    stream >> read.pointCount;
    if (!context.IsGood())
        return;
    // A count below zero is damaged data, as a colour past the last is: no walk of the points can match it, and the
    // lists would show fewer than no points.
    if (read.pointCount < 0) {
        context.Fail();
        return;
    }
    if (context.HasSideFolder()) {
        read.segmentId_ = ReadNarrowText(context);
        if (!context.IsGood())
            return;
        if (!read.segmentId_.empty()) {
            // The name comes from the file, and the erase of the track deletes its segment file: a name that leads
            // out of the side folder would have another file deleted, so it makes the record bad.
            auto path = GetTrackSegmentFilePath(context.GetSideFolder(), read.segmentId_);
            if (!path) {
                context.Fail();
                return;
            }
            read.segmentPath_ = *path;
        }
    } else {
        read.ReadPoints(context);
    }
    if (context.IsGood())
        *this = std::move(read);
}

void Track_t::MarkChanged()
{
    ClearDisplayPolylines();
    if (!chunks_.empty() && segmentId_.empty())
        segmentId_ = glo::NewUuidText();
    superseded_ = true;
}

TrackChunk_t& Track_t::GetLastChunk()
{
    if (chunks_.empty())
        LoadSegments();
    glo::Assert(!chunks_.empty());
    return chunks_.back();
}

void Track_t::RecomputeStatistics()
{
    stats_ = {};
    if (chunks_.empty())
        LoadSegments();
    for (const TrackChunk_t& chunk : chunks_)
        stats_.Merge(chunk.GetStats());
    statsValid_ = true;
    if (stats_.count != 0)
        stats_.count = stats_.count - static_cast<std::int32_t>(chunks_.size()) + 1;
}

void Track_t::UpdateSummary()
{
    if (chunks_.empty())
        LoadSegments();
    area = stats_.GetArea();
    averageSpeed = stats_.GetAverageSpeed();
    box = stats_.box;
    totalTime = stats_.time;
    distance = stats_.distance;
    pointCount = stats_.count;
    startTime.Reset();
    if (pointCount != 0 && !chunks_.empty() && !chunks_.front().points.empty())
        startTime = chunks_.front().points.front().time;
}

void Track_t::BuildPolylines()
{
    if (chunks_.empty())
        LoadSegments();
    if (chunks_.empty())
        return;
    polylines_.clear();
    polylines_.reserve(chunks_.size());
    for (const TrackChunk_t& chunk : chunks_) {
        BoxedPolyline_t& line = polylines_.emplace_back();
        line.box = chunk.GetStats().box;
        line.polyline.Reserve(chunk.points.size());
        for (const TrackPoint_t& point : chunk.points)
            line.polyline.Add(point.GetPosition());
    }
}

void Track_t::BuildLevel(int level)
{
    glo::Assert(level >= 0 && level < 3);
    std::vector<BoxedPolyline_t>& pieces = levels_[level];
    pieces.clear();
    geo::FilteredPolyline_t filtered{LevelTolerances[level]};
    bool firstLine = true;
    for (const BoxedPolyline_t& line : GetPolylines()) {
        for (std::size_t i = firstLine ? 0 : 1; i < line.polyline.size(); ++i)
            filtered.Add(line.polyline[i]);
        firstLine = false;
    }
    if (filtered.size() < MaxPiecePositions) {
        pieces.push_back({box, filtered});
        return;
    }
    BoxedPolyline_t piece;
    const auto close = [&] {
        piece.box = geo::Box_t{std::span<const geo::Position_t>{piece.polyline.GetPositions()}};
        pieces.push_back(piece);
    };
    for (const geo::Position_t& position : filtered) {
        if (piece.polyline.size() == MaxPiecePositions) {
            close();
            const geo::Position_t last = piece.polyline.back();
            piece = {};
            piece.polyline.Add(last);
        }
        piece.polyline.Add(position);
    }
    close();
}

void Track_t::ClearDisplayPolylines()
{
    polylines_.clear();
    for (auto& level : levels_)
        level.clear();
}

namespace {

/// Reads point value records straight from the bytes of a payload held in memory, in the form of
/// `TrackPoint_t::Read` for store versions from 1.44 on, without a stream call per field.
class PointCursor_t {
public:
    PointCursor_t(glo::ByteView_t bytes, std::size_t position, std::uint16_t version, std::uint16_t modelVersion)
        : bytes_(bytes), position_(position), version_(version), compactOptionals_(modelVersion >= 102)
    {
    }

    /// The cursor moves through a local pointer, which stays in a register, and stops at the first field that the
    /// bytes cut short. While the bytes left hold the longest point there can be, no field needs a check of its own.
    bool Read(TrackPoint_t& point)
    {
        const Fields_t fields{bytes_.data() + position_, bytes_.data() + bytes_.size(), version_, compactOptionals_};
        Fields_t cursor = fields;
        const bool read = static_cast<std::size_t>(fields.end - fields.at) >= MaxPointBytes ? cursor.Read<false>(point)
                                                                                            : cursor.Read<true>(point);
        position_ += static_cast<std::size_t>(cursor.at - fields.at);
        return read;
    }
    std::size_t GetPosition() const { return position_; }

private:
    /// Six doubles, the time and two bytes, each behind its presence byte.
    static constexpr std::size_t MaxPointBytes = 6 * (1 + sizeof(double)) + (1 + sizeof(std::uint32_t)) + 2 * 2;

    /// The cursor's state as values of its own, which the writes to a point cannot change, so that they stay in
    /// registers from field to field.
    struct Fields_t {
        const std::uint8_t* at;
        const std::uint8_t* end;
        std::uint16_t version;
        bool compact;

        template <bool Checked>
        bool Read(TrackPoint_t& point)
        {
            return Take<Checked>(point.altitude) && TakeTime<Checked>(point.time) && Take<Checked>(point.depth) &&
                   (version < 106 || Take<Checked>(point.temperature)) &&
                   (version < 119 || (Take<Checked>(point.waterTemperature) && Take<Checked>(point.airTemperature) &&
                                      Take<Checked>(point.heartRate) && Take<Checked>(point.cadence)));
        }

        /// A presence byte and the value behind it; with compact optionals an absent value has no bytes. Gives the
        /// value's bytes when it is present, else null.
        template <bool Checked, std::size_t Size>
        bool TakeBytes(const std::uint8_t*& value)
        {
            value = nullptr;
            if (Checked && at == end)
                return false;
            const bool present = *at++ != 0;
            if (!present && compact)
                return true;
            if (Checked && static_cast<std::size_t>(end - at) < Size)
                return false;
            if (present)
                value = at;
            at += Size;
            return true;
        }
        template <bool Checked, class T>
        bool Take(glo::Optional_t<T>& target)
        {
            const std::uint8_t* bytes = nullptr;
            if (!TakeBytes<Checked, sizeof(T)>(bytes))
                return false;
            if (bytes) {
                T value;
                std::memcpy(&value, bytes, sizeof value);
                target.Set(value);
            }
            return true;
        }
        /// 32-bit seconds since 1970; a count beyond the range of `glo::Time_t` fails the point, and so the record,
        /// for the reason `ReadTime` gives.
        template <bool Checked>
        bool TakeTime(glo::Optional_t<glo::Time_t>& target)
        {
            const std::uint8_t* bytes = nullptr;
            if (!TakeBytes<Checked, sizeof(std::uint32_t)>(bytes))
                return false;
            if (bytes) {
                std::uint32_t seconds = 0;
                std::memcpy(&seconds, bytes, sizeof seconds);
                if (seconds > static_cast<std::uint32_t>(glo::Time_t::MaxSeconds))
                    return false;
                target.Set(glo::Time_t{static_cast<std::int64_t>(seconds)});
            }
            return true;
        }
    };

    glo::ByteView_t bytes_;
    std::size_t position_;
    std::uint16_t version_;
    bool compactOptionals_;
};

/// How a walk of the point data form over the polylines ended.
enum class Walk_t {
    Done,
    /// The values of a point could not be read.
    Bad,
    /// The polylines ran out, or the first gave no point: the form gives no points. A first polyline without
    /// positions leaves no last point for the next chunk to begin with, so the walk stops there.
    Short,
};

/// Walks `count` points over the polylines: the first from position 0 of the first polyline, each later polyline's
/// from its position 1, since the chunk of a later polyline begins with the point that ended the one before.
/// `take(positions, first, end)` makes the points of positions [first, end) and answers whether their values could
/// be read; `next()` begins the chunk of the next polyline. There is a polyline, and `count` is not 0.
template <class Take, class Next>
Walk_t WalkPoints(const std::vector<BoxedPolyline_t>& polylines, std::uint32_t count, Take take, Next next)
{
    auto line = polylines.begin();
    std::size_t index = 0;
    std::uint32_t read = 0;
    bool chunkEmpty = true;
    for (;;) {
        const std::vector<geo::Position_t>& positions = line->polyline.GetPositions();
        const std::size_t taken =
            index < positions.size() ? std::min<std::size_t>(positions.size() - index, count - read) : 0;
        if (!take(positions, index, index + taken))
            return Walk_t::Bad;
        chunkEmpty = chunkEmpty && taken == 0;
        read += static_cast<std::uint32_t>(taken);
        if (read == count)
            return Walk_t::Done;
        if (++line == polylines.end() || chunkEmpty)
            return Walk_t::Short;
        next();
        chunkEmpty = false;
        index = 1;
    }
}

/// The count of the point data form, when there is a polyline and the count is not 0.
glo::Optional_t<std::uint32_t> ReadPointCount(ReadContext_t& context, const std::vector<BoxedPolyline_t>& polylines)
{
    if (polylines.empty())
        return {};
    const auto count = context.GetStream().Get<std::uint32_t>();
    if (!context.IsGood() || count == 0)
        return {};
    // The walk reads values only for the points that the positions give room for: the first polyline's, then each
    // later one's from its second position on. A count beyond them ends the walk with no points, but only after
    // those values were read, so that a bad one among them still makes the record bad; the bytes are asked of
    // that many points alone, each of which holds at least its presence bytes.
    std::size_t room = polylines.front().polyline.size();
    if (room != 0)
        for (auto line = std::next(polylines.begin()); line != polylines.end(); ++line)
            room += line->polyline.empty() ? 0 : line->polyline.size() - 1;
    if (!RequireCount(context, std::min<std::size_t>(count, room), 2))
        return {};
    return count;
}

/// A chunk after the last that begins with the last one's last point, its statistics left until asked for.
void BeginChunk(std::list<TrackChunk_t>& chunks)
{
    const TrackPoint_t& last = chunks.back().points.back();
    chunks.emplace_back().AppendPoint(last);
}

/// Makes the points in chunks, their values read from the cursor.
Walk_t MakeChunks(const std::vector<BoxedPolyline_t>& polylines, std::uint32_t count, PointCursor_t& cursor,
                  std::list<TrackChunk_t>& chunks)
{
    chunks.emplace_back();
    // Each point is made in its place in the chunk; one whose values could not be read is taken out again, so that
    // the chunks hold the points read before it.
    const auto take = [&](const std::vector<geo::Position_t>& positions, std::size_t first, std::size_t end) {
        std::vector<TrackPoint_t>& points = chunks.back().points;
        points.reserve(points.size() + (end - first));
        for (std::size_t i = first; i < end; ++i)
            if (!cursor.Read(points.emplace_back(positions[i]))) {
                points.pop_back();
                return false;
            }
        return true;
    };
    return WalkPoints(polylines, count, take, [&] { BeginChunk(chunks); });
}

} // namespace

std::int32_t ReadTrackChunks(ReadContext_t& context, const std::vector<BoxedPolyline_t>& polylines,
                             std::list<TrackChunk_t>& chunks)
{
    chunks.clear();
    const glo::Optional_t<std::uint32_t> count = ReadPointCount(context, polylines);
    if (!count)
        return 0;
    bin::istream& stream = context.GetStream();
    // A record's payload lies in memory: its points are read from its bytes at once.
    if (auto* const memory = dynamic_cast<bin::stringstream*>(&stream);
        memory && context.GetStoreVersion() >= FirstTrackRecordVersion) {
        PointCursor_t cursor{glo::ByteView_t{memory->GetBytes()}, static_cast<std::size_t>(stream.TellG()),
                             context.GetStoreVersion(), context.GetModelVersion()};
        const Walk_t walk = MakeChunks(polylines, *count, cursor, chunks);
        if (walk == Walk_t::Bad)
            stream.SetFailed();
        if (walk != Walk_t::Done)
            return 0;
        stream.SeekG(static_cast<std::int64_t>(cursor.GetPosition()));
        return static_cast<std::int32_t>(*count);
    }
    chunks.emplace_back();
    const auto take = [&](const std::vector<geo::Position_t>& positions, std::size_t first, std::size_t end) {
        for (std::size_t i = first; i < end; ++i) {
            std::vector<TrackPoint_t>& points = chunks.back().points;
            points.emplace_back(positions[i]).Read(context);
            if (!context.IsGood()) {
                points.pop_back();
                return false;
            }
        }
        return true;
    };
    const auto next = [&] { BeginChunk(chunks); };
    return WalkPoints(polylines, *count, take, next) == Walk_t::Done ? static_cast<std::int32_t>(*count) : 0;
}

void Track_t::ReadPoints(ReadContext_t& context)
{
    bin::istream& stream = context.GetStream();
    auto* const memory = dynamic_cast<bin::stringstream*>(&stream);
    if (!memory) {
        if (ReadTrackChunks(context, polylines_, chunks_) != pointCount)
            RebuildTrackChunks(polylines_, chunks_);
        return;
    }
    // The values are read as `ReadTrackChunks` reads them and fail the record alike, but the points are made only
    // when they are first needed: a store often only lists its tracks.
    chunks_.clear();
    glo::Optional_t<std::uint32_t> count = ReadPointCount(context, polylines_);
    if (count) {
        const glo::ByteView_t bytes{memory->GetBytes()};
        const auto start = static_cast<std::size_t>(stream.TellG());
        PointCursor_t cursor{bytes, start, context.GetStoreVersion(), context.GetModelVersion()};
        TrackPoint_t values;
        const auto take = [&](const std::vector<geo::Position_t>&, std::size_t first, std::size_t end) {
            for (std::size_t i = first; i < end; ++i)
                if (!cursor.Read(values))
                    return false;
            return true;
        };
        switch (WalkPoints(polylines_, *count, take, [] {})) {
        case Walk_t::Done:
            stream.SeekG(static_cast<std::int64_t>(cursor.GetPosition()));
            if (static_cast<std::int32_t>(*count) == pointCount) {
                pointValues_ = PointValues_t{
                    std::vector<std::uint8_t>(bytes.begin() + static_cast<std::ptrdiff_t>(start),
                                              bytes.begin() + static_cast<std::ptrdiff_t>(cursor.GetPosition())),
                    *count, context.GetStoreVersion(), context.GetModelVersion()};
                return;
            }
            break;
        case Walk_t::Bad:
            stream.SetFailed();
            return;
        case Walk_t::Short:
            count.Reset();
            break;
        }
    }
    if (static_cast<std::int32_t>(count.GetOr(0)) != pointCount)
        RebuildTrackChunks(polylines_, chunks_);
}

void Track_t::MakeChunksFromValues()
{
    const PointValues_t values = std::move(*pointValues_);
    pointValues_.Reset();
    PointCursor_t cursor{glo::ByteView_t{values.bytes}, 0, values.storeVersion, values.modelVersion};
    chunks_.clear();
    // The values were checked when they were read.
    if (MakeChunks(polylines_, values.count, cursor, chunks_) != Walk_t::Done)
        RebuildTrackChunks(polylines_, chunks_);
}

void RebuildTrackChunks(const std::vector<BoxedPolyline_t>& polylines, std::list<TrackChunk_t>& chunks)
{
    chunks.clear();
    bool first = true;
    for (const BoxedPolyline_t& line : polylines) {
        // An empty polyline gives no chunk: as the first it would leave no last point for the next chunk to begin
        // with, and later on it would make a chunk of nothing but a copy of the point before it.
        if (line.polyline.empty())
            continue;
        if (first) {
            chunks.emplace_back();
        } else {
            if (chunks.back().points.empty())
                continue;
            chunks.emplace_back(chunks.back().points.back());
        }
        for (std::size_t i = first ? 0 : 1; i < line.polyline.size(); ++i)
            chunks.back().AppendPoint(TrackPoint_t{line.polyline[i]});
        first = false;
    }
}

namespace {

/// The boxed polylines straight from the bytes of a payload held in memory, checked as the stream readers check them.
class PolylineCursor_t {
public:
    PolylineCursor_t(glo::ByteView_t bytes, std::size_t position) : bytes_(bytes), position_(position) {}

    bool Read(BoxedPolyline_t& line)
    {
        std::uint8_t empty = 0;
        if (!Take(empty))
            return false;
        if (!empty) {
            geo::Position_t northEast;
            geo::Position_t southWest;
            if (!TakePosition(northEast) || !TakePosition(southWest))
                return false;
            line.box = geo::Box_t{northEast, southWest};
        }
        std::uint32_t count = 0;
        if (!Take(count) || (bytes_.size() - position_) / 8 < count)
            return false;
        // The count fits the bytes left, so the positions are read without a check of their own. A position holds
        // its latitude and then its longitude, as the record does: they are copied at once and then checked.
        static_assert(std::is_trivially_copyable_v<geo::Position_t> && std::is_standard_layout_v<geo::Position_t> &&
                      sizeof(geo::Position_t) == 8);
        std::vector<geo::Position_t> positions(count);
        if (count != 0)
            std::memcpy(positions.data(), bytes_.data() + position_, std::size_t{count} * 8);
        for (const geo::Position_t& position : positions)
            if (!geo::IsValidLatitude(position.GetLatitude()))
                return false;
        position_ += std::size_t{count} * 8;
        line.polyline = geo::Polyline_t{std::move(positions)};
        return true;
    }
    std::size_t GetPosition() const { return position_; }

private:
    template <class T>
    bool Take(T& value)
    {
        if (bytes_.size() - position_ < sizeof value)
            return false;
        std::memcpy(&value, bytes_.data() + position_, sizeof value);
        position_ += sizeof value;
        return true;
    }
    bool TakePosition(geo::Position_t& position)
    {
        std::int32_t latitude = 0;
        std::int32_t longitude = 0;
        if (!Take(latitude) || !Take(longitude) || !geo::IsValidLatitude(latitude))
            return false;
        position = geo::Position_t{latitude, longitude};
        return true;
    }

    glo::ByteView_t bytes_;
    std::size_t position_;
};

} // namespace

std::vector<BoxedPolyline_t> ReadBoxedPolylines(ReadContext_t& context)
{
    bin::istream& stream = context.GetStream();
    std::vector<BoxedPolyline_t> lines;
    const auto count = stream.Get<std::uint32_t>();
    if (!RequireCount(context, count, 5))
        return {};
    lines.reserve(count);
    if (auto* const memory = dynamic_cast<bin::stringstream*>(&stream)) {
        PolylineCursor_t cursor{glo::ByteView_t{memory->GetBytes()}, static_cast<std::size_t>(stream.TellG())};
        for (std::uint32_t i = 0; i < count; ++i)
            if (!cursor.Read(lines.emplace_back())) {
                stream.SetBad();
                return {};
            }
        stream.SeekG(static_cast<std::int64_t>(cursor.GetPosition()));
        return lines;
    }
    for (std::uint32_t i = 0; i < count && context.IsGood(); ++i) {
        BoxedPolyline_t line;
        ReadBox(context, line.box);
        ReadPolyline(context, line.polyline);
        lines.push_back(std::move(line));
    }
    return lines;
}

glo::Optional_t<std::wstring> GetTrackSegmentFilePath(std::wstring_view sideFolder, std::string_view segmentId)
{
    return ConfineName(GetTrackSegmentsFolder(sideFolder), glo::ToWide(segmentId, glo::AsciiCodePage));
}

} // namespace zgb
