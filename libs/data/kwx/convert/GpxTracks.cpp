/*
 * Turns the tracks of a GPX 1.1 file into activities while the file is being parsed, without
 * holding the document in memory. Each element gets a role from its own name and the role of its
 * parent, and the text of the few that matter is gathered until their end tags. Points collect
 * into a segment, a segment becomes a lap, and a track with a usable time becomes an activity.
 * Unfit values are mostly left out, but some malformed ones refuse the whole file. The byte count
 * of the wrapped stream feeds the progress.
 */
#include "kwx/convert/GpxTracks.h"

#include "glo/Encoding.h"
#include "glo/Optional.h"
#include "ko2/KorrimoDatabase.h"
#include "thr/CancelRequested.h"
#include "thr/Progress.h"
#include "xml/Converters.h"
#include "xml/Exception.h"
#include "xml/IStream.h"
#include "xml/Lexical.h"
#include "xml/Streaming.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <istream>
#include <limits>
#include <memory>
#include <streambuf>
#include <string>
#include <utility>
#include <vector>

// The rules are those that the older conversion of GPX by stylesheet had, to the letter, so that every file gives
// what it gave: a value is kept when XPath found it fit, and is then read as a reader of KWX v2 reads its text.
namespace kwx {
namespace {

constexpr std::u16string_view GpxNamespace = u"http://www.topografix.com/GPX/1/1";
/// The namespace of the track-point extension is known by its path, on whatever host.
constexpr std::u16string_view ExtensionPath = u"/xmlschemas/TrackPointExtension/v1";
/// What may make up the text of a coordinate or an elevation; some phones write exponents.
constexpr std::u16string_view NumberCharacters = u"0123456789+-.eE ";
/// A time outside these years stands for "no time".
constexpr double FirstYear = 1970;
constexpr double LastYear = 2037;
// The two limits work differently: a cadence above its limit is lowered to it, while a heart rate
// above its limit is left out.
constexpr int MaxCadence = 254;
constexpr int MaxHeartRate = 255;
/// How many points go by between two looks at the cancel and the progress.
constexpr std::uint32_t PointsPerLook = 1024;
// Progress is counted in these units so that the size of a file fits 32 bits.
constexpr std::uint64_t BytesPerUnit = 1024;

bool IsXmlSpace(char16_t c)
{
    return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n';
}

/// XPath's normalize-space, which is also how a validating reader collapses the text of a number or a time.
std::u16string Collapse(std::u16string_view text)
{
    std::u16string result;
    // A blank is held back until a further character follows it, and is dropped while the result
    // is empty. So blanks at either end vanish, and " 12 \n 5 " gives "12 5".
    bool space = false;
    for (const char16_t c : text) {
        if (IsXmlSpace(c)) {
            space = !result.empty();
            continue;
        }
        if (space)
            result += u' ';
        result += c;
        space = false;
    }
    return result;
}

/// XPath's number() of a text: blanks, an optional minus, digits with an optional point; NaN for anything else.
double XPathNumber(std::u16string_view text)
{
    constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
    while (!text.empty() && IsXmlSpace(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && IsXmlSpace(text.back()))
        text.remove_suffix(1);
    // Holds nothing but a minus, digits and one point, so from_chars sees no exponent. "-12.50",
    // "5." and ".5" are numbers here; "+5", "1e3", "-" and an empty text are NaN.
    std::string narrow;
    std::size_t digits = 0;
    bool point = false;
    for (std::size_t index = 0; index < text.size(); ++index) {
        const char16_t c = text[index];
        if (c == u'-' && index == 0)
            narrow += '-';
        else if (c == u'.' && !point)
            point = true, narrow += '.';
        else if (c >= u'0' && c <= u'9')
            ++digits, narrow += static_cast<char>(c);
        else
            return NaN;
    }
    if (digits == 0)
        return NaN;
    double value = 0;
    std::from_chars(narrow.data(), narrow.data() + narrow.size(), value);
    return value;
}

/// XPath's round().
double XPathRound(double value)
{
    // Halves go up, not away from zero: 2.5 gives 3 and -2.5 gives -2. NaN passes through for the
    // caller's comparisons to reject.
    return std::isfinite(value) ? std::floor(value + 0.5) : value;
}

/// Whether a time stands for one: its year, the text before the first "-", lies in the years taken.
bool IsTimely(std::u16string_view time)
{
    const auto dash = time.find(u'-');
    if (dash == std::u16string_view::npos)
        return false;
    // "2014-05-01T10:00:00Z" gives 2014. A text that starts with a dash leaves an empty year,
    // whose NaN fails both comparisons. The rest of the time is not looked at here, but in
    // ReadTime.
    const double year = XPathNumber(time.substr(0, dash));
    return year >= FirstYear && year <= LastYear;
}

// Looks at the characters alone, which decides between two outcomes: "n/a" fails here and the
// value is left out, whereas "1-2" passes here and is left to ReadDouble, which refuses the file
// if it is no double.
bool LooksLikeNumber(std::u16string_view text)
{
    const std::u16string collapsed = Collapse(text);
    return !collapsed.empty() && collapsed.find_first_not_of(NumberCharacters) == std::u16string::npos;
}

/// Counts the bytes that the parser has taken. A failed read leaves the stream bad, as the parser expects.
class CountingBuffer_t : public std::streambuf {
public:
    explicit CountingBuffer_t(std::unique_ptr<std::istream> inner) : inner_(std::move(inner)) {}

    std::uint64_t GetCount() const { return count_; }

protected:
    int_type underflow() override
    {
        if (gptr() < egptr())
            return traits_type::to_int_type(*gptr());
        // A short last read sets the end and fail bits of the inner stream but not the bad bit, so
        // its bytes are still used. The call after it reads nothing and reports the end.
        const std::streamsize read = inner_->read(buffer_, sizeof buffer_).gcount();
        // Thrown because returning the end-of-file value would pass a broken read off as a
        // complete file. The reading functions of std::istream catch this and set the bad bit.
        if (inner_->bad())
            throw std::ios_base::failure{"unable to read data"};
        // Counts what has been fetched into the buffer, which can be up to 64 KiB ahead of what
        // the parser has used.
        count_ += static_cast<std::uint64_t>(read);
        setg(buffer_, buffer_, buffer_ + read);
        return read > 0 ? traits_type::to_int_type(*gptr()) : traits_type::eof();
    }

private:
    std::unique_ptr<std::istream> inner_;
    char buffer_[64 * 1024];
    std::uint64_t count_ = 0;
};

class CountingStream_t : public std::istream {
public:
    explicit CountingStream_t(std::unique_ptr<std::istream> inner) : std::istream(nullptr), buffer_(std::move(inner))
    {
        // The base is built before the member buffer_, so the buffer can be attached only here.
        // This also clears the bad bit that starting with a null buffer sets.
        rdbuf(&buffer_);
    }

    std::uint64_t GetCount() const { return buffer_.GetCount(); }

private:
    CountingBuffer_t buffer_;
};

/// The file, counted as it is read, with its size. The count is that of the stream opened last, while it lives.
class CountedFile_t : public xml::IStream_t {
public:
    explicit CountedFile_t(const xml::IStream_t& file) : IStream_t(file.GetName(), {}), file_(file)
    {
        // A separate stream finds the size, so that the parser's own starts at the beginning. If
        // opening or seeking fails, the size stays 0, which affects the progress alone.
        const auto bytes = file.Open();
        if (*bytes && bytes->seekg(0, std::ios_base::end))
            size_ = static_cast<std::uint64_t>(std::max<std::streamoff>(bytes->tellg(), 0));
    }

    std::unique_ptr<std::istream> Open() const override
    {
        auto bytes = file_.Open();
        // A stream that did not open is handed on unwrapped, so that the caller sees its failed
        // state.
        if (!*bytes)
            return bytes;
        auto counted = std::make_unique<CountingStream_t>(std::move(bytes));
        // The caller owns the stream; this pointer merely observes it. GetCount must therefore not
        // be called once that stream is gone.
        counted_ = counted.get();
        return counted;
    }

    std::uint64_t GetSize() const { return size_; }
    std::uint64_t GetCount() const { return counted_ ? counted_->GetCount() : 0; }

private:
    const xml::IStream_t& file_;
    std::uint64_t size_ = 0;
    mutable const CountingStream_t* counted_ = nullptr;
};

/// What a track point says, as text, until its end tag.
struct PointText_t {
    glo::Optional_t<std::u16string> latitude;
    glo::Optional_t<std::u16string> longitude;
    glo::Optional_t<std::u16string> time;      ///< The first.
    glo::Optional_t<std::u16string> elevation; ///< The first.
    glo::Optional_t<std::u16string> heartRate; ///< The first among the sensors.
    glo::Optional_t<std::u16string> cadence;
};

/// Where an element stands, which says what its content is to us.
enum class Role_t {
    Other,
    Root,
    Track,
    Description,
    Segment,
    Point,
    Time,
    Elevation,
    Extensions,
    Sensors,
    HeartRate,
    Cadence,
};

// The roles whose text StartElement has gathered. A role added here also needs a case in
// EndElement that takes the text.
bool IsCaptured(Role_t role)
{
    return role == Role_t::Description || role == Role_t::Time || role == Role_t::Elevation ||
           role == Role_t::HeartRate || role == Role_t::Cadence;
}

class TrackReader_t : public xml::ContentHandlerIntf_t {
public:
    TrackReader_t(const CountedFile_t& file, const Watch_t& watch) : file_(file), watch_(watch)
    {
        // Made at once, so that a file without usable tracks gives an empty list and EndTrack can
        // append without a test.
        root_->activities.Emplace();
        if (watch_.progress)
            watch_.progress->SetTotal(ToUnits(file_.GetSize()));
    }

    xml::WildcardPtr_t TakeRoot() const { return root_; }

    void StartElement(std::u16string_view namespaceUri, std::u16string_view localName,
                      std::span<const xml::StreamedAttribute_t> attributes) override
    {
        // The role must be found before it is pushed, as RoleOf takes the top of the stack for the
        // parent.
        const Role_t role = RoleOf(namespaceUri, localName);
        if (role == Role_t::Point)
            StartPoint(attributes);
        else if (role == Role_t::Track)
            track_ = {};
        roles_.push_back(role);
        if (IsCaptured(role)) {
            text_.clear();
            // The level is the depth of the captured element itself. For gpx, trk, trkseg, trkpt,
            // time it is 5. An element inside it gets the role Other and leaves the level alone,
            // so its text is gathered as well.
            captureLevel_ = roles_.size();
        }
    }

    void EndElement() override
    {
        // Compared before the pop, while the size still counts the element that ends. The end of a
        // deeper element does not stop the gathering.
        if (roles_.size() == captureLevel_)
            captureLevel_ = 0;
        const Role_t role = roles_.back();
        roles_.pop_back();
        switch (role) {
        case Role_t::Description:
            track_.description = std::move(text_);
            break;
        case Role_t::Time:
            EndTime();
            break;
        case Role_t::Elevation:
            point_.elevation = std::move(text_);
            break;
        case Role_t::HeartRate:
            point_.heartRate = std::move(text_);
            break;
        case Role_t::Cadence:
            point_.cadence = std::move(text_);
            break;
        case Role_t::Point:
            EndPoint();
            break;
        case Role_t::Segment:
            EndSegment();
            break;
        case Role_t::Track:
            EndTrack();
            break;
        default:
            break;
        }
    }

    void Characters(std::u16string_view text) override
    {
        if (captureLevel_ != 0)
            text_ += text;
    }

private:
    struct Track_t {
        glo::Optional_t<std::u16string> firstTime; ///< Of any point, timely.
        glo::Optional_t<std::u16string> description;
        xml::Vector_t<ko2::ActivityLap_t> laps;
    };

    static std::uint32_t ToUnits(std::uint64_t bytes)
    {
        // The added 1 keeps a total from being 0: 2500 bytes give 2 + 1 = 3 units. Size and count
        // both go through here, so they stay comparable.
        return static_cast<std::uint32_t>(std::min<std::uint64_t>(bytes / BytesPerUnit + 1, UINT32_MAX));
    }

    [[noreturn]] void Refuse(std::wstring_view why) const
    {
        throw xml::ParseException_t{L"Error: '" + file_.GetName() + L"' cannot be converted: " + std::wstring{why}};
    }

    Role_t RoleOf(std::u16string_view namespaceUri, std::u16string_view name)
    {
        const bool gpx = namespaceUri == GpxNamespace;
        if (roles_.empty()) {
            if (!gpx || name != u"gpx")
                Refuse(L"its root is not that of GPX 1.1");
            return Role_t::Root;
        }
        // What lies under Other is Other too, so whole branches are passed over. A time in the
        // metadata of the file, for instance, is not taken for that of a point.
        switch (roles_.back()) {
        case Role_t::Root:
            return gpx && name == u"trk" ? Role_t::Track : Role_t::Other;
        case Role_t::Track:
            if (gpx && name == u"trkseg")
                return Role_t::Segment;
            return gpx && name == u"desc" && !track_.description ? Role_t::Description : Role_t::Other;
        case Role_t::Segment:
            return gpx && name == u"trkpt" ? Role_t::Point : Role_t::Other;
        case Role_t::Point:
            // Unlike the elevation, a second time in a point is still read, because EndTime may
            // need it for the start of the track.
            if (gpx && name == u"time")
                return Role_t::Time;
            if (gpx && name == u"ele" && !point_.elevation)
                return Role_t::Elevation;
            return gpx && name == u"extensions" ? Role_t::Extensions : Role_t::Other;
        case Role_t::Extensions:
            return name == u"TrackPointExtension" && namespaceUri.find(ExtensionPath) != std::u16string_view::npos
                       ? Role_t::Sensors
                       : Role_t::Other;
        case Role_t::Sensors:
            // The namespace of these two is not tested; that of the extension around them was.
            if (name == u"hr" && !point_.heartRate)
                return Role_t::HeartRate;
            return name == u"cad" && !point_.cadence ? Role_t::Cadence : Role_t::Other;
        default:
            return Role_t::Other;
        }
    }

    void StartPoint(std::span<const xml::StreamedAttribute_t> attributes)
    {
        // Clears what the previous point left, which would otherwise pass for the values of this
        // one and block its own.
        point_ = {};
        for (const xml::StreamedAttribute_t& attribute : attributes) {
            // An attribute without a prefix has no namespace, and lat and lon are taken in that
            // form alone.
            if (!attribute.namespaceUri.empty())
                continue;
            if (attribute.localName == u"lat")
                point_.latitude = std::u16string{attribute.value};
            else if (attribute.localName == u"lon")
                point_.longitude = std::u16string{attribute.value};
        }
    }

    void EndTime()
    {
        // The track takes its first timely time even from a point that is itself dropped. With an
        // untimely time followed by a timely one, the point keeps the former and the track the
        // latter. The copy must come before the move below.
        if (IsTimely(text_) && !track_.firstTime)
            track_.firstTime = text_;
        if (!point_.time)
            point_.time = std::move(text_);
    }

    void EndPoint()
    {
        // Counts dropped points too, so a long file without times can still be cancelled.
        if (++points_ % PointsPerLook == 0)
            Look();
        // A point is placed by its time, so one without a timely first time is left out with all
        // its values.
        if (!point_.time || !IsTimely(*point_.time))
            return;

        ko2::Trackpoint_t point;
        point.time = ReadTime(*point_.time);
        if (point_.latitude && point_.longitude && LooksLikeNumber(*point_.latitude) &&
            LooksLikeNumber(*point_.longitude))
            point.position = ReadPosition(*point_.latitude, *point_.longitude);
        if (point_.elevation && LooksLikeNumber(*point_.elevation))
            point.altitudeMeters = ReadDouble(*point_.elevation);

        // A missing value becomes NaN and, like an unreadable one, fails the range test. Rounding
        // comes first: 0.4 becomes 0 and is left out, 72.5 becomes 73, and 255.4 becomes 255 and
        // is kept.
        const double heartRate = point_.heartRate ? XPathRound(XPathNumber(*point_.heartRate)) : NAN;
        if (heartRate >= 1 && heartRate <= MaxHeartRate) {
            ko2::HeartRateInBeatsPerMinute_t value;
            value.value = ko2::positiveByte{static_cast<std::uint8_t>(heartRate)};
            value.namesType = false;
            point.heartRateBpm = value;
        }
        const double cadence = point_.cadence ? XPathRound(XPathNumber(*point_.cadence)) : NAN;
        // 300 is kept as 254, and 0 is a value here, unlike for the heart rate. -0.4 rounds to 0
        // and is kept; -1 and NaN match neither branch.
        if (cadence > MaxCadence)
            point.cadence = ko2::CadenceValue_t{MaxCadence};
        else if (cadence >= 0)
            point.cadence = ko2::CadenceValue_t{static_cast<std::uint8_t>(cadence)};
        segment_.push_back(std::move(point));
    }

    void EndSegment()
    {
        // A segment whose points were all dropped makes no lap, so a lap has a first point to take
        // its start from. That is the first in the file, not necessarily the earliest.
        if (segment_.empty())
            return;
        ko2::ActivityLap_t& lap = track_.laps.emplace_back();
        lap.startTime = segment_.front().time;
        lap.intensity = ko2::Intensity_t{L"Active"};
        lap.triggerMethod = ko2::TriggerMethod_t{L"Manual"};
        lap.tracks.emplace_back().trackpoints = std::move(segment_);
        // Gives the next segment an empty list, as a moved-from one need not be empty.
        segment_ = {};
    }

    void EndTrack()
    {
        // A track without a timely time, such as a planned route, is dropped without a word.
        if (!track_.firstTime)
            return;
        // Also keeps the promise that an activity has a first lap, on which MakeKeysDistinct
        // relies when it sets the start.
        if (track_.laps.empty())
            Refuse(L"a track has times but no point with one");
        ko2::Activity_t& activity = root_->activities->activities.emplace_back();
        // Can differ from the start of the first lap when that time came from a dropped point.
        // MakeKeysDistinct later brings the two together.
        activity.id = ReadTime(*track_.firstTime);
        activity.sport = ko2::Sport_t{L"Other"};
        activity.laps = std::move(track_.laps);
        if (track_.description)
            activity.notes = glo::FromUtf16(*track_.description);
        track_ = {};
    }

    glo::Time_t ReadTime(std::u16string_view text) const
    {
        const std::u16string collapsed = Collapse(text);
        // IsTimely has vouched for the year alone, so a text such as "2014-99-99" gets this far
        // and refuses the file.
        if (!xml::IsDateTimeText(collapsed))
            Refuse(L"a time is invalid");
        return xml::dateTimeConverter_t::FromString(glo::FromUtf16(collapsed));
    }

    double ReadDouble(std::u16string_view text) const
    {
        const std::u16string collapsed = Collapse(text);
        if (!xml::IsDoubleText(collapsed))
            Refuse(L"a number is invalid");
        return xml::decimalConverter_t::FromString(glo::FromUtf16(collapsed));
    }

    glo::Optional_t<ko2::Position_t> ReadPosition(std::u16string_view latitudeText, std::u16string_view longitudeText)
    {
        const double latitude = XPathNumber(latitudeText);
        const double longitude = XPathNumber(longitudeText);
        // NaN, such as a number with an exponent, passes here and is read as KWX reads it.
        if (latitude > 90 || latitude < -90 || longitude > 180 || longitude < -180)
            return {};
        ko2::Position_t position;
        const double readLatitude = ReadDouble(latitudeText);
        if (!ko2::DegreesLatitude_t::Allows(readLatitude))
            Refuse(L"a latitude is out of range");
        position.latitudeDegrees = ko2::DegreesLatitude_t{readLatitude};
        // The meridian of 180 degrees is that of -180, which KWX takes; so is a longitude that seven decimals
        // write as 180.
        double readLongitude = longitude == 180 ? -180 : ReadDouble(longitudeText);
        // Also catches 180 written with an exponent, such as "1.8e2", which the comparison above
        // misses because it is NaN there.
        if (ko2::DegreesLongitude_t::AsWritten(readLongitude) == 180)
            readLongitude = -180;
        if (!ko2::DegreesLongitude_t::Allows(readLongitude))
            Refuse(L"a longitude is out of range");
        position.longitudeDegrees = ko2::DegreesLongitude_t{readLongitude};
        return position;
    }

    void Look() const
    {
        // Leaves by an exception through the parser, so the half-built root is not returned.
        if (watch_.cancel)
            thr::ThrowIfCancelled(*watch_.cancel);
        if (watch_.progress)
            watch_.progress->SetCurrent(ToUnits(file_.GetCount()));
    }

    const CountedFile_t& file_;
    Watch_t watch_;
    glo::SmartPtr_t<ko2::KorrimoDatabase_t> root_{new ko2::KorrimoDatabase_t};
    // The roles of the open elements, the root first. Its size is the current depth.
    std::vector<Role_t> roles_;
    /// The depth of the element whose text is gathered into `text_`, or 0. Such an element holds no other.
    std::size_t captureLevel_ = 0;
    std::u16string text_;
    Track_t track_;
    // The kept points of the open segment. EndSegment empties it, so nothing carries over into the
    // next.
    xml::Vector_t<ko2::Trackpoint_t> segment_;
    PointText_t point_;
    std::uint64_t points_ = 0;
};

} // namespace

xml::WildcardPtr_t ReadGpxTracks(const xml::IStream_t& file, const Watch_t& watch)
{
    // Declared before the reader, which keeps a reference to it.
    const CountedFile_t counted{file};
    TrackReader_t reader{counted, watch};
    xml::ReadStreaming(counted, reader);
    // Starts may still repeat, between activities as between laps, and the caller has to separate
    // them.
    return reader.TakeRoot();
}

} // namespace kwx
