/*
 * Checks the pictures of single labels by size and pixels, and the task that turns placed labels
 * into billboards. Picture tests go through Paint, which gives a new label one record. Task tests
 * first Place records under a measurer of fixed size, then Run the task, which fills the fixture's
 * label set. The order matters, since the task itself refuses to measure. The receiver test hands
 * the filled set on and counts the notifications.
 */
#include "glo/Exception.h"
#include "map/Labeler.h"
#include "map/Styles.h"
#include "map/Symbols.h"
#include "ogl/Exception.h"
#include "ogl/testing/PixelView.h"
#include "ogl_map/LabelRenderTask.h"
#include "thr/CancelRequested.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace ogl {
namespace {

// 2^30 semicircles are 90 degrees, so the region spans both poles and 90 degrees either side of
// the zero meridian, and the test positions are well inside.
const geo::Region_t Wide(geo::Box_t(geo::Position_t(1 << 30, 1 << 30), geo::Position_t(-(1 << 30), -(1 << 30))));

class Fonts_t : public LabelFontsIntf_t {
public:
    gdi::LogFont_t GetFont(const map::FeatureRecord_t&) const override
    {
        // One fixed font for each record keeps the width checks independent of the font cache.
        gdi::LogFont_t font;
        font.height = -13;
        font.SetFaceName(L"DejaVu Sans");
        return font;
    }
};

// Position and colour are the same for each record, so labels differ by kind, id, priority and
// text unless a test changes more. The colour is far from white, so a white pixel found in a
// picture cannot be plain text colour.
map::FeatureRecord_t Record(std::int32_t kind, std::uint32_t id, std::int32_t priority, const std::wstring& text)
{
    map::FeatureRecord_t record;
    record.type = kind;
    record.id = id;
    record.priority = priority;
    record.text = text;
    record.color = gdi::Color{0xFF204080};
    record.position = geo::Position_t(100, 200);
    return record;
}

bool Holds(const gdi::DibSection_t& image, std::uint32_t pixel)
{
    // Whole 32-bit pixels are compared, alpha included, so blended edge pixels do not count. A
    // single fully covered pixel is enough.
    return std::ranges::find(image.GetPixels(), pixel) != image.GetPixels().end();
}

TEST(FontCacheFontsTest, EachRecordGetsTheFontOfItsSizeAndKind)
{
    map::FontCache_t cache(nullptr);
    const FontCacheFonts_t fonts(cache);
    map::FeatureRecord_t record = Record(1, 1, 0, L"x");
    record.labelKind = 3;
    // The expected font comes from the same cache, so this checks which size code and kind are
    // passed on, not what the font looks like.
    EXPECT_EQ(fonts.GetFont(record), cache.GetFont(record.sizeCode, 3));
}

TEST(ShieldTest, AShieldIs32SquareUntilItsTextIsWiderThan26)
{
    // The expected widths are the text width plus 6, but at least 32: 26 + 6 = 32 just fills the
    // square, 30 + 6 = 36 widens it. The height stays 32. A second argument of 1 gives an empty
    // size even for a text 30 wide.
    EXPECT_EQ(ShieldSize(20, 2), (gdi::SizeF{32, 32}));
    EXPECT_EQ(ShieldSize(26, 5), (gdi::SizeF{32, 32}));
    EXPECT_EQ(ShieldSize(30, 2), (gdi::SizeF{36, 32}));
    EXPECT_EQ(ShieldSize(30, 1), (gdi::SizeF{0, 0}));
}

class MapLabelTest : public ::testing::Test {
protected:
    testing::PixelView_t view_ = testing::MakePixelView(64, 64, 1, Wide);
    Fonts_t fonts_;

