/*
 * Moves courses between memory and a unit, in four transfers in a fixed order: headers, laps,
 * tracks and points. Headers go first because the later items refer to a course by its index, or
 * to its track by the track index in the header. Sending prepares and counts everything before the
 * first packet, so a course set that is too large leaves the unit untouched. Receiving fills the
 * caller's map step by step, joins each track to the course that names it, and at the end drops
 * courses without laps.
 */
#include "ftx_link/Channel.h"

#include "ftx_link/ActivityPackets.h"
#include "geo/Geodesy.h"
#include "glo/Exception.h"
#include "glo/win/DebugServer.h"
#include "glo/win/StopWatch.h"
#include "ioa/Packets.h"
#include "thr/PhasedProgress.h"

#include <algorithm>

namespace ftx {

namespace {

using Types_t = ioa::Protocols_t::DataTypes_t;

// Sizes in bytes within a D1018 block: the point count in front, then one slot for each point,
// which is the 23 bytes of a D304 point and one of padding.
constexpr std::uint32_t BlockCountField = 4;
constexpr std::uint32_t BlockStride = 24;

void SetPhase(Progress_t* progress, Phase_t phase, std::uint32_t total)
{
    if (progress)
        progress->SetPhase(phase, total);
}

void Advance(Progress_t* progress, std::uint32_t count)
{
    if (progress)
        progress->Advance(count);
}

// Tells whether a distance has to be worked out. A point that holds no data, has a known sensor
// state or already has a distance is left as it is.
bool NeedsDistance(const Trackpoint_t& point)
{
    return !point.HasNoData() && point.sensor == Trackpoint_t::Sensor_t::Unknown && !point.distance;
}

/// Gives the track to the first course that names it; false when none does.
bool GiveTrack(Courses_t& courses, std::int32_t trackIndex, std::vector<Trackpoint_t>& points)
{
    for (auto& [index, course] : courses) {
        if (course.header.GetTrackIndex() == trackIndex) {
            course.track = std::move(points);
            // The caller gathers the next track in the same vector, so it is emptied whether or
            // not a course took the points.
            points.clear();
            return true;
        }
    }
    points.clear();
    return false;
}

} // namespace

void Channel_t::StartSend(std::size_t count, Phase_t phase, Progress_t* progress)
{
    // The records packet counts in 16 bits: a larger count would be announced wrapped.
    if (count > MaxTransferCount)
        throw glo::OutOfRange_t{L"A unit takes no more than 65535 items in one transfer."};
    link_.SendPacket(ioa::RecordsPacket_t{static_cast<std::uint16_t>(count)});
    SetPhase(progress, phase, static_cast<std::uint32_t>(count));
}

// Holds points back until the next position shows how long the segment is, then shares its length
// out by time. Take positions at 0 s and 10 s that lie 100 m apart, with an unpositioned point at
// 5 s between them. Reaching the second position flushes the first two with 0 m and 5/10 * 100 =
// 50 m. The second position itself waits, and the closing flush gives it the 100 m covered by
// then.
std::vector<Trackpoint_t> Channel_t::PrepareCourseTrack(const CourseItem_t& course)
{
    std::vector<Trackpoint_t> out;
    out.reserve(course.track.size());
    // The points since the last positioned one that needs a distance, that one first. Each point goes out once and
    // in its place: a point that keeps its own distance waits among them rather than going ahead of the segment.
    // Points after the last position take the distance reached there.
    std::vector<Trackpoint_t> pending;
    // Points into the course's own track, not into the pending copies, so it stays valid when
    // those are cleared.
    const Trackpoint_t* start = nullptr;
    double covered = 0;
    const auto flush = [&](double segment, const Trackpoint_t* end) {
        for (auto& point : pending) {
            if (NeedsDistance(point) && start != nullptr) {
                // Two positions at one time have no span to share out, and a point whose clock lies outside its
                // segment takes the nearer end: either way the distances never run backwards.
                const double span = end ? (end->time - start->time).GetSeconds() : 0;
                // Without an end the part is 0, so the point gets just the distance covered so
                // far. The test for a positive span also prevents a division by zero.
                const double part =
                    end && span > 0 ? std::clamp((point.time - start->time).GetSeconds() / span, 0.0, 1.0) : 0.0;
                point.distance = static_cast<float>(covered + part * segment);
            }
            out.push_back(point);
        }
        pending.clear();
    };
    for (const auto& point : course.track) {
        // Such a point cannot end a segment. It may go straight out only when nothing waits before
        // it, or the order would change; one that still needs a distance has to wait in any case.
        if (!NeedsDistance(point) || !point.position) {
            if (pending.empty() && !NeedsDistance(point))
                out.push_back(point);
            else
                pending.push_back(point);
            continue;
        }
        if (start == nullptr) {
            // Points before the first position have nothing to measure from: they go as they are.
            flush(0, nullptr);
            start = &point;
            pending.push_back(point);
            continue;
        }
        const double segment = geo::Distance(*start->position, *point.position);
        flush(segment, &point);
        // Added only after the flush: the points just written measure from the start of the
        // segment, while those from this position on measure from its end.
        covered += segment;
        start = &point;
        pending.push_back(point);
    }
    flush(0, nullptr);
    return out;
}

void Channel_t::SendCourses(const Courses_t& courses, Progress_t* progress)
{
    auto& log = win::DebugServer_t::Instance();
    // Everything is counted and prepared first, so that each count announced is what is really sent.
    std::size_t laps = 0;
    std::size_t points = 0;
    std::vector<std::vector<Trackpoint_t>> tracks;
    // Starts with one item for each course, for the track header that is sent even when the track
    // is empty.
    std::size_t trackItems = courses.size();
    for (const auto& [index, course] : courses) {
        laps += course.laps.size();
        points += course.points.size();
        // Kept in the order of the map, so that the sending loop can walk both side by side. The
        // prepared size is what counts here.
        tracks.push_back(PrepareCourseTrack(course));
        trackItems += tracks.back().size();
    }
    const auto& protocols = GetProtocols();
    // Blocks are preferred; single points are considered only when the unit does not declare the
    // whole set of protocols for blocks.
    const bool blocks = protocols.SupportsProtocol({'A', 1018}, {Types_t{1006}}) &&
                        protocols.SupportsProtocol({'A', 1007}, {Types_t{1007}}) &&
                        protocols.SupportsProtocol({'A', 302}, {Types_t{311}, Types_t{1018}}) &&
                        protocols.SupportsProtocol({'A', 1008}, {Types_t{1012}});
    const bool singles = !blocks && protocols.SupportsProtocol({'A', 1006}, {Types_t{1006}}) &&
                         protocols.SupportsProtocol({'A', 1007}, {Types_t{1007}}) &&
                         protocols.SupportsProtocol({'A', 302}, {Types_t{311}, Types_t{304}}) &&
                         protocols.SupportsProtocol({'A', 1008}, {Types_t{1012}});
    // With neither form the points are not sent, only the headers, so the announced count must
    // leave the points out.
    if (!blocks && !singles)
        trackItems = courses.size();
    // StartSend makes the same test, but only as each transfer begins, when earlier ones would
    // already have reached the unit.
    for (const std::size_t count : {courses.size(), laps, points, trackItems}) {
        if (count > MaxTransferCount)
            throw glo::OutOfRange_t{L"A unit takes no more than 65535 items in one transfer."};
    }
    std::uint32_t perBlock = 0;
    if (blocks) {
        const std::uint32_t limit = link_.GetMaxDataSize();
        // A limit of 256 bytes, for example, gives (256 - 4) / 24 = 10 points a block. The
        // comparison comes first because the unsigned subtraction would wrap for a limit below 4.
        perBlock = limit > BlockCountField ? (limit - BlockCountField) / BlockStride : 0;
        if (perBlock == 0)
            throw glo::CommunicationsError_t{L"The unit takes packets too small for a track point."};
    }

    StartSend(courses.size(), Phase_t::SendingCourses, progress);
    for (const auto& [index, course] : courses) {
        Advance(progress, 1);
        link_.SendPacket(course.header);
    }
    SendTransferComplete(commands::TransferCourses);

    StartSend(laps, Phase_t::SendingCourseLaps, progress);
    for (const auto& [index, course] : courses) {
        for (const auto& [lapIndex, values] : course.laps) {
            Advance(progress, 1);
            // A lap goes with its course index and its own index, the two keys under which
            // ReceiveCourses files it again.
            link_.SendPacket(D1007CourseLap_t{values, index, lapIndex});
        }
    }
    SendTransferComplete(commands::TransferCourseLaps);

    if (log.IsEnabled())
        log << "\nChannel_t: sending courses tracks " << trackItems;
    StartSend(trackItems, Phase_t::SendingCourseTracks, progress);
    std::size_t number = 0;
    for (const auto& [index, course] : courses) {
        const auto& track = tracks[number++];
        if (log.IsEnabled())
            log << "\nStart Sending a Track for Course: " << course.header.GetName();
        link_.SendPacket(TrackHeader_t{static_cast<std::uint16_t>(course.header.GetTrackIndex()), CourseTrackHeaderId});
        // The count announced holds each course's header beside its points, so the header moves the progress on in
        // either form of sending, and the progress ends full.
        Advance(progress, 1);
        if (log.IsEnabled())
            log << "\nChannel_t: Have this many Course Trackpoints to Send " << track.size();
        if (blocks) {
            if (log.IsEnabled())
                log << "\nChannel_t: Sending the track in D1018 blocks";
            // Moves on by what each block took. With 10 points a block, a track of 25 goes out as
            // 10, 10 and 5; an empty track sends no block.
            for (std::size_t first = 0; first < track.size();) {
                const std::size_t count = std::min<std::size_t>(perBlock, track.size() - first);
                const std::vector<Trackpoint_t> part(track.begin() + static_cast<std::ptrdiff_t>(first),
                                                     track.begin() + static_cast<std::ptrdiff_t>(first + count));
                if (log.IsEnabled())
                    log << "\nChannel_t: Built D1018 Packet: Num Trackpoints " << count << " Max Packet Size "
                        << link_.GetMaxDataSize() << " Next Index " << first;
                link_.SendPacket(D1018Trackpoints_t{SentTrackpointsId, part});
                first += count;
                if (log.IsEnabled())
                    log << "\nChannel_t: Send D1018 Packet: Next Index " << first;
                Advance(progress, static_cast<std::uint32_t>(count));
            }
        } else if (singles) {
            for (const auto& point : track) {
                link_.SendPacket(D304Trackpoint_t{point, CourseTrackpointId});
                Advance(progress, 1);
            }
        }
        if (log.IsEnabled())
            log << "\nDone Sending a Track for Course: " << course.header.GetName();
    }
    if (log.IsEnabled())
        log << "\nStart Sending XferCmplt for CourseTrack Transfer";
    SendTransferComplete(commands::TransferCourseTracks);
    if (log.IsEnabled())
        log << "\nDone Sending XferCmplt for CourseTrack Transfer";

    if (log.IsEnabled())
        log << "\nStart Sending Course Points: " << points;
    StartSend(points, Phase_t::SendingCoursePoints, progress);
    for (const auto& [index, course] : courses) {
        for (const auto& [time, point] : course.points) {
            Advance(progress, 1);
            if (log.IsEnabled())
                log << "\nStart Sending Course Point Packet";
            link_.SendPacket(point);
            if (log.IsEnabled())
                log << "\nDone Sending Course Point Packet";
        }
    }
    if (log.IsEnabled())
        log << "\nStart Sending XferCmplt for CoursePoint Transfer";
    SendTransferComplete(commands::TransferCoursePoints);
    if (log.IsEnabled())
        log << "\nDone Sending XferCmplt for CoursePoint Transfer";
}

// Adds to what the map already holds. Items are filed as they arrive, so a failure leaves the
// earlier ones in place.
void Channel_t::ReceiveCourses(Courses_t& courses, Progress_t* progress)
{
    const auto headers = StartReceive(commands::TransferCourses, Phase_t::ReceivingCourses, progress);
    for (std::uint16_t index = 0; index < headers; ++index) {
        Advance(progress, 1);
        CoursePacket_t header;
        link_.GetPacket(header);
        // A course already present under this index gets the new header and keeps its other
        // contents until later items replace them.
        courses[header.GetCourseIndex()].header = header;
    }
    EndReceive(commands::TransferCourses);
    // With no course to attach anything to, the other three commands are not sent.
    if (courses.empty())
        return;

    const auto laps = StartReceive(commands::TransferCourseLaps, Phase_t::ReceivingCourseLaps, progress);
    for (std::uint16_t index = 0; index < laps; ++index) {
        Advance(progress, 1);
        D1007CourseLap_t lap;
        link_.GetPacket(lap);
        // A lap for an unknown course is passed over, whereas a course point for one raises an
        // error further down.
        if (const auto course = courses.find(lap.GetCourseIndex()); course != courses.end())
            course->second.laps[lap.GetLapIndex()] = lap.GetValues();
    }
    EndReceive(commands::TransferCourseLaps);

    const auto items = StartReceive(commands::TransferCourseTracks, Phase_t::ReceivingCourseTracks, progress);
    std::int32_t current = 0;
    std::vector<Trackpoint_t> gathered;
    // A block can carry the count past the announced number: that ends the track too. Frames of other kinds are
    // passed over, but a unit that sends nothing else gives up the wait in time, as each of them restarts the link's.
    win::StopWatch_t sinceItem;
    for (std::uint64_t counted = 0; counted < items;) {
        if (link_.defaultTimeout != iol::NoTimeout && sinceItem.GetElapsed() > link_.defaultTimeout)
            throw glo::Timeout_t{};
        Advance(progress, 1);
        const iol::Frame_t frame = link_.ReceiveFrame(link_.defaultTimeout);
        if (frame.GetId() == CourseTrackHeaderId) {
            // The gathered points belong to the previous header, so they are handed over before
            // the current index changes.
            if (!gathered.empty())
                GiveTrack(courses, current, gathered);
            TrackHeader_t header{0, CourseTrackHeaderId};
            header.Decode(frame);
            current = header.GetIndex();
            ++counted;
            sinceItem.Start();
        } else if (frame.GetId() == CourseTrackpointId) {
            D304Trackpoint_t point{CourseTrackpointId};
            point.Decode(frame);
            gathered.push_back(point.GetPoint());
            ++counted;
            sinceItem.Start();
        } else if (frame.GetId() == ReceivedTrackpointsId) {
            D1018Trackpoints_t block;
            block.Decode(frame);
            gathered.insert(gathered.end(), block.GetPoints().begin(), block.GetPoints().end());
            // Counts points, not packets, since the announced number is in headers and points.
            counted += block.GetPoints().size();
            Advance(progress, static_cast<std::uint32_t>(block.GetPoints().size()));
            sinceItem.Start();
        }
    }
    EndReceive(commands::TransferCourseTracks);
    // No header follows the last track, so it is handed over once the transfer has ended.
    if (!gathered.empty() && !GiveTrack(courses, current, gathered))
        throw glo::CommunicationsError_t{L"Course track " + std::to_wstring(current) +
                                         L": no course that the unit sent names this track"};

    const auto points = StartReceive(commands::TransferCoursePoints, Phase_t::ReceivingCoursePoints, progress);
    for (std::uint16_t index = 0; index < points; ++index) {
        Advance(progress, 1);
        CoursePoint_t point;
        link_.GetPacket(point);
        const auto course = courses.find(point.GetCourseIndex());
        if (course == courses.end())
            throw glo::CommunicationsError_t{L"Course point " + std::to_wstring(index) + L": course " +
                                             std::to_wstring(point.GetCourseIndex()) + L" was not sent"};
        // Points are keyed by time: a second point of a course at the same time replaces the
        // first.
        course->second.points.insert_or_assign(point.GetTime(), point);
    }
    EndReceive(commands::TransferCoursePoints);

    // Comes last because the lookups for tracks and points need every course that was named, with
    // laps or without. It also removes courses without laps that were in the map before the call.
    std::erase_if(courses, [](const auto& entry) { return entry.second.laps.empty(); });
}

} // namespace ftx
