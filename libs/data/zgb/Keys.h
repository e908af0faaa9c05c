#pragma once

#include <algorithm>
#include <compare>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

// The keys of the GPS data store. Every item is filed under a key whose name compares without regard to letter
// case: a `KeyName_t` keeps the text as shown and a copy folded to upper case, and keys order and compare by the
// folded copy alone. Keys are plain values, used by one thread at a time.
namespace zgb {

class ReadContext_t;
class WaypointId100to143_t;

class KeyName_t {
public:
    KeyName_t() = default;
    /// Trims white space at both ends and folds the rest to upper case by the rules of the user's language (for a
    /// Turkish user "i" folds to U+0130), whatever locale the process's C library runs under.
    explicit KeyName_t(const std::wstring& text);
    /// Keeps the text as it is, blanks included, and folds it.
    KeyName_t& operator=(const std::wstring& text);

    const std::wstring& GetText() const { return text_; }
    const std::wstring& GetFolded() const { return folded_; }
    /// Takes both texts of another name, folding nothing.
    void Replace(const KeyName_t& other) { *this = other; }
    /// This name with the text added at its end, as `operator=` would make it of both texts: nothing is trimmed.
    KeyName_t Joined(std::wstring_view suffix) const;

    /// A key-name text; on success the name is built from it anew. A failed stream leaves the name as it was.
    void Read(ReadContext_t& context);

    friend bool operator==(const KeyName_t& a, const KeyName_t& b) { return a.folded_ == b.folded_; }
    /// Orders as the folded texts' UTF-16 code units would, which the store's files and other programs that read
    /// them order by: a character beyond U+FFFF, two units of which the first lies below U+E000, comes before
    /// U+E000 to U+FFFF, where the wide characters' own values would put it after them.
    friend std::strong_ordering operator<=>(const KeyName_t& a, const KeyName_t& b)
    {
        return std::lexicographical_compare_three_way(
            a.folded_.begin(), a.folded_.end(), b.folded_.begin(), b.folded_.end(),
            [](wchar_t x, wchar_t y) { return Utf16Rank(x) <=> Utf16Rank(y); });
    }

private:
    /// A character's place in the order of UTF-16 code units: below U+D800 and beyond U+FFFF its own value, since a
    /// surrogate pair orders among its kind by the character's value; U+D800 to U+FFFF after every one of those.
    static constexpr std::uint32_t Utf16Rank(wchar_t character)
    {
        const auto value = static_cast<std::uint32_t>(static_cast<char32_t>(character));
        return value >= 0xD800 && value <= 0xFFFF ? value + 0x110000 : value;
    }

    std::wstring text_;
    std::wstring folded_;
};

/// Orders keys by their folded names. Every key class, and `Map_t`, answers `GetName`.
class Key_t {
public:
    virtual ~Key_t() = default;
    virtual const KeyName_t& GetName() const = 0;
    /// The kind and the shown name, for the texts of the store's errors: "Waypoint: Home".
    virtual std::wstring Describe() const = 0;
};

struct WaypointType_t {
    /// 0 is a user waypoint and 14 one made for a photo; 1 to 13 are the classes of the units' formats.
    using Type_t = std::uint32_t;
    static constexpr Type_t User = 0;
    static constexpr Type_t Photo = 14;
    static constexpr Type_t Last = 14;
};

/// The common part of the key classes: a name, compared folded.
template <class Derived>
class NamedKey_t : public Key_t {
public:
    NamedKey_t() = default;
    explicit NamedKey_t(KeyName_t name) : name_(std::move(name)) {}

    const KeyName_t& GetName() const override { return name_; }
    KeyName_t& GetName() { return name_; }
    void SetName(KeyName_t name) { name_ = std::move(name); }

    // The names are compared straight, without a virtual call: an ordered map compares keys many times a lookup.
    friend bool operator==(const Derived& a, const Derived& b) { return Name(a) == Name(b); }
    friend std::strong_ordering operator<=>(const Derived& a, const Derived& b) { return Name(a) <=> Name(b); }

private:
    static const KeyName_t& Name(const Derived& key) { return static_cast<const NamedKey_t&>(key).name_; }

    KeyName_t name_;
};

class WaypointId_t : public NamedKey_t<WaypointId_t> {
public:
    WaypointId_t() = default;
    WaypointId_t(KeyName_t name, WaypointType_t::Type_t type) : NamedKey_t(std::move(name)), type_(type) {}
    /// The name and the class of a waypoint record of a store before version 1.44.
    explicit WaypointId_t(const WaypointId100to143_t& old);

    WaypointType_t::Type_t GetType() const { return type_; }
    void SetType(WaypointType_t::Type_t type) { type_ = type; }
    std::wstring Describe() const override;

    /// Key name, then the type as 32 bits; a type above 14 fails the stream. Asserts store version 144 or later.
    void Read(ReadContext_t& context);

private:
    WaypointType_t::Type_t type_ = WaypointType_t::User;
};

class RouteId_t : public NamedKey_t<RouteId_t> {
public:
    /// An empty name that the store replaces by one made from the route.
    RouteId_t() = default;
    explicit RouteId_t(KeyName_t name) : NamedKey_t(std::move(name)), automatic_(false) {}
    RouteId_t(KeyName_t name, bool automatic) : NamedKey_t(std::move(name)), automatic_(automatic) {}

    /// The name is made from the route's first and last waypoint whenever the store takes the route.
    bool IsAutomatic() const { return automatic_; }
    void SetAutomatic(bool automatic) { automatic_ = automatic; }
    std::wstring Describe() const override;

    /// Key name, then the flag byte.
    void Read(ReadContext_t& context);

private:
    bool automatic_ = true;
};

class TrackId_t : public NamedKey_t<TrackId_t> {
public:
    using NamedKey_t::NamedKey_t;
    std::wstring Describe() const override;
    void Read(ReadContext_t& context);
};

class KmlOverlayDataId_t : public NamedKey_t<KmlOverlayDataId_t> {
public:
    using NamedKey_t::NamedKey_t;
    std::wstring Describe() const override;
    void Read(ReadContext_t& context);
};

class ZjxOverlayDataId_t : public NamedKey_t<ZjxOverlayDataId_t> {
public:
    using NamedKey_t::NamedKey_t;
    /// Raster-tile overlays have always described themselves as KML overlays.
    std::wstring Describe() const override;
    void Read(ReadContext_t& context);
};

/// The key of an overlay of a store file before version 1.44, while it is imported.
class OldOverlayDataId_t : public NamedKey_t<OldOverlayDataId_t> {
public:
    using NamedKey_t::NamedKey_t;
    std::wstring Describe() const override;
    void Read(ReadContext_t& context);
};

/// Ground overlays and raster tiles are keyed by narrow ids, ordered byte by byte.
struct KmlGroundOverlayId_t {
    std::string id;

    /// "KML ground overlay: " and the id.
    std::wstring Describe() const;
    /// A narrow text; the id changes only when the stream stays good.
    void Read(ReadContext_t& context);

    friend auto operator<=>(const KmlGroundOverlayId_t&, const KmlGroundOverlayId_t&) = default;
};

struct ZjxTileId_t {
    std::string id;

    friend auto operator<=>(const ZjxTileId_t&, const ZjxTileId_t&) = default;
};

/// The active route of a unit. `alsoSaved` asks the link to send the route once more among the saved routes.
struct RouteListEntry_t {
    RouteId_t route;
    bool alsoSaved = false;

    /// The route key, then the flag byte.
    void Read(ReadContext_t& context);
};

} // namespace zgb
