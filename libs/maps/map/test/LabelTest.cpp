/*
 * Follows a label from the map's stored text to its place on the screen. Small label sources held
 * in memory supply the text; records are built from it and formatted with the user's units, the
 * map's language and the current locale. Labelers gather the records of a tile, write them and
 * read them back, and cells, Dymo_t and TileLabeler_t place them so that they neither overlap nor
 * repeat. FixedSize_t gives labels one known size, so that placement can be worked out by hand.
 * Units and display features are shared settings, so tests that depend on converted values choose
 * the units first.
 */
#include "map/Label.h"

#include "glo/Nonfatal.h"
#include "glo/bin/stringstream.h"
#include "map/DisplayFeatureSettings.h"
#include "map/Labeler.h"
#include "map/Projector.h"
#include "map/RenderAborted.h"
#include "map/Scale.h"
#include "map/Symbols.h"
#include "map/Tables.h"
#include "map/TileLabeler.h"
#include "map/TileManager.h"
#include "mat/MeasurementSystem.h"
#include "mat/Units.h"
#include "mpl/Errors.h"
#include "support/Environment.h"
#include "tdb/ProductSelection.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <vector>

namespace map {
namespace {

// A measurement system with just the two units that the label tests vary; the rest keep their
// defaults.
class Units_t : public mat::MeasurementSystemIntf_t {
public:
    Units_t(mat::ElevationUnits_t elevation, mat::DepthUnits_t depth)
        : MeasurementSystemIntf_t(mat::MeasurementSystemType_t::Custom, L"Test")
    {
        units_.elevation = elevation;
        units_.depth = depth;
    }
    mat::UnitChoices_t GetUnits() const override { return units_; }

private:
    mat::UnitChoices_t units_;
};

// Changes the shared units and does not put them back, so a test that expects converted values
// must call this first and not rely on what an earlier test left.
void UseUnits(mat::ElevationUnits_t elevation, mat::DepthUnits_t depth)
{
    mat::Units_t::Get().ApplyMeasurementSystem(Units_t{elevation, depth});
}

/// A map of labels by id.
class Labels_t : public LabelSourceIntf_t {
public:
    // Without the extended form the text ends before the first 0x1F character. Where there is
    // none, find returns npos and substr gives the whole text. An unknown id gives an empty text.
    std::wstring FindLabel(std::uint32_t id, bool extended) const override
    {
        auto found = texts.find(id);
        if (found == texts.end())
            return {};
        return extended ? found->second : found->second.substr(0, found->second.find(L'\x1F'));
    }
    std::pair<std::wstring, std::uint32_t> GetLabelAndId(const LabelPoint_t& point, std::uint32_t) const override
    {
        return {FindLabel(point.labelId, false), point.labelId};
    }
    std::uint32_t GetLocale() const override { return 1033; }

