#pragma once

#include "gdi_intf/Color.h"
#include "gdi_intf/Geometry.h"
#include "geo/Position.h"
#include "glo/Optional.h"

#include <array>
#include <cstdint>
#include <functional>
#include <list>
#include <map>
#include <string>
#include <utility>

namespace bin {
class istream;
class ostream;
} // namespace bin

// The labels that map renderers propose, and how they are placed on the screen without covering each other.
namespace map {

/// A reference into a map's own records that a feature does not have.
inline constexpr std::uint32_t NoMapReference = 0xFFFFFFFF;

/// A point of a map as its labels need it: its type, its label and, for marine points, the value it carries.
struct LabelPoint_t {
    std::uint16_t type = 0;
    std::uint8_t subtype = 0;
    std::uint32_t labelId = 0;
    /// 2 a depth, 3 a height, 5 a colour, 9 a sounding or height with a qualifier; 0 none.
    int valueKind = 0;
    /// The value's unit (0 feet, 1 tenths of feet, 2 metres, 3 tenths of metres, 4 fathoms) for kinds 2 and 3, a
    /// map colour index for kind 5.
    std::uint8_t valueCode = 0;
    /// 5: the point carries a sounding or height in `soundingUnit`.
    int qualifier = 0;
    std::uint8_t soundingUnit = 0;
    std::int32_t value = 0;
    /// Where the map keeps the point and, for a point named in its record of points of interest, that record:
    /// with them the map finds a name that `labelId` does not hold.
    std::uint32_t pointId = NoMapReference;
    std::uint32_t poiReference = NoMapReference;
};

/// A line of a map as its label needs it. A road of a routable map has its names in its road record, which
/// `roadOffset` locates, and no label of its own.
struct LabelLine_t {
    std::uint16_t type = 0;
    std::uint8_t subtype = 0;
    std::uint32_t labelId = 0;
    std::uint32_t lineId = NoMapReference;
    std::uint32_t roadOffset = NoMapReference;
};

/// What a label asks of the map it comes from. The map product access implements it over an opened map; the
/// tests over a table.
class LabelSourceIntf_t {
public:
    virtual ~LabelSourceIntf_t() = default;
    /// The label text of an id; `extended` (option 1) keeps the extra fields after the code 31.
    virtual std::wstring FindLabel(std::uint32_t id, bool extended) const = 0;
    /// The label and the label id of a point, looked up with the map's flags.
    virtual std::pair<std::wstring, std::uint32_t> GetLabelAndId(const LabelPoint_t& point,
                                                                 std::uint32_t flags) const = 0;
    /// The label and the label id of a line; a road without a label of its own takes the one its road record
    /// chooses. Empty with id 0 when the line has none.
    virtual std::pair<std::wstring, std::uint32_t> GetLineLabelAndId(const LabelLine_t& line) const
    {
        if (line.labelId == 0 || line.labelId == NoMapReference)
            return {};
        return {FindLabel(line.labelId, false), line.labelId};
    }
    /// A Windows locale identifier, the language of the map's texts.
    virtual std::uint32_t GetLocale() const = 0;
};

/// What still has to happen to a label's text before it is shown.
enum class Conversion_t : std::int32_t { None = 0, MixedCase = 1, ElevationFeet = 2, DepthFeet = 3 };

enum class Placement_t : std::int32_t { Area = 0, Line = 1, Point = 2 };

/// One label that a renderer proposes: its text, its anchor on the map, its font request, colour, priority,
/// placement and alignment. A plain value.
class FeatureRecord_t {
public:
    /// The record that `Read` fills.
    FeatureRecord_t();

    /// The label of an area of the given class (of the area class table).
    FeatureRecord_t(std::uint8_t sizeCode, glo::Optional_t<gdi::Color> color, std::uint32_t id, int areaClass,
                    const LabelSourceIntf_t& map, const geo::Position_t& position, std::int32_t priority);
    /// The label of a line of the given line class, along the visible segment from (x0, y0) to (x1, y1).
    FeatureRecord_t(std::uint8_t sizeCode, glo::Optional_t<gdi::Color> color, std::uint32_t id, int lineClass,
                    const geo::Position_t& position, const std::array<float, 4>& segment, std::int32_t priority,
                    std::wstring text, std::uint32_t locale);
    /// The label of a point; `symbolWidth` is the width of its symbol in pixels, absent when it has none.
    FeatureRecord_t(std::uint8_t sizeCode, glo::Optional_t<gdi::Color> color, const LabelPoint_t& point,
                    glo::Optional_t<int> symbolWidth, const LabelSourceIntf_t& map, const geo::Position_t& position,
                    std::int32_t priority);

    /// Converts the text first, then writes the record.
    void Write(bin::ostream& stream);
    /// A failed read leaves the stream failed and the record partly filled.
    void Read(bin::istream& stream);

    /// Equal priority, placement and id; with id 0 also equal position and text.
    bool SameLabel(const FeatureRecord_t& other) const;
    /// Larger priority, placement and id first; records of id 0 by position and text.
    bool operator<(const FeatureRecord_t& other) const;
    bool IsRotatable() const { return placement == Placement_t::Line && type == 1; }

