#pragma once

#include "gdi/DibSection.h"
#include "geo/Position.h"
#include "glo/CopiedPtr.h"
#include "glo/Optional.h"
#include "glo/SmartPtr.h"
#include "glo/Time.h"

#include <bitset>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// A waypoint of the store. Its name and class are in its key (`WaypointId_t`); this is the rest, a plain value
// that is copied, assigned and compared. A waypoint owns its geocache description; copies share only the picture
// of the thumbnail.
namespace zgb {

class Geocache_t;
class ReadContext_t;

/// How a map shows a waypoint: 0 symbol, 1 symbol and name, 2 symbol and comment; 3 and 4 are carried as they are.
enum class DisplayMode_t : std::int32_t { Symbol = 0, SymbolAndName = 1, SymbolAndComment = 2 };
inline constexpr std::int32_t LastDisplayMode = 4;

/// A symbol code: 0 to 248 are built in, 500 to 563 the user's own pictures.
enum class Symbol_t : std::int32_t {};
inline constexpr Symbol_t DefaultWaypointSymbol{141};
inline constexpr Symbol_t DefaultViaSymbol{18};
inline constexpr std::int32_t FirstCustomSymbol = 500;
inline constexpr std::int32_t CustomSymbolCount = 64;
bool IsValidSymbol(std::int32_t code);

/// Reads a display mode: up to 1.09, 3 is 0 and 4 is 1; outside 0 to 4 fails the stream.
DisplayMode_t ReadDisplayMode(ReadContext_t& context);
/// Outside the valid codes fails the stream.
Symbol_t ReadSymbol(ReadContext_t& context);

/// One phone number and, when known, its kind.
struct ContactInfo_t {
    std::wstring text;
    glo::Optional_t<std::wstring> category;

    ContactInfo_t() = default;
    ContactInfo_t(std::wstring text_, glo::Optional_t<std::wstring> category_)
        : text(std::move(text_)), category(std::move(category_))
    {
    }

    /// Two key-name texts, the second optional. Asserts store version 1.09 or later.
    void Read(ReadContext_t& context);
    friend bool operator==(const ContactInfo_t&, const ContactInfo_t&) = default;
};

/// The small picture of a waypoint, made from its first link that names an image. A thumbnail read from a store
/// with a side folder keeps its picture in a file there and loads it when first asked.
class Thumbnail_t {
public:
    static constexpr int MaxSize = 128;

    Thumbnail_t() = default;
    /// Loads the image, scaled to fit 128 x 128, and gives the thumbnail a new file name. An image that does not
    /// load gives no picture, never an error.
    explicit Thumbnail_t(const std::wstring& imagePath);

    /// Loads the picture from the file when there is none yet. A missing file clears the path. Whether there is
    /// a picture.
    bool Load();
    /// Asserts that there is a picture.
    glo::SmartPtr_t<gdi::DibSection_t> GetBitmap();
    bool HasBitmap() const { return static_cast<bool>(bitmap_); }
    /// Deletes the file when there is one, and forgets its path.
    void DeleteFile();

    const std::wstring& GetSourcePath() const { return sourcePath_; }
    const std::string& GetFileName() const { return fileName_; }
    const std::wstring& GetFilePath() const { return filePath_; }
    void SetFilePath(std::wstring path) { filePath_ = std::move(path); }