    std::map<std::uint32_t, std::wstring> texts;
};

// Builds a line label with id 7 in the English locale 1033. The segment holds x and y of its
// start, then of its end, with y growing downwards; it sets the angle of the label.
FeatureRecord_t LineLabel(int lineClass, std::wstring text, std::array<float, 4> segment = {0, 0, 10, 0})
{
    return FeatureRecord_t{0, {}, 7, lineClass, geo::Position_t{0, 0}, segment, 10, std::move(text), 1033};
}

/// A routable map: its roads have their names in their road records only, and one record cannot be read.
class Roads_t : public Labels_t {
public:
    // The road offset chooses the outcome: 66 is a record that cannot be read, 77 a drawing that
    // is given up, 5 a road whose record gives both name and label id. Any other offset falls back
    // on the inherited lookup.
    std::pair<std::wstring, std::uint32_t> GetLineLabelAndId(const LabelLine_t& line) const override
    {
        if (line.roadOffset == 66)
            throw mpl::MdbException_t{1};
        if (line.roadOffset == 77)
            throw RenderAborted_t{};
        return line.roadOffset == 5 ? std::pair{std::wstring{L"RING ROAD"}, 120u} : Labels_t::GetLineLabelAndId(line);
    }
    std::pair<std::wstring, std::uint32_t> GetLabelAndId(const LabelPoint_t& point, std::uint32_t flags) const override
    {
        if (point.poiReference == 66)
            throw mpl::MdbException_t{1};
        return Labels_t::GetLabelAndId(point, flags);
    }
};

TEST(LabelerTest, RoadsAreNamedThroughTheirRoadRecordAndALabelThatFailsCostsOnlyItself)
{
    std::vector<std::wstring> logged;
    // The new log writes into the local vector, so the previous log is put back before the vector
    // goes out of scope.
    const auto previous =
        glo::SetNonfatalLog([&](const glo::NonfatalError_t& error) { logged.push_back(error.message); });
    Roads_t map;
    map.texts[9] = L"MILL LANE";
    map.texts[4] = L"BAKERY";
    const CosProjector_t projector{1 << 10, {0, 0}, {0, 0, 200, 200}};
    SimpleLabeler_t labeler{{0, 0, 200, 200}, {}};
    const gdi::PointBuffer_t piece{{10, 100}, {190, 100}};
    constexpr std::uint16_t Residential = 6;

    // Both failures are caught inside the labeler: nothing is added and each leaves one message.
    // RenderAborted_t must pass through instead, since swallowing it would keep a given-up drawing
    // going.
    labeler.LabelLine(map, {Residential, 0, 0, 3, 66}, projector, piece, false);
    LabelPoint_t failing{0x2A, 0, 0};
    failing.poiReference = 66;
    labeler.LabelPoint(map, failing, {0, 0}, 16);
    EXPECT_EQ(labeler.GetCount(), 0u);
    EXPECT_EQ(logged.size(), 2u) << "each failure is logged";
    EXPECT_THROW(labeler.LabelLine(map, {Residential, 0, 0, 3, 77}, projector, piece, false), RenderAborted_t)
        << "a drawing that is given up stops";

    // Three lines but two labels: offset 5 takes name and id from the road record, label id 9 is
    // looked up in the texts, and 0xFFFFFFFF finds no text and adds nothing.
    labeler.LabelLine(map, {Residential, 0, 0, 3, 5}, projector, piece, false);
    labeler.LabelLine(map, {Residential, 0, 9}, projector, piece, false);
    labeler.LabelLine(map, {Residential, 0, 0xFFFFFFFF, 3}, projector, piece, false);
    labeler.LabelPoint(map, {0x2A, 0, 4}, {0, 0}, 16);
    ASSERT_EQ(labeler.GetLinesAndAreas().size(), 2u);
    EXPECT_EQ(labeler.GetLinesAndAreas().front().text, L"RING ROAD");
    EXPECT_EQ(labeler.GetLinesAndAreas().front().id, 120u) << "the label that the road record chose";
    EXPECT_EQ(labeler.GetLinesAndAreas().back().text, L"MILL LANE");
    ASSERT_EQ(labeler.GetPoints().size(), 1u);
    EXPECT_EQ(labeler.GetPoints().front().text, L"BAKERY");
    glo::SetNonfatalLog(previous);
}

TEST(LabelTextTest, ContourLabelsTakeTheUsersUnits)
{
    struct Case_t {
        int lineClass;
        const wchar_t* text;
        mat::ElevationUnits_t elevation;
        mat::DepthUnits_t depth;
        const wchar_t* shown;
    };
    // Contours are stored in feet. 1000 feet are 304.8 metres, shown as 305; 30 feet of depth are
    // 9.144 metres, shown as 9.1, or 5.0 fathoms of 6 feet. Contour text that is not a number
    // gives an empty label, and class 3, which is no contour, only has its capitals changed.
    const Case_t cases[] = {
        {line_class::MinorContour, L"1000", mat::ElevationUnits_t::Meters, mat::DepthUnits_t::Meters, L"305"},
        {line_class::MinorDepthContour, L"30", mat::ElevationUnits_t::Meters, mat::DepthUnits_t::Meters, L"9.1"},
        {line_class::MinorDepthContour, L"30", mat::ElevationUnits_t::Meters, mat::DepthUnits_t::Fathoms, L"5.0"},
        {line_class::MinorDepthContour, L"30", mat::ElevationUnits_t::Feet, mat::DepthUnits_t::Feet, L"30"},
        {line_class::MajorContour, L"high", mat::ElevationUnits_t::Meters, mat::DepthUnits_t::Meters, L""},
        {3, L"MAIN STREET OF TOWN", mat::ElevationUnits_t::Meters, mat::DepthUnits_t::Meters, L"Main Street Of Town"},
    };
    for (const auto& c : cases) {
        UseUnits(c.elevation, c.depth);
        auto record = LineLabel(c.lineClass, c.text);
        EXPECT_EQ(FormatLabelText(record), c.shown) << c.text;
        // Formatting stores its result in the record and clears the conversion. Otherwise the
        // second call would turn 305 into 93.
        EXPECT_EQ(record.conversion, Conversion_t::None);
        EXPECT_EQ(FormatLabelText(record), c.shown) << "converted once";
    }
}

TEST(LabelTextTest, StoredCapitalsTakeTheMixedCaseOfTheMapsLanguage)
{
    // The locales are Windows language ids: 1031 German, 1036 French, 1033 English, 1049 Russian.
    // An apostrophe is followed by a capital in the French name but not in the English one, and
    // under Russian the Latin capitals stay as stored.
    const struct {
        const wchar_t* stored;
        std::uint32_t locale;
        const wchar_t* shown;
    } cases[]{
        {L"HAUPTSTRAßE", 1031, L"Hauptstraße"},   {L"RUE DE L'ÉGLISE", 1036, L"Rue De L'Église"},
        {L"CAFÉ GRÜNSEE", 1031, L"Café Grünsee"}, {L"MCDONALD'S", 1033, L"McDonald's"},
        {L"MAIN STREET", 1049, L"MAIN STREET"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FormatLabelCase(c.stored, c.locale), c.shown) << c.stored;
}

TEST(LabelTextTest, LineLabelsTakeTheirAngleAndShieldsTheirNumber)
{
    // The segment runs from y = 10 up to y = 0, which on a screen with y growing downwards is +90
    // degrees. This label and the diagonal one share class and text, so the segment alone accounts
    // for the priorities 11 and 10.
    auto vertical = LineLabel(3, L"A", {5, 10, 5, 0});
    EXPECT_EQ(vertical.angle, 90);
    EXPECT_EQ(vertical.priority, 11);
    auto diagonal = LineLabel(3, L"A", {0, 10, 10, 0});
    EXPECT_FLOAT_EQ(diagonal.angle, 45);
    EXPECT_EQ(diagonal.priority, 10);

    // The literal is split because a hexadecimal escape takes every hexadecimal digit that
    // follows: in one piece, 95 would become part of the character. The leading character makes
    // the record a shield, which keeps the number, drops the word after it and stays upright.
    auto shield = LineLabel(1, L"\x01"
                               L"95 North");
    EXPECT_EQ(shield.type, 2);
    EXPECT_EQ(shield.labelKind, 3u);
    EXPECT_EQ(shield.verticalAlignment, 1u);
    EXPECT_EQ(shield.text, L"95");
    EXPECT_FALSE(shield.IsRotatable());
}

TEST(LabelTextTest, MarineDepthPointsWriteTheirValue)
{
    UseUnits(mat::ElevationUnits_t::Meters, mat::DepthUnits_t::Meters);
    Labels_t map;
    // The label id is 0 and the map holds no texts, so the text must come from the value. It
    // counts tenths of a metre: 120 gives 12 without a decimal, 125 gives 12.5.
    LabelPoint_t point{0x62, 0, 0, 2, 3};
    point.value = 120;
    FeatureRecord_t twelve{0, {}, point, {}, map, geo::Position_t{}, 1};
    EXPECT_EQ(twelve.text, L"12");
    EXPECT_EQ(twelve.horizontalAlignment, 1u);
    point.value = 125;
    EXPECT_EQ((FeatureRecord_t{0, {}, point, 16, map, geo::Position_t{}, 1}.text), L"12.5");
    // The argument 16 moves the text aside by half of it, 8; the first record, made without it, is
    // centred instead.
    EXPECT_EQ((FeatureRecord_t{0, {}, point, 16, map, geo::Position_t{}, 1}.xOffset), 8);
}

TEST(LabelTextTest, DepthsAndHeightsFollowTheDecimalSignOfTheUsersLocale)
{
    UseUnits(mat::ElevationUnits_t::Meters, mat::DepthUnits_t::Meters);
    Labels_t map;
    map.texts[4] = L"WRECK";
    map.texts[5] = L"IRIS ISLAND";
    for (const char* locale : {"de_DE", "tr_TR"}) {
        const support::ScopedLocale_t local{locale};
        LabelPoint_t depth{0x62, 0, 0, 2, 3};
        depth.value = 120;
        EXPECT_EQ((FeatureRecord_t{0, {}, depth, {}, map, geo::Position_t{}, 1}.text), L"12") << locale;
        depth.value = 125;
        EXPECT_EQ((FeatureRecord_t{0, {}, depth, {}, map, geo::Position_t{}, 1}.text), L"12,5") << locale;
        // With 3 and 2 in place of 2 and 3, the value is taken whole: 40 stays 40 and does not
        // become 4.
        LabelPoint_t height{0x62, 0, 0, 3, 2};
        height.value = 40;
        EXPECT_EQ((FeatureRecord_t{0, {}, height, {}, map, geo::Position_t{}, 1}.text), L"40") << locale;
        FeatureRecord_t sounding{0, {}, LabelPoint_t{0x1C, 0, 4, 9, 0, 5, 3, 120}, {}, map, geo::Position_t{}, 1};
        EXPECT_EQ(FormatLabelText(sounding), L"Wreck - 12") << locale;

        // What the map stores is read with its full stop, and an English name keeps the English capitals.
        auto contour = LineLabel(line_class::MinorDepthContour, L"30");
        EXPECT_EQ(FormatLabelText(contour), L"9,1") << locale;
        EXPECT_EQ(FormatLabelCase(L"IRIS ISLAND", 1033), L"Iris Island") << locale;
    }
}

TEST(LabelTextTest, SoundingsOfMarinePointsFollowTheDepthSwitchOfTheDisplayFeatures)
{
    UseUnits(mat::ElevationUnits_t::Meters, mat::DepthUnits_t::Meters);
    Labels_t map;
    map.texts[4] = L"WRECK";
    LabelPoint_t named{0x1C, 0, 4, 9, 0, 5, 3, 125};
    LabelPoint_t unnamed = named;
    unnamed.labelId = 0;
    using Features_t = DisplayFeatureSettings_t;
    auto& features = GetDisplayFeatureSettings();
    // Makes a new record at each call, so that a switch changed in between takes effect.
    const auto label = [&](const LabelPoint_t& point) {
        FeatureRecord_t record{0, {}, point, {}, map, geo::Position_t{}, 1};
        return FormatLabelText(record);
    };
    // The separator appears only where there is both a name and a depth. With the switch off, the
    // unnamed point is left with an empty text.
    EXPECT_EQ(label(named), L"Wreck - 12.5");
    EXPECT_EQ(label(unnamed), L"12.5");
    features.SetShown(Features_t::PointKind, Features_t::PointGroup, Features_t::DepthKey, false);
    EXPECT_EQ(label(named), L"Wreck");
    EXPECT_EQ(label(unnamed), L"");
    // The settings are shared, so the switch goes back to the state that the first two checks
    // relied on.
    features.SetShown(Features_t::PointKind, Features_t::PointGroup, Features_t::DepthKey, true);
}

TEST(LabelRecordTest, WritingConvertsAndReadingGivesTheSameRecord)
{
    UseUnits(mat::ElevationUnits_t::Meters, mat::DepthUnits_t::Meters);
    auto record = LineLabel(line_class::MinorContour, L"1000", {0, 10, 10, 0});
    record.color = gdi::Color{0x80102030};
    bin::stringstream stream;
    stream.SetCodePage(glo::Utf8CodePage);
    // The stream carries the converted text: 1000 feet go out as 305. Write converts the source
    // record as well, and the record read back needs no conversion of its own.
    record.Write(stream);
    EXPECT_EQ(record.conversion, Conversion_t::None);
    FeatureRecord_t read;
    read.Read(stream);
    ASSERT_TRUE(stream);
    EXPECT_EQ(read.text, L"305");
    EXPECT_EQ(read.color, record.color);
    EXPECT_EQ(read.placement, Placement_t::Line);
    EXPECT_FLOAT_EQ(read.angle, 45);
    EXPECT_EQ(read.id, 7u);
    EXPECT_TRUE(read.SameLabel(record));
}

TEST(LabelRecordTest, OrderAndSameness)
{
    FeatureRecord_t a, b;
    a.priority = 5;
    b.priority = 3;
    // The lesser record has the higher priority, and at equal priority the higher id.
    EXPECT_TRUE(a < b);
    b.priority = 5;
    a.id = 2;
    b.id = 1;
    EXPECT_TRUE(a < b);
    // An id of 0 identifies nothing, so sameness falls to the text.
    a.id = b.id = 0;
    a.text = b.text = L"X";
    EXPECT_TRUE(a.SameLabel(b));
    b.text = L"Y";
    EXPECT_FALSE(a.SameLabel(b));
}

// Gives every label a size of 40 by 10, whatever its text, and remembers the texts in the order
// they are drawn.
class FixedSize_t : public LabelRendererIntf_t {
public:
    gdi::SizeF Measure(FeatureRecord_t&) override { return {40, 10}; }
    void Draw(FeatureRecord_t& record, const gdi::PointF&, const RotatedRect_t&, float) override
    {
        drawn.push_back(record.text);
    }
    std::vector<std::wstring> drawn;
};

TEST(RotatedRectTest, TurnsAboutAPointButNotByLessThanTheSmallestTurn)
{
    // The square lies 1000 pixels from the pivot, so even 0.00009 degrees would move a corner by
    // about 0.0016 pixels, enough for a float to show. Equal corners therefore prove that the turn
    // was skipped and not lost in rounding.
    const RotatedRect_t square{gdi::RectF{1000, 0, 10, 10}};
    for (const float degrees : {0.00009F, -0.00009F}) {
        RotatedRect_t turned = square;
        turned.Rotate({0, 0}, degrees);
        EXPECT_EQ(turned.GetCorners(), square.GetCorners()) << degrees;
    }
    RotatedRect_t turned = square;
    turned.Rotate({0, 0}, 0.001F);
    EXPECT_LT(turned.GetCorners()[0].y, square.GetCorners()[0].y) << "counter-clockwise: upwards on the screen";
    turned = square;
    // After a quarter turn about its own centre the square covers the same ground, so only the
    // order of its corners shows the turn: corner 0 goes from (1000, 0) to (1000, 10).
    turned.Rotate({1005, 5}, 90);
    EXPECT_NEAR(turned.GetCorners()[0].x, 1000, 1e-3);
    EXPECT_NEAR(turned.GetCorners()[0].y, 10, 1e-3) << "the top left corner goes to the bottom left";
}

TEST(PlacedLabelTest, AlignsAboutItsAnchorAndNeverReadsUpsideDown)
{
    FixedSize_t renderer;
    FeatureRecord_t centred;
    centred.horizontalAlignment = 1;
    centred.verticalAlignment = 1;
    PlacedLabel_t placed{centred, {100, 100}};
    // The size comes from the renderer in this call, so origin and rectangle are read after it.
    // Centred on both axes, the label starts at 100 - 40 / 2 = 80 and 100 - 10 / 2 = 95.
    placed.ComputeBounds(renderer, 0);
    EXPECT_EQ(placed.GetOrigin(), (gdi::PointF{80, 95}));
    EXPECT_EQ(placed.GetRectangle().GetBounds(), (gdi::RectF{80, 95, 40, 10}));

    auto line = LineLabel(3, L"A", {0, 0, 10, 0});
    // At 120 degrees the text would stand on its head; half a turn back gives -60, the same line
    // read the right way up.
    line.angle = 120;
    PlacedLabel_t turned{line, {0, 0}};
    turned.ComputeBounds(renderer, 0);
    EXPECT_FLOAT_EQ(turned.GetAngle(), -60);
}

TEST(LabelCellTest, RefusesCoveredAndNearbySameLabels)
{
    FixedSize_t renderer;
    FeatureRecord_t high, low, again;
    high.priority = 9;
    high.id = 1;
    high.placement = Placement_t::Line;
    low.priority = 2;
    low.id = 2;
    again = high;
    LabelCell_t cell{{0, 0, 200, 200}, 0, 0};
    PlacedLabel_t first{high, {10, 50}};
    first.ComputeBounds(renderer, 0);
    ASSERT_TRUE(cell.MayPlace(first));
    cell.Insert(first);
    PlacedLabel_t covered{low, {15, 52}};
    covered.ComputeBounds(renderer, 0);
    EXPECT_FALSE(cell.MayPlace(covered));
    // Too far away to overlap, but it carries the id of the line label already inserted, and that
    // alone refuses it.
    PlacedLabel_t duplicate{again, {150, 150}};
    duplicate.ComputeBounds(renderer, 0);
    EXPECT_FALSE(cell.MayPlace(duplicate));
    EXPECT_TRUE(cell.HasKey(1));

    again.placement = Placement_t::Point;
    PlacedLabel_t point{again, {150, 150}};
    point.ComputeBounds(renderer, 0);
    EXPECT_TRUE(cell.MayPlace(point)) << "points are never duplicates";

    // The same name of an area under another label id, as a tile beside draws it from another map, is one name
    // within the distance; farther away, or of another kind of label, it is not.
    FeatureRecord_t lake;
    lake.placement = Placement_t::Area;
    lake.priority = 24;
    lake.text = L"Merrow Lake";
    lake.id = 1;
    LabelCell_t lakes{{0, 0, 600, 600}, 0, 0};
    PlacedLabel_t placedLake{lake, {300, 300}};
    placedLake.ComputeBounds(renderer, 0);
    lakes.Insert(placedLake);
    // Offers a variant of the lake without inserting it, so each check meets a cell that holds one
    // label. Beside asks for the comparison with a neighbouring tile, in which equal text can make
    // two ids one name.
    const auto offer = [&](std::uint32_t id, Placement_t placement, gdi::PointF at) {
        FeatureRecord_t other = lake;
        other.id = id;
        other.placement = placement;
        PlacedLabel_t candidate{other, at};
        candidate.ComputeBounds(renderer, 0);
        return lakes.MayPlace(candidate, LabelCell_t::Beside);
    };
    EXPECT_FALSE(offer(117, Placement_t::Area, {330, 385})) << "88 pixels away";
    EXPECT_TRUE(offer(117, Placement_t::Area, {300, 520}));
    EXPECT_TRUE(offer(117, Placement_t::Line, {300, 360}));
    EXPECT_TRUE(offer(117, Placement_t::Point, {300, 360}));

    // Within one tile, or on the screen, a second area of a common name under its own id is another feature: two
    // car parks 88 pixels apart are both named. The same label id is still one label.
    FeatureRecord_t parking = lake;
    parking.text = L"Parking";
    LabelCell_t parks{{0, 0, 600, 600}, 0, 0};
    PlacedLabel_t firstPark{parking, {300, 300}};
    firstPark.ComputeBounds(renderer, 0);
    parks.Insert(firstPark);
    // Leaves out Beside, so equal text is no obstacle and the id decides: another id is accepted
    // at the very offset at which the lake was refused.
    const auto offerPark = [&](std::uint32_t id, Placement_t placement) {
        FeatureRecord_t other = parking;
        other.id = id;
        other.placement = placement;
        PlacedLabel_t candidate{other, {330, 385}};
        candidate.ComputeBounds(renderer, 0);
        return parks.MayPlace(candidate);
    };
    EXPECT_TRUE(offerPark(2, Placement_t::Area));
    EXPECT_TRUE(offerPark(2, Placement_t::Line));
    EXPECT_FALSE(offerPark(1, Placement_t::Area));
}

TEST(SimpleLabelerTest, KeepsWhatLiesInItsBoxAndReadsWhatItWrote)
{
    const geo::Box_t box{geo::Position_t{1000, 1000}, geo::Position_t{0, 0}};
    SimpleLabeler_t labeler{{0, 0, 512, 512}, box};
    labeler.SetMinimumPriority(3);
    FeatureRecord_t inside, outside, faint, point;
    inside.position = point.position = faint.position = geo::Position_t{500, 500};
    inside.priority = point.priority = outside.priority = 5;
    inside.text = L"Lake";
    point.placement = Placement_t::Point;
    point.text = L"Town";
    outside.position = geo::Position_t{2000, 500};
    faint.priority = 2;
    for (const auto& record : {inside, outside, faint, point})
        labeler.AddCandidate(record);
    // Four candidates, two kept: one lies at latitude 2000, north of the box that ends at 1000,
    // and one has priority 2, below the minimum of 3.
    EXPECT_EQ(labeler.GetCount(), 2u);

    bin::stringstream stream;
    labeler.Write(stream);
    SimpleLabeler_t read{{0, 0, 512, 512}, box};
    read.Read(stream);
    ASSERT_TRUE(stream);
    EXPECT_TRUE(read.IsFresh());
    ASSERT_EQ(read.GetLinesAndAreas().size(), 1u);
    EXPECT_EQ(read.GetLinesAndAreas().front().text, L"Lake");
    ASSERT_EQ(read.GetPoints().size(), 1u);

    // The count, lowest byte first, claims 2147483647 records with one byte left. Read fails the
    // stream and leaves the labeler empty.
    bin::stringstream lying{glo::Bytes_t{0xFF, 0xFF, 0xFF, 0x7F, 1}};
    SimpleLabeler_t none{{0, 0, 512, 512}, box};
    none.Read(lying);
    EXPECT_FALSE(lying) << "a count beyond the bytes left is not believed";
    EXPECT_EQ(none.GetCount(), 0u);
}

TEST(SimpleLabelerTest, TheAreasUnderAWholeMapNameNoPlace)
{
    // At 100 semicircles a pixel the box reaches 1000 pixels from the centre, far beyond the
    // screen, and the square is the same in each case. Neither position nor size can therefore
    // explain a missing label.
    const geo::Box_t box{geo::Position_t{100000, 100000}, geo::Position_t{-100000, -100000}};
    const CosProjector_t projector{100, geo::Position_t{0, 0}, {0, 0, 512, 512}};
    const gdi::PointBufferList_t square{{{100, 100}, {400, 100}, {400, 400}, {100, 400}}};
    Labels_t labels;
    labels.texts = {{1, L"TEST MAP"}, {2, L"GREEN LAKE"}};
    const struct {
        std::uint32_t type;
        std::uint32_t label;
        std::size_t labelled;
    } cases[]{{0x4B, 1, 0}, {0x4A, 1, 0}, {0x3C, 2, 1}};
    for (const auto& c : cases) {
        SimpleLabeler_t labeler{{0, 0, 512, 512}, box};
        labeler.LabelArea(labels, c.label, c.type, 0, projector, square, {});
        EXPECT_EQ(labeler.GetCount(), c.labelled) << std::hex << c.type;
    }
}

TEST(SimpleLabelerTest, AnEmptyListStillMarksTheLabelerACutListKeepsWhatCameBeforeAndAFailedStreamLeavesItAlone)
{
    const geo::Box_t box{geo::Position_t{1000, 1000}, geo::Position_t{0, 0}};
    // A count of zero and nothing else. Reading it marks the labeler fresh although it holds no
    // label, so an empty list can be told from one that was never read.
    bin::stringstream empty{glo::Bytes_t{0, 0, 0, 0}};
    SimpleLabeler_t read{{0, 0, 512, 512}, box};
    read.Read(empty);
    EXPECT_TRUE(empty);
    EXPECT_TRUE(read.IsFresh());
    EXPECT_EQ(read.GetCount(), 0u);

    // A list cut short keeps the records before the cut: here the count promises ten, the stream holds two.
    SimpleLabeler_t written{{0, 0, 512, 512}, box};
    FeatureRecord_t lake, town;
    lake.position = town.position = geo::Position_t{500, 500};
    lake.text = L"Lake";
    town.text = L"Town";
    written.AddCandidate(lake);
    written.AddCandidate(town);
    bin::stringstream whole;
    written.Write(whole);
    glo::Bytes_t bytes = whole.GetBytes();
    // Overwrites the lowest byte of the count, so 2 becomes 10 while the records stay as they
    // were. Reading runs out of bytes at the third record: the stream fails, but the first two are
    // kept and the labeler is fresh.
    bytes[0] = 10;
    bin::stringstream cut{bytes};
    SimpleLabeler_t partial{{0, 0, 512, 512}, box};
    partial.Read(cut);
    EXPECT_FALSE(cut);
    EXPECT_TRUE(partial.IsFresh());
    ASSERT_EQ(partial.GetLinesAndAreas().size(), 2u);
    EXPECT_EQ(partial.GetLinesAndAreas().back().text, L"Town");

    bin::stringstream failed{glo::Bytes_t{}};
    std::uint32_t nothing = 0;
    failed >> nothing;
    ASSERT_FALSE(failed);
    SimpleLabeler_t untouched{{0, 0, 512, 512}, box};
    untouched.Read(failed);
    EXPECT_FALSE(untouched.IsFresh());
}

TEST(DymoTest, PlacesLabelsApartAndDrawsThem)
{
    FixedSize_t renderer;
    Dymo_t dymo{{0, 0, 400, 400}};
    dymo.SetRenderer(&renderer);
    FeatureRecord_t a, b;
    a.text = L"A";
    a.priority = 5;
    b.text = L"B";
    b.priority = 4;
    EXPECT_TRUE(dymo.Place(a, {100, 100}));
    // A refused label leaves nothing behind: it may be offered again elsewhere, and it is drawn
    // once.
    EXPECT_FALSE(dymo.Place(b, {105, 102}));
    EXPECT_TRUE(dymo.Place(b, {300, 300}));
    dymo.Draw();
    EXPECT_EQ(renderer.drawn, (std::vector<std::wstring>{L"A", L"B"}));
}

TEST(TextLabelRendererTest, ARoadNumberTakesRoomAroundItForItsShieldAndNoLessThanASquare)
{
    TextLabelRenderer_t renderer;
    FeatureRecord_t text;
    text.type = 1;
    text.text = L"9";
    const gdi::SizeF plain = renderer.Measure(text);
    // A shield adds 8 pixels to the text both ways and is at least as wide as it is high. If the
    // single digit measured 7 by 14, its shield would be 22 by 22, not 15 by 22; the longer number
    // keeps its own width plus 8.
    for (const std::int32_t type : {FirstShieldType, LastShieldType}) {
        FeatureRecord_t shield = text;
        shield.type = type;
        EXPECT_EQ(renderer.Measure(shield), (gdi::SizeF{plain.height + 8, plain.height + 8})) << type;
        shield.text = L"A1234";
        const gdi::SizeF wide = renderer.Measure(shield);
        text.text = shield.text;
        EXPECT_EQ(wide, (gdi::SizeF{renderer.Measure(text).width + 8, plain.height + 8})) << type;
        text.text = L"9";
    }
}

TEST(TileLabelSetTest, LabelsOfATileOnTheOppositeMeridianFollowTheirOwnPositions)
{
    constexpr double Degree = 2147483648.0 / 180;
    const auto at = [&](double longitude) { return geo::Position_t{0, static_cast<std::int32_t>(longitude * Degree)}; };
    // The whole world fits the screen, so the meridian opposite the centre, -170 degrees, is on it.
    CosProjector_t projector{4294967296.0 / 900, at(10), gdi::RectF{0, 0, 1000, 500}, 0.0};
    // The world is 900 pixels wide on a screen of 1000, so the seam is in view. Otherwise the pans
    // below would carry no label across it and the test would prove nothing.
    ASSERT_TRUE(projector.ShowsOppositeMeridian());
    const TileDescriptor_t descriptor{TileKey_t{.productId = 1},
                                      geo::Box_t{geo::Position_t{at(1).GetLongitude(), at(-169).GetLongitude()},
                                                 geo::Position_t{at(-1).GetLongitude(), at(-171.4).GetLongitude()}},
                                      512, 512};
    TileLabelSet_t set{TilePtr_t{glo::MakeSmart<Tile_t>(descriptor, TileLayerFactory_t::Instance())}, projector};
    std::list<FeatureRecord_t> records(2);
    records.front().position = at(-170.5);
    records.back().position = at(-169.5);
    for (auto& record : records)
        set.GetCell().Insert(PlacedLabel_t{record, projector.MapToScreen(record.position)});
    set.FinishPlacement();
    // Each pan carries the seam across a label and the tile's centre, which jump to the other edge of the screen.
    for (const double centre : {9.4, 10.6, 9.4}) {
        // With the centre at 9.4 the seam is at -170.6, west of both labels and of the tile's
        // centre at -170.2; at 10.6 it is at -169.4, east of all three. Reposition is not told the
        // centre, so the set must follow the projector it was made with.
        projector.SetCentre(at(centre));
        set.Reposition();
        for (const auto& label : set.GetCell().GetLabels())
            EXPECT_NEAR(label.GetAnchor().x, projector.MapToScreen(label.GetRecord().position).x, 0.5) << centre;
    }
}

/// A tile manager's listener that hears nothing: the labeler is given its tiles directly.
class NoTiles_t final : public TileManagerListener_t {
public:
    void OnTileReady(const TilePtr_t&) override {}
    void OnTilesChanged(const DescriptorSet_t&, const DescriptorSet_t&) override {}
    void OnTilesCleared() override {}
    void OnTilesDirty(const DescriptorSet_t&) override {}
    void OnAllTilesReady() override {}
};

TEST(TileLabelerTest, LabelsAreComparedWithTheNeighbouringTilesAlsoAcrossTheSeam)
{
    constexpr double Degree = 2147483648.0 / 180;
    // 180 degrees east is the last semicircle before the meridian.
    const auto at = [&](double longitude) {
        // Exactly 180 degrees would be 2147483648, one more than a signed 32-bit integer holds, so
        // it is cut to the largest value.
        return geo::Position_t{0, static_cast<std::int32_t>(std::min(longitude * Degree, 2147483647.0))};
    };
    // Three tiles of a degree across the 180th meridian: columns 4 and 5 west of it, -6 east of it.
    CosProjector_t projector{Degree / 512, at(-180), gdi::RectF{0, 0, 1536, 512}, 0.0};
    NoTiles_t listener;
    tdb::ProductSelection_t selection;
    Scale_t scale;
    const TileManager_t manager{listener, selection, scale, TileLayerFactory_t::Instance()};
    // Labels of 40 by 10 pixels leave gaps at all the distances used below, so one that is refused
    // is refused as a repetition and not for overlapping.
    FixedSize_t renderer;
    TileLabeler_t labeler{manager, projector, renderer};
    const auto tile = [&](std::int32_t column, double west) {
        const geo::Box_t box{geo::Position_t{at(1).GetLongitude(), at(west + 1).GetLongitude()},
                             geo::Position_t{at(-1).GetLongitude(), at(west).GetLongitude()}};
        auto made = glo::MakeSmart<Tile_t>(TileDescriptor_t{TileKey_t{.productId = 1, .column = column}, box, 512, 512},
                                           TileLayerFactory_t::Instance());
        made->CreateLayers();
        return made;
    };
    const auto street = [&](std::uint32_t id, double longitude) {
        auto record = LineLabel(1, L"RING ROAD");
        record.id = id;
        record.position = at(longitude);
        return record;
    };
    // Each tile is 512 pixels wide. Column 5 ends at the meridian where column -6 begins, so these
    // two are neighbours although their numbers are far apart; columns 4 and -6 are not.
    const auto west = tile(4, 178), middle = tile(5, 179), east = tile(-6, -180);
    // One street across the seam, its two proposals 100 pixels apart: named once.
    middle->GetLabeler().GetLinesAndAreas().push_back(street(120, 179.9));
    east->GetLabeler().GetLinesAndAreas().push_back(street(120, -179.9));
    // Another across the edge of the western tiles, its proposals 280 pixels apart: named twice.
    west->GetLabeler().GetLinesAndAreas().push_back(street(130, 178.95));
    // From 178.95 to 179.5 is 0.55 degrees, times 512 about 282 pixels: too far for one name to
    // serve both. The 0.2 degrees across the seam make only 102.
    middle->GetLabeler().GetLinesAndAreas().push_back(street(130, 179.5));
    // The same street in the two tiles that are no neighbours: each names it.
    west->GetLabeler().GetLinesAndAreas().push_back(street(140, 178.3));
    east->GetLabeler().GetLinesAndAreas().push_back(street(140, -179.3));
    // Half a degree south, away from the streets: a name that the tile beside proposes under another label id, 51
    // pixels off across the seam, is named once; two car parks of one tile 102 pixels apart are both named.
    const auto area = [&](std::uint32_t id, const wchar_t* text, double longitude) {
        FeatureRecord_t record;
        record.placement = Placement_t::Area;
        record.text = text;
        record.id = id;
        record.position = geo::Position_t{static_cast<std::int32_t>(-0.5 * Degree), at(longitude).GetLongitude()};
        return record;
    };
    middle->GetLabeler().GetLinesAndAreas().push_back(area(150, L"Merrow Lake", 179.95));
    east->GetLabeler().GetLinesAndAreas().push_back(area(151, L"Merrow Lake", -179.95));
    middle->GetLabeler().GetLinesAndAreas().push_back(area(160, L"Parking", 179.2));
    middle->GetLabeler().GetLinesAndAreas().push_back(area(161, L"Parking", 179.4));
    for (const auto& added : {west, middle, east})
        labeler.AddTile(TilePtr_t{added.Get()});
    labeler.OnAllTilesReady();
    // The street across the seam and the lake count once, the other two streets and the car parks
    // twice: 1 + 1 + 2 + 2 + 2 = 8.
    EXPECT_EQ(labeler.GetPlacedCount(), 8u);

    labeler.OnViewChanged(View_t{projector.GetScale(), projector.GetCentre(), 0.4});
    EXPECT_EQ(labeler.GetPlacedCount(), 8u) << "less than half a degree keeps the placement";
    // A turn of one degree throws the placement away at once, but the labels return only with the
    // next Draw, so the count is 0 between the two calls.
    labeler.OnViewChanged(View_t{projector.GetScale(), projector.GetCentre(), 1});
    EXPECT_EQ(labeler.GetPlacedCount(), 0u) << "a turn places every label again";
    labeler.Draw();
    EXPECT_EQ(labeler.GetPlacedCount(), 8u);
}

} // namespace
} // namespace map