    glo::AutoPtr_t<MapLabel_t> Paint(map::FeatureRecord_t record)
    {
        // The record is this function's own copy, so whatever SetLabel does to it stays hidden
        // from the test.
        auto label = glo::MakeAuto<MapLabel_t>(*view_.scale, 1, Vector3_t{}, Vector3_t{});
        label->SetLabel(record, fonts_);
        return label;
    }
};

TEST_F(MapLabelTest, ATextLabelIsItsTextWithAHalo)
{
    const auto painted = Paint(Record(1, 7, -3, L"Summit Road"));
    const MapLabel_t& label = *painted;
    // The keys are the record's id and its priority, with the sign kept.
    EXPECT_EQ(label.GetFirstKey(), 7);
    EXPECT_EQ(label.GetSecondKey(), -3);
    ASSERT_TRUE(label.GetImage());
    // The exact size depends on the glyphs of the font, so only lower bounds are checked.
    EXPECT_GT(label.GetWidth(), 40);
    EXPECT_GT(label.GetHeight(), 10);
    EXPECT_EQ(label.GetImage()->GetWidth(), label.GetWidth());
    EXPECT_TRUE(Holds(*label.GetImage(), 0xFF204080));
    EXPECT_TRUE(Holds(*label.GetImage(), 0xFFFFFFFF));
}

TEST_F(MapLabelTest, AShieldIsAsWideAsItsTextNeedsAndKindEightHasNoPicture)
{
    // As the labeler makes them from the label of a line: the code of the shield's kind leads the text, and only
    // what follows it up to a blank is written on the shield.
    const auto shield = [](const std::wstring& text) {
        return map::FeatureRecord_t(0, {}, 1, 0, geo::Position_t(100, 200), {0, 0, 10, 0}, 0, text, 0);
    };
    // The literal is split because a hex escape takes all hex digits after it: joined, the 9 would
    // become part of the code character, and so would A1234 in the wide case below.
    const auto narrow = Paint(shield(L"\x01"
                                     L"9 North"));
    EXPECT_EQ(narrow->GetWidth(), 32);
    EXPECT_EQ(narrow->GetHeight(), 32);
    const auto wide = Paint(shield(L"\x01"
                                   L"A1234-West"));
    // This text has no blank, so all of it after the code is written, and it needs more than the
    // 30 pixels that fit a width of 36.
    EXPECT_GT(wide->GetWidth(), 36);
    EXPECT_EQ(wide->GetHeight(), 32);
    // Kinds that no road names still get the plate of their kind behind their white text.
    for (const std::int32_t kind : {0, 9, 14}) {
        const auto other = Paint(Record(kind, 1, 0, L"42"));
        ASSERT_EQ(other->GetWidth(), 32);
        const gdi::DibSection_t& plate = map::ImageList_t::Instance().GetShield(kind);
        // Index 515 is column 3 of row 16, left of the text at half height, where only the plate
        // shows. It is right only for a picture 32 wide, hence the assertion on the width before
        // it.
        const std::size_t beside = 16 * 32 + 3;
        EXPECT_EQ(other->GetImage()->GetPixels()[beside], plate.GetPixels()[beside]) << kind;
        // An opaque pixel rules out that the two pictures agree merely because both are
        // transparent here.
        EXPECT_EQ(other->GetImage()->GetPixels()[beside] >> 24, 0xFFU) << kind;
        EXPECT_TRUE(Holds(*other->GetImage(), 0xFFFFFFFF)) << kind;
    }

    EXPECT_FALSE(Paint(Record(8, 1, 0, L"Hidden"))->GetImage());
    // Nor does a label that had a picture before it was given kind 8.
    const auto repainted = Paint(Record(1, 1, 0, L"Shown"));
    map::FeatureRecord_t hidden = Record(8, 2, 0, L"Hidden");
    repainted->SetLabel(hidden, fonts_);
    // The new id shows that the second record was taken over, and that the picture was dropped
    // rather than the call ignored.
    EXPECT_EQ(repainted->GetFirstKey(), 2);
    EXPECT_FALSE(repainted->GetImage());
}

// Measures every text as 40 x 12 pixels, so that the labeler places what it is given.
class Measurer_t : public map::LabelRendererIntf_t {
public:
    gdi::SizeF Measure(map::FeatureRecord_t&) override { return {40, 12}; }
    void Draw(map::FeatureRecord_t&, const gdi::PointF&, const map::RotatedRect_t&, float) override {}
};

class LabelRenderTaskTest : public MapLabelTest {
protected:
    // Within a test the anchors differ by at least 300 pixels on some axis, far more than a label
    // of 40 x 12, so no placement fails for an overlap.
    map::Dymo_t placer_{gdi::RectF{0, 0, 1000, 1000}};
    Measurer_t measurer_;
    thr::CancelRequestedFunctor_t cancel_;
    LabelSet_t labels_;

    void Place(const map::FeatureRecord_t& record, const gdi::PointF& anchor)
    {
        // Set before each placement, because Place measures through the renderer and a task that
        // has ended leaves the placer without one.
        placer_.SetRenderer(&measurer_);
        ASSERT_TRUE(placer_.Place(record, anchor));
    }

