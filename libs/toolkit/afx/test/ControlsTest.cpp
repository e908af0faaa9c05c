/*
 * Tests the toolkit's fields, by real key presses where typing and focus matter and by setting the
 * text where only reading or showing a value does. A number field holds typed input to its maximum
 * at once and to its minimum when the focus leaves, so NumberWindow_t offers a second field to
 * move to. The tests for names, lists, times and links likewise act on a control and then read
 * back its text, value or look.
 */
#include "afx/controls/ComboBox.h"
#include "afx/controls/DateTimeCtrl.h"
#include "afx/controls/EditCtrl.h"
#include "afx/controls/EditCtrlMB.h"
#include "afx/controls/Static.h"
#include "afx/dialog/Layout.h"
#include "afx/test/Browser.h"
#include "afx/testing/User.h"
#include "support/Environment.h"

#include <gmock/gmock.h>

#include <QClipboard>
#include <QDesktopServices>
#include <QGuiApplication>
#include <QTest>
#include <QToolTip>

namespace afx::testing {
namespace {

/// A number field, and somewhere else for the focus to go.
struct NumberWindow_t : QWidget {
    explicit NumberWindow_t(const EditCtrl_t::Options_t& options) : field("field", options)
    {
        LayOut(*this, Row({field, other}));
        Activate(*this);
    }

    std::wstring AfterTyping(const std::wstring& text)
    {
        Type(*this, "field", text);
        return GetText(field);
    }

    std::wstring AfterLeaving()
    {
        Focus(*this, "other");
        return GetText(field);
    }