    std::int32_t type = 1; ///< 1 plain text; 2 to 7 a road shield
    std::uint32_t id = 0;
    geo::Position_t position;
    std::uint32_t sizeCode = 0;
    std::uint32_t labelKind = 0; ///< with the size code, the font; 16 takes the size from the size code
    std::int32_t priority = 0;
    std::wstring text;
    Conversion_t conversion = Conversion_t::None;
    gdi::Color color{0xFF000000};
    std::uint32_t locale = 0;
    Placement_t placement = Placement_t::Area;
    float angle = 0; ///< degrees counter-clockwise from screen east
    std::int32_t xOffset = 0;
    std::uint32_t horizontalAlignment = 2; ///< 0 ends at the anchor, 1 centred, 2 starts at it
    std::uint32_t verticalAlignment = 0;   ///< 0 above, 1 centred, 2 below
};

/// 1 for a plain text, 2 to 7 for a text that begins with the shield code 1 to 6.
std::int32_t GetLabelTextType(const std::wstring& text);

/// The text to show, with elevations and depths in the user's units; converts the record once.
const std::wstring& FormatLabelText(FeatureRecord_t& record);

/// Upper-case map text in the mixed case of the locale, by the rules of `mpl::FormatLabelCase`.
std::wstring FormatLabelCase(const std::wstring& text, std::uint32_t locale);

/// A rectangle turned about a point: its four corners clockwise from the top left.
class RotatedRect_t {
public:
    RotatedRect_t() = default;
    explicit RotatedRect_t(const gdi::RectF& rect);

    /// A turn by less than this many degrees leaves the rectangle as it is.
    static constexpr float MinRotation = 0.0001F;

    /// Turns it counter-clockwise on the screen by `degrees` about `centre` (y grows downwards).
    void Rotate(const gdi::PointF& centre, float degrees);
    void Translate(float dx, float dy);
    /// Whether the two share a point (separating axes).
    bool Overlaps(const RotatedRect_t& other) const;
    gdi::RectF GetBounds() const;

    const std::array<gdi::PointF, 4>& GetCorners() const { return corners_; }

private:
    std::array<gdi::PointF, 4> corners_{};
};

/// Measures and draws the labels that a labeler placed.
class LabelRendererIntf_t {
public:
    virtual ~LabelRendererIntf_t() = default;
    /// The size of the record's display text in pixels.
    virtual gdi::SizeF Measure(FeatureRecord_t& record) = 0;
    /// Draws the record's text with its top left corner at `origin`, turned by `angle` degrees.
    virtual void Draw(FeatureRecord_t& record, const gdi::PointF& origin, const RotatedRect_t& rectangle,
                      float angle) = 0;
};

/// A label placed on the screen. It points at its record, which outlives it.
class PlacedLabel_t {
public:
    PlacedLabel_t(FeatureRecord_t& record, const gdi::PointF& anchor)
        : record_(&record), anchor_(anchor), origin_(anchor)
    {
    }

    /// Measures the text and aligns it about the anchor, once.
    void ComputeBounds(LabelRendererIntf_t& renderer, float viewAngle);
    void MoveTo(const gdi::PointF& point);
    void Shift(const gdi::PointF& vector);

    FeatureRecord_t& GetRecord() const { return *record_; }
    const RotatedRect_t& GetRectangle() const { return rectangle_; }
    const gdi::PointF& GetOrigin() const { return origin_; }
    /// Where the record's position lay on the screen when the label was placed or last moved.
    const gdi::PointF& GetAnchor() const { return anchor_; }
    float GetAngle() const { return angle_; }
    bool BoundsDue() const { return boundsDue_; }

private:
    FeatureRecord_t* record_;
    gdi::PointF anchor_;
    bool boundsDue_ = true;
    RotatedRect_t rectangle_;
    gdi::PointF origin_;
    float angle_ = 0;
};

inline constexpr float LabelCellSize = 200;
/// Squared pixels within which the same label is not placed twice.
inline constexpr float DuplicateDistanceSquared = 200.0F * 200.0F;

/// One cell of placed labels, in descending priority, with the number of labels placed per label id.
class LabelCell_t {
public:
    LabelCell_t() = default;
    LabelCell_t(const gdi::RectF& rect, int column, int row) : rect_(rect), column_(column), row_(row) {}

    /// Whose labels a candidate is tested against: those of its own tile or screen, or those of a tile beside.
    enum Source_t { Own, Beside };

    bool HasKey(std::uint32_t id) const { return keys_.contains(id); }
    /// No when a label of at least the candidate's priority covers it, or the same label lies near; placed labels
    /// of lower priority that it covers are removed. Against a tile beside, the same text of the same kind of label
    /// near by counts as the same label too.
    bool MayPlace(const PlacedLabel_t& candidate, Source_t source = Own);
    void Insert(const PlacedLabel_t& candidate);
    void Clear();
    /// Moves every placed label, as when the view pans.
    void ShiftAll(const gdi::PointF& vector);
    /// Moves every placed label by a vector of its own.
    void ShiftEach(const std::function<gdi::PointF(const PlacedLabel_t&)>& vectorOf);

    const gdi::RectF& GetRect() const { return rect_; }
    int GetColumn() const { return column_; }
    int GetRow() const { return row_; }
    const std::list<PlacedLabel_t>& GetLabels() const { return labels_; }

private:
    void Forget(std::uint32_t id);

    gdi::RectF rect_;
    int column_ = 0;
    int row_ = 0;
    std::list<PlacedLabel_t> labels_;
    std::map<std::uint32_t, std::int32_t> keys_;
};

/// Columns and rows of label cells of about `LabelCellSize` pixels over a screen rectangle.
std::pair<int, int> GetLabelGridSize(const gdi::RectF& screen);

} // namespace map