    void Run()
    {
        // The task lives for this call only. Labels must be placed before it, as its Measure fails
        // an assertion.
        LabelRenderTask_t task(labels_, view_.scale, view_.terrain, fonts_, placer_, cancel_);
        task.Run();
    }
};

TEST_F(LabelRenderTaskTest, EachPlacedLabelBecomesABillboardAtItsMapPosition)
{
    Place(Record(1, 3, 0, L"Lake"), {100, 100});
    Place(Record(1, 2, 0, L"Pass"), {700, 700});
    Run();
    ASSERT_EQ(labels_.size(), 2U);
    // The label with id 3 was placed first, so the set is ordered by key and not by placement.
    EXPECT_EQ((*labels_.begin())->GetFirstKey(), 2);
    // Longitude becomes x and latitude y, so position (100, 200) lands at (200, 100), at height 0
    // on the flat terrain. The window anchor plays no part.
    EXPECT_EQ((*labels_.begin())->GetPosition(), (Vector3_t{200, 100, 0}));
    EXPECT_TRUE((*labels_.begin())->GetImage());
}

TEST_F(LabelRenderTaskTest, OfTwoLabelsWithTheSameKeysOnlyOneStays)
{
    // Both are placed, being far apart, so it is the task that drops the duplicate. The texts
    // differ greatly in width to show which one stayed.
    Place(Record(1, 5, 1, L"I"), {100, 100});
    Place(Record(1, 5, 1, L"The second, far longer"), {700, 700});
    Run();
    ASSERT_EQ(labels_.size(), 1U);
    EXPECT_LT((*labels_.begin())->GetWidth(), 20) << "the first drawn stays";
}

TEST_F(LabelRenderTaskTest, LabelsWithoutAnIdAreDuplicatesOnlyAtTheSamePlaceWithTheSameText)
{
    map::FeatureRecord_t elsewhere = Record(1, 0, 1, L"Spring");
    elsewhere.position = geo::Position_t(300, 400);
    Place(Record(1, 0, 1, L"Spring"), {100, 100});
    Place(elsewhere, {700, 100});
    Place(Record(1, 0, 1, L"Well"), {100, 700});
    // Id 0 identifies nothing, so place and text decide. This one repeats the first in both and is
    // dropped; the second differs by place and the third by text, which leaves three of four.
    Place(Record(1, 0, 1, L"Spring"), {700, 700});
    Run();
    EXPECT_EQ(labels_.size(), 3U);
}

TEST_F(LabelRenderTaskTest, ACancelEndsTheTaskAndTheTaskWithdrawsFromThePlacer)
{
    Place(Record(1, 5, 1, L"First"), {100, 100});
    // Requested before the run, so the task ends without adding the placed label.
    cancel_.RequestCancel();
    EXPECT_THROW(Run(), LabelsAborted_t);
    EXPECT_TRUE(labels_.empty());
    // The ended task is no longer the placer's renderer: drawing reaches nobody.
    EXPECT_NO_THROW(placer_.Draw(0));
    // Called directly, because the helper would set the measurer again and hide that no renderer
    // is left.
    EXPECT_FALSE(placer_.Place(Record(1, 6, 1, L"Later"), {400, 400}));
}

TEST_F(LabelRenderTaskTest, TheTaskDoesNotMeasure)
{
    LabelRenderTask_t task(labels_, view_.scale, view_.terrain, fonts_, placer_, cancel_);
    map::FeatureRecord_t record = Record(1, 1, 1, L"x");
    EXPECT_THROW(task.Measure(record), glo::Assert_t);
}

class Receiver_t : public LabelReceiver_t {
public:
    int changes = 0;

protected:
    void OnLabelsChanged() override { ++changes; }
};

TEST_F(LabelRenderTaskTest, AReceiverTakesEachSetWholeEvenAnEmptyOne)
{
    Place(Record(1, 3, 0, L"Lake"), {100, 100});
    Run();
    Receiver_t receiver;
    receiver.ReplaceLabels(labels_);
    EXPECT_EQ(receiver.GetLabels().size(), 1U);
    // The receiver takes the labels out of the caller's set instead of copying them.
    EXPECT_TRUE(labels_.empty());
    EXPECT_EQ(receiver.changes, 1);

    LabelSet_t none;
    // An empty set still replaces the old labels and notifies, otherwise labels that are gone
    // would stay on view.
    receiver.ReplaceLabels(none);
    EXPECT_TRUE(receiver.GetLabels().empty());
    EXPECT_EQ(receiver.changes, 2);
}

} // namespace
} // namespace ogl