    EditCtrl_t field;
    Ctrl_t<QLineEdit> other{"other"};
};

// The text is loaded, not typed, so the result is what FindValue alone makes of it; an empty
// result means no usable number.
template <class T>
glo::Optional_t<T> Read(const wchar_t* text, const EditCtrl_t::Options_t& options = {})
{
    EditCtrl_t field{"field", options};
    SetText(field, text);
    return field.FindValue<T>();
}

TEST(EditCtrl, ReadsTheNumberWithWhichTheTextBeginsWithTheLocalesDecimalSignOrThePoint)
{
    // Reading stops at the first character that cannot continue the number: "1e" gives 1 and
    // "0x10" gives 0. 72.46 becomes 72.5 at one decimal, the default, and 1e999 is beyond a
    // double.
    const std::pair<const wchar_t*, glo::Optional_t<double>> cases[] = {
        {L"72,5", 72.5}, {L"72.46", 72.5}, {L" +.5kg", 0.5}, {L"1e3", 1000},  {L"1E3", 1000},
        {L"1e", 1},      {L"0x10", 0},     {L"-3", -3},      {L"1e15", 1e15}, {L"   ", {}},
        {L"inf", {}},    {L"INF", {}},     {L"+-1", {}},     {L"1e999", {}}};
    for (const char* locale : support::OtherLocales) {
        const support::ScopedLocale_t local{locale};
        for (const auto& [text, value] : cases)
            EXPECT_EQ(Read<double>(text, {.fixed = true}), value) << locale << " " << Text_t{text}.toStdString();
        // A half goes up here, where rounding to even would give 92.
        EXPECT_EQ(Read<float>(L"92.5", {.fixed = true, .decimals = 0}), 93.f) << locale;
        EXPECT_FALSE(Read<float>(L"1e39")) << locale;
    }
}

TEST(EditCtrl, IntegerKindsKeepTheirRanges)
{
    EXPECT_EQ(Read<std::uint8_t>(L"0x10"), std::uint8_t{16});
    // 250 fits the type and is lowered to the maximum; 300 does not fit a byte and gives no value
    // at all. A negative number is refused for a byte, while 16 bits wrap it: 65536 - 5 = 65531.
    EXPECT_EQ(Read<std::uint8_t>(L"250", {.maximum = 240}), std::uint8_t{240});
    EXPECT_FALSE(Read<std::uint8_t>(L"300", {.maximum = 240}));
    EXPECT_FALSE(Read<std::uint8_t>(L"-5"));
    EXPECT_EQ(Read<std::uint16_t>(L"-5"), std::uint16_t{65531});
    EXPECT_FALSE(Read<std::uint16_t>(L"65536"));
}

TEST(EditCtrl, ShowsAValueWithinItsLimits)
{
    EditCtrl_t weight{"weight", {.fixed = true, .decimals = 1, .minimum = 0}};
    weight.SetValue(-3.f);
    EXPECT_EQ(GetText(weight), L"0.0");

    EditCtrl_t heartRate{"heartRate", {.maximum = 240}};
    heartRate.SetValue<std::uint8_t>(250);
    EXPECT_EQ(GetText(heartRate), L"240");
}

TEST(EditCtrl, TellsEmptyFromUnreadable)
{
    EditCtrl_t field{"field"};
    float value = 7;
    // An empty field leaves the caller's variable alone; an unreadable one, below, sets it to 0
    // before the caller sees the exception.
    EXPECT_THROW(field.GetValue(value), EmptyInput_t);
    EXPECT_EQ(value, 7);

    SetText(field, L"abc");
    EXPECT_THAT([&] { field.GetValue(value); },
                ::testing::Throws<glo::InvalidInput_t>(::testing::Property(&glo::InvalidInput_t::GetInput, L"abc")));
    EXPECT_EQ(value, 0);
}

TEST(EditCtrl, TheMaximumAppliesWhileTypingAtTheShownPrecision)
{
    NumberWindow_t window{{.fixed = true, .decimals = 2, .minimum = 0, .maximum = 100}};
    // At two decimals 100.004 is still 100.00, so it may stay; 100.006 would be 100.01 and gives
    // way to the maximum, selected so that the next key replaces it.
    EXPECT_EQ(window.AfterTyping(L"100.004"), L"100.004");
    EXPECT_EQ(window.AfterTyping(L"100.006"), L"100.00");
    EXPECT_EQ(window.field.selectedText(), "100.00");
    EXPECT_EQ(window.AfterTyping(L""), L"0.00");
    EXPECT_EQ(window.AfterTyping(L"x"), L"0.00");

    // Without decimals there is no shown precision to hide an excess: a negative count rounds to tens, and still
    // the maximum applies.
    NumberWindow_t tens{{.decimals = -1, .maximum = 100}};
    EXPECT_EQ(tens.AfterTyping(L"104"), L"100");
}

TEST(EditCtrl, TheMinimumWaitsUntilTheFocusLeaves)
{
    NumberWindow_t window{{.decimals = 0, .minimum = 30, .maximum = 240, .emptyAllowed = true}};
    std::wstring lastEdit;
    OnEdit(window.field, [&] { lastEdit = GetText(window.field); });
    // 5 may be the beginning of 50, so it is left alone until the focus goes.
    EXPECT_EQ(window.AfterTyping(L"5"), L"5");
    EXPECT_EQ(window.AfterLeaving(), L"30");
    // The correction on leaving counts as an edit; the one made by SetMinimum, further down, does
    // not.
    EXPECT_EQ(lastEdit, L"30");

    window.field.SetMinimum(92.5);
    EXPECT_EQ(GetText(window.field), L"93");
    EXPECT_EQ(lastEdit, L"30");

    window.AfterTyping(L"");
    EXPECT_EQ(window.AfterLeaving(), L"");
}

TEST(EditCtrl, LimitsBeyond32BitsSurviveRounding)
{
    EditCtrl_t field{"field", {.fixed = true, .decimals = 2}};
    // 5e9 is more than 32 bits hold, even before a scaling by 100 for two decimals.
    field.SetMaximum(5e9);
    field.SetValue(6e9);
    EXPECT_EQ(GetText(field), L"5000000000.00");
}

TEST(EditCtrlMB, CutsWhatIsTypedButNotWhatIsLoaded)
{
    QWidget window;
    EditCtrlMB_t name{"name", 4};
    LayOut(window, name);
    Activate(window);
    SetText(name, L"Morning run");
    EXPECT_EQ(GetText(name), L"Morning run");
    // The limit counts characters, not bytes: É takes two in UTF-8.
    Type(window, "name", L"Évening");
    EXPECT_EQ(GetText(name), L"Éven");
}

TEST(EditCtrlMB, TakesWhatFitsAtTheCaretKeepsTheRestAndSaysHowMuchItKeeps)
{
    QWidget window;
    EditCtrlMB_t name{"name", 15};
    LayOut(window, name);
    Activate(window);
    Type(window, "name", L"Lake loop");
    EXPECT_FALSE(QToolTip::isVisible());

    name.setCursorPosition(5);
    QTest::keyClicks(&name, "intervals ");
    // Nine of 15 characters are taken, so six of the ten typed go in at the caret, which moves
    // from 5 to 11.
    EXPECT_EQ(GetText(name), L"Lake intervloop");
    EXPECT_EQ(name.cursorPosition(), 11);
    EXPECT_EQ(QToolTip::text(), "At most 15 characters are kept.");

    // A paste in place of a selection: as much of it as fits.
    QGuiApplication::clipboard()->setText("hill run");
    // Without the six selected characters nine remain, so six of the eight pasted fit: "hill r".
    name.setSelection(5, 6);
    QTest::keyClick(&name, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(GetText(name), L"Lake hill rloop");
}

TEST(ComboBox, KeepsValuesWithTheirEntries)
{
    ComboBox_t<std::string> combo{"port"};
    combo.AddItem(L"First", "a");
    combo.AddItem(L"Second", "b");
    combo.AddItem(L"Third", "c");
    combo.RemoveItem(0);
    EXPECT_TRUE(combo.Select("c"));
    EXPECT_FALSE(combo.Select("a"));
    EXPECT_EQ(GetText(combo), L"Third");
    EXPECT_EQ(combo.GetSelected(), "c");
    combo.Clear();
    EXPECT_THROW(combo.GetSelected(), glo::OutOfRange_t);
}

// Gives one offset for any time, which a test can change while a control is using it.
struct FixedOffset_t : glo::UserUtcOffsetBase_t {
    glo::TimeSpan_t GetUtcOffset(const glo::Time_t&) const override { return offset; }
    glo::TimeSpan_t GetUtcOffset(const std::tm&) const override { return offset; }
    glo::TimeSpan_t offset;
};

TEST(DateTimeCtrl, EditsAnInstantAtTheUsersOffset)
{
    const support::ScopedTimeZone_t zone{"America/Chicago"};
    const glo::Time_t start{2009, 3, 8, 7, 30, 15}; // 2:30 at UTC-5, which Chicago skipped that day
    const glo::Time_t latest{2009, 3, 9, 0, 0, 0};
    FixedOffset_t offsets;
    offsets.offset = glo::TimeSpan_t{-5 * glo::SecondsPerHour};
    DateTimeCtrl_t control{"start", offsets};
    int changes = 0;
    control.OnChange([&] { ++changes; });
    control.Init(DateTimeCtrl_t::Zone_t::UserOffset, glo::Time_t{0}, latest, start);
    EXPECT_EQ(TextOf(control, "time"), L"2:30:15 AM");
    EXPECT_EQ(control.GetTime(), start);
    EXPECT_EQ(changes, 0);

    // 23:00 at UTC-5 is 4:00 UTC on 9 March, later than the latest time allowed, which is returned
    // instead.
    Find<QTimeEdit>(control, "time").setTime({23, 0});
    EXPECT_EQ(control.GetTime(), latest);
    EXPECT_EQ(changes, 1);

    offsets.offset = {};
    control.SetFormat(start);
    EXPECT_EQ(TextOf(control, "time"), L"11:00:00 PM UTC");
}

TEST(HyperLink, OpensItsTargetAndThenLooksVisited)
{
    Browser_t browser;
    QDesktopServices::setUrlHandler("https", &browser, "Open");
    QWidget window;
    HyperLink_t link{"link"};
    link.SetLink(L"Updates", L"https://velmor.example/updates");
    link.SetBold(true);
    link.SetUnderline(false);
    LayOut(window, link);
    Activate(window);
    Click(window, "link");
    // Removed while `browser` still exists, since the handler is kept for the whole process.
    QDesktopServices::unsetUrlHandler("https");
    EXPECT_EQ(browser.opened, QUrl{"https://velmor.example/updates"});
    EXPECT_EQ(link.foregroundRole(), QPalette::LinkVisited);
    EXPECT_EQ(link.palette().color(link.foregroundRole()), QColor(85, 26, 139));
    // Being visited overrides the look set above.
    EXPECT_FALSE(link.font().bold());
    EXPECT_TRUE(link.font().underline());
}

} // namespace
} // namespace afx::testing