    /// Asserts store version 1.12 or later. A file name that leads out of the side folder fails the stream.
    void Read(ReadContext_t& context);

private:
    glo::SmartPtr_t<gdi::DibSection_t> bitmap_;
    std::wstring sourcePath_;
    std::string fileName_;
    std::wstring filePath_;
};

/// True when the path exists and its extension is that of an image we read, in any case.
bool IsImageFile(const std::wstring& path);
/// True when the extension is that of an image we read, in any case; the path itself is not looked at.
bool HasImageExtension(const std::wstring& path);

/// What `Waypoint_t::EqualExceptTimeSubclassLowAndAttachments` leaves out: any two of these are equal, so that the
/// waypoint's comparison, which is the compiler's over its bases and members, passes over them. A member that the
/// comparison is to pass over belongs here; every other member of a waypoint is compared.
class WaypointUncompared_t {
public:
    glo::Optional_t<glo::Time_t> time;
    /// The low part of the map object's reference (see `Waypoint_t::subclassWord1`).
    std::uint16_t subclassLow = 0;

protected:
    Thumbnail_t thumbnail_;
    glo::CopiedPtr_t<Geocache_t> geocache_;

private:
    friend class Waypoint_t;
    bool operator==(const WaypointUncompared_t&) const { return true; }
};

class Waypoint_t : public WaypointUncompared_t {
public:
    /// The values that a waypoint read from a store starts from.
    Waypoint_t();
    /// The comment loses its trailing blanks. Every other member takes the defaults.
    Waypoint_t(const geo::Position_t& position, const std::wstring& comment, const glo::Optional_t<double>& proximity,
               DisplayMode_t displayMode, Symbol_t symbol, const std::wstring& city, const std::wstring& state,
               std::uint8_t subclassHigh, const glo::Optional_t<double>& depth, const std::wstring& streetAddress,
               const std::vector<std::wstring>& links, const std::vector<ContactInfo_t>& phoneNumbers);
    Waypoint_t(const Waypoint_t&);
    Waypoint_t& operator=(const Waypoint_t&);
    Waypoint_t(Waypoint_t&&) noexcept;
    Waypoint_t& operator=(Waypoint_t&&) noexcept;
    /// Deletes no file.
    ~Waypoint_t();

    /// Equal in every member but those of `WaypointUncompared_t`: the time, subclassLow, the thumbnail and the
    /// geocache description. It is the waypoint's equality, named rather than `operator==` so that no caller takes
    /// two waypoints it calls equal for copies of each other.
    bool EqualExceptTimeSubclassLowAndAttachments(const Waypoint_t& other) const { return *this == other; }

    /// Replaces the links and makes the thumbnail follow the first link that names an image, deleting the
    /// file of the thumbnail it replaces.
    void SetLinks(const std::vector<std::wstring>& links);
    /// Replaces the links alone.
    void AssignLinks(const std::vector<std::wstring>& links) { links_ = links; }
    const std::vector<std::wstring>& GetLinks() const { return links_; }

    /// A description already present first deletes its side file.
    void SetGeocache(const Geocache_t& geocache);
    const Geocache_t* GetGeocache() const { return geocache_.get(); }
    Geocache_t* GetGeocache() { return geocache_.get(); }

    Thumbnail_t& GetThumbnail() { return thumbnail_; }
    const Thumbnail_t& GetThumbnail() const { return thumbnail_; }
    void SetThumbnail(const Thumbnail_t& thumbnail) { thumbnail_ = thumbnail; }

    /// The stored form after the key. Asserts store version 1.44 or later; a failed stream leaves the waypoint.
    void Read(ReadContext_t& context);

    geo::Position_t position;
    std::wstring comment;
    glo::Optional_t<double> proximity;
    DisplayMode_t displayMode = DisplayMode_t::SymbolAndName;
    Symbol_t symbol = DefaultWaypointSymbol;
    glo::Optional_t<double> temperature;
    std::wstring city;
    std::wstring state;
    // Where the waypoint came from a map object: the parts of that object's reference, as units send it, with
    // `subclassLow`.
    std::uint32_t subclassWord1 = 0;
    std::uint32_t subclassWord2 = 0xFFFFFFFF;
    std::vector<std::uint8_t> subclassTail = std::vector<std::uint8_t>(8, 0xFF);
    std::uint8_t subclassHigh = 0;
    /// Sent in place of subclassWord2 when not 0xFFFFFFFF.
    std::uint32_t subclassWord2Override = 0xFFFFFFFF;
    glo::Optional_t<double> altitude;
    glo::Optional_t<double> depth;
    std::wstring streetAddress;
    /// Bit n is category n + 1.
    std::bitset<16> categories;
    std::vector<ContactInfo_t> phoneNumbers;
    std::wstring country;
    std::wstring postalCode;
    glo::Optional_t<std::uint32_t> samples;
    glo::Optional_t<glo::Time_t> expiration;

private:
    /// Every base and member in turn; the base compares as equal.
    bool operator==(const Waypoint_t&) const = default;

    std::vector<std::wstring> links_;
};

} // namespace zgb
