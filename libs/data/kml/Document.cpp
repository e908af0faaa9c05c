#include "kml/Document.h"

#include "glo/Encoding.h"
#include "glo/win/Path.h"
#include "xml/Escape.h"

#include <array>
#include <charconv>
#include <filesystem>

namespace kml {
namespace {

/// The files have always ended their lines so; the streams are binary, so that the platform adds nothing.
constexpr const char* LineEnd = "\r\n";
constexpr const char* Namespace = "http://earth.google.com/kml/2.1";
constexpr const char* PointIconPath = "/mapfiles/kml/shapes/placemark_circle.png";
constexpr const char* DefaultColour = "<color>B20000FF</color>";
constexpr int CoordinateDecimals = 10;
constexpr int ViewDigits = 10;
/// Metres per semicircle along the equator.
constexpr double MetresPerSemicircle = 40075016.68557844 / 4294967296.0;
/// The tangent of 30 degrees: the larger side of the box fills a field of view of 60 degrees.
constexpr double HalfViewTangent = 0.577;
constexpr double SemicirclesPerDegree = 11930464.711111112;

std::string Utf8(const std::wstring& text)
{
    return glo::ToNarrow(text, glo::Utf8CodePage);
}

std::string Fixed(double value)
{
    std::array<char, 64> digits;
    const auto result = std::to_chars(digits.data(), digits.data() + digits.size(), value, std::chars_format::fixed,
                                      CoordinateDecimals);
    return {digits.data(), result.ptr};
}

std::string General(double value)
{
    std::array<char, 64> digits;
    const auto result =
        std::to_chars(digits.data(), digits.data() + digits.size(), value, std::chars_format::general, ViewDigits);
    return {digits.data(), result.ptr};
}

double Degrees(std::int32_t semicircles)
{
    return semicircles / SemicirclesPerDegree;
}

std::ofstream Open(const std::wstring& path, std::ios::openmode mode)
{
    std::ofstream stream{win::ToFilesystemPath(path), mode | std::ios::binary};
    if (!stream)
        throw FileOpenError_t{L"Cannot open " + path + L" for writing"};
    return stream;
}

} // namespace

std::string MakeCData(const std::wstring& text)
{
    // A "]]>" of the text would end the section: it is split over two.
    std::string data = Utf8(text);
    std::string section = "<![CDATA[";
    for (std::size_t start = 0;;) {
        const std::size_t end = data.find("]]>", start);
        if (end == std::string::npos) {
            section += data.substr(start);
            break;
        }
        section += data.substr(start, end - start) + "]]]]><![CDATA[>";
        start = end + 3;
    }
    return section + "]]>";
}

Document_t::Document_t(const geo::Box_t& box, const std::wstring& path, const std::wstring& iconHost)
    : body_(Open(bodyFile_.GetPath(), std::ios::out | std::ios::trunc)),
      output_(Open(path, std::ios::out | std::ios::trunc)),
      box_(box),
      iconHost_(xml::EscapeText(iconHost))
{
    // The icon host is a setting, escaped for the same reason as the icons of the placemarks.
    output_ << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>" << LineEnd;
    output_ << "<kml xmlns=\"" << Namespace << "\">" << LineEnd;
}

Document_t::~Document_t()
{
    // A writer left by an exception before its Close still ends the file, so that what was written stays readable.
    if (!closed_)
        Close();
}

void Document_t::WriteFolder(const Folder_t& folder, bool isRoot)
{
    const bool isEmpty = folder.IsEmpty();
    if (isRoot)
        output_ << "<Document><name>" << xml::EscapeText(folder.GetName()) << "</name>" << LineEnd
                << "<Style id=\"point\"><IconStyle><scale>0.9</scale><Icon><href>" << iconHost_ << PointIconPath
                << "</href></Icon></IconStyle></Style>" << LineEnd;
    else if (!isEmpty)
        body_ << "<Folder><name>" << xml::EscapeText(folder.GetName()) << "</name>";
    WritePlacemarks(folder);
    WritePaths(folder);
    for (const auto& subfolder : folder.GetSubfolders())
        WriteFolder(*subfolder, false);
    if (!isRoot && !isEmpty)
        body_ << "</Folder>" << LineEnd;
}

void Document_t::WritePlacemarks(const Folder_t& folder)
{
    std::wstring previousTime;
    for (const Placemark_t& placemark : folder.GetPlacemarks()) {
        body_ << "<Placemark>";
        if (!placemark.name.empty())
            body_ << "<name>" << MakeCData(placemark.name) << "</name>";
        if (!placemark.time.empty()) {
            const std::wstring& begin = previousTime.empty() ? placemark.time : previousTime;
            body_ << "<TimeSpan><begin>" << Utf8(begin) << "</begin><end>" << Utf8(placemark.time)
                  << "</end></TimeSpan>";
            previousTime = placemark.time;
        }
        if (!placemark.description.empty())
            body_ << "<description>" << MakeCData(placemark.description) << "</description>";
        else
            body_ << "<description>Latitude: " << Fixed(Degrees(placemark.latitude))
                  << " Longitude : " << Fixed(Degrees(placemark.longitude)) << "</description>";
        // An address may hold "&", which would leave the file unreadable unescaped; a reader gets the same address.
        if (placemark.icon.empty())
            body_ << "<styleUrl>#point</styleUrl>";
        else
            body_ << "<Style><IconStyle><scale>0.9</scale><Icon><href>" << xml::EscapeText(placemark.icon)
                  << "</href></Icon></IconStyle></Style>";
        body_ << "<Point><coordinates>" << Fixed(Degrees(placemark.longitude)) << ", "
              << Fixed(Degrees(placemark.latitude)) << ", "
              << (placemark.altitude ? Fixed(*placemark.altitude) : std::string{"0"}) << "</coordinates></Point>";
        body_ << "</Placemark>" << LineEnd;
    }
}

void Document_t::WritePathStyle(const Path_t& path)
{
    output_ << "<Style id='path" << pathCounter_ << "Style'><LineStyle>";
    if (path.colour) {
        // Only the three colour bytes: a high byte set would make the colour ten digits long, which no reader takes.
        std::array<char, 16> hex{};
        const auto end = std::to_chars(hex.data(), hex.data() + hex.size(), *path.colour & 0xFFFFFFu, 16).ptr;
        const std::string digits{hex.data(), end};
        output_ << "<color>ff" << std::string(6 - std::min<std::size_t>(6, digits.size()), '0') << digits << "</color>";
    } else {
        output_ << DefaultColour;
    }
    // The width is text of the caller's, escaped as the icon addresses are so that no "&" or "<" breaks the file.
    if (!path.width.empty())
        output_ << "<width>" << xml::EscapeText(path.width) << "</width>";
    else
        output_ << "<width>4</width>";
    output_ << "</LineStyle></Style>" << LineEnd;
}

void Document_t::WritePaths(const Folder_t& folder)
{
    for (const Path_t& path : folder.GetPaths()) {
        body_ << "<Placemark><name>" << MakeCData(path.name) << "</name>";
        if (!path.snippet.empty()) {
            body_ << "<Snippet maxLines='10'><![CDATA[";
            for (const std::wstring& line : path.snippet) {
                std::string text = MakeCData(line);
                // Only the content: the section is opened and closed once for all lines.
                body_ << text.substr(9, text.size() - 12) << LineEnd;
            }
            body_ << "]]></Snippet>";
        }
        WritePathStyle(path);
        body_ << "<styleUrl>#path" << pathCounter_ << "Style</styleUrl><MultiGeometry><LineString><coordinates>";
        for (const geo::Position_t& position : path.positions)
            body_ << ' ' << Fixed(Degrees(position.GetLongitude())) << ',' << Fixed(Degrees(position.GetLatitude()))
                  << ",0";
        body_ << "</coordinates></LineString></MultiGeometry></Placemark>" << LineEnd;
        ++pathCounter_;
    }
}

void Document_t::WriteLookAt()
{
    if (box_.IsEmpty())
        return;
    const geo::Position_t centre = box_.GetCenter();
    const std::uint32_t size = std::max(box_.GetWidth(), box_.GetHeight());
    const double range = size * MetresPerSemicircle * 0.5 / HalfViewTangent;
    output_ << "<LookAt><longitude>" << General(Degrees(centre.GetLongitude())) << "</longitude><latitude>"
            << General(Degrees(centre.GetLatitude())) << "</latitude><altitude>0</altitude><range>" << General(range)
            << "</range><tilt>0</tilt><heading>0</heading><altitudeMode>relativeToGround</altitudeMode></LookAt>";
}

bool Document_t::Close()
{
    if (closed_)
        return false;
    closed_ = true;
    bool written = false;
    try {
        body_.close();
        bool bodyWritten = !body_.fail();
        std::ifstream body{win::ToFilesystemPath(bodyFile_.GetPath()), std::ios::binary};
        std::string line;
        while (std::getline(body, line)) {
            // The body's lines end in CR LF too, being written the same way.
            if (!line.empty() && line.back() == '\r')
                line.pop_back();
            if (!line.empty())
                output_ << line << LineEnd;
        }
        bodyWritten = bodyWritten && body.eof();
        WriteLookAt();
        output_ << "</Document>" << LineEnd << "</kml>" << LineEnd;
        output_.flush();
        output_.close();
        written = bodyWritten && !output_.fail();
    } catch (...) {
        // A failed write is told by the result, which says that the file is incomplete.
        written = false;
    }
    return written;
}

} // namespace kml
