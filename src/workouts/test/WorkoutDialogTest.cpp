/*
 * Drives a workout editing dialog the way a user would and checks its step list, its questions and
 * the workout it leaves behind. A test builds a workout, queues in a ModalScript_t what to do once
 * the dialog is open and how to answer message boxes, and then calls Edit, which blocks in DoModal
 * until the script closes the dialog. The script therefore has to be filled before Edit runs.
 * Afterwards the test reads the result, the messages shown, the workout, which Edit takes by
 * reference, and the sport that the fixture kept.
 */
#include "workouts/WorkoutDialog.h"

#include "afx/testing/ModalScript.h"
#include "afx/testing/User.h"
#include "fdb/profile/Defaults.h"
#include "mat/Units.h"

#include <QApplication>
#include <QStackedWidget>
#include <QTimeEdit>
#include <QTreeWidget>

#include <gmock/gmock.h>

namespace ko {
namespace {

using afx::DialogResult_t;
using afx::testing::Choose;
using afx::testing::Click;
using afx::testing::Find;
using afx::testing::ModalScript_t;
using afx::testing::PressKey;
using afx::testing::TextOf;
using afx::testing::Type;
using testing::ElementsAre;

// The trailing blank belongs to the expected text: a target's sentence follows directly after it,
// as in the speed zone test, which appends "Try to keep my speed" to this constant.
constexpr wchar_t LapStep[] = L"Go until I press the 'lap' button on my device. ";

class WorkoutDialogTest : public testing::Test {
protected:
    // The units are global state, so they are set before each test. The kilometres and paces in
    // the expected sentences, and 0.8 being read as 800 metres, depend on them.
    WorkoutDialogTest() { mat::Units_t::Get().SetDistanceUnits(mat::DistUnitsTypes_t::Metric); }

    // Runs the dialog to its end on the caller's workout. The sport is read while the dialog still
    // exists and is stored whatever the result, so chosenSport_ is also set after Cancel.
    DialogResult_t Edit(fdb::Workout_t& workout, ftx::Sport_t sport = ftx::Sport_t::Other)
    {
        // The predicate returns true for a name that is free; "Intervals" is the one name that
        // counts as taken.
        WorkoutDialog_t dialog{workout, sport, fdb::MakeDefaultUserProfile(),
                               [](const std::wstring& name) { return name != L"Intervals"; }};
        const DialogResult_t result = dialog.DoModal();
        chosenSport_ = dialog.GetSport();
        return result;
    }

    static QTreeWidget& Tree(QWidget& dialog) { return Find<QTreeWidget>(dialog, "steps"); }

    /// Each item's text, depth first.
    static std::vector<std::wstring> Texts(QWidget& dialog)
    {
        std::vector<std::wstring> texts;
        // A std::function, because the lambda has to call itself through a name it can capture. A
        // parent is added before its children, so a repeat at index 1 is followed by its own
        // steps. The invisible root is only the starting point and adds no text.
        std::function<void(QTreeWidgetItem*)> walk = [&](QTreeWidgetItem* item) {
            for (int i = 0; i < item->childCount(); ++i) {
                texts.push_back(item->child(i)->text(0).toStdWString());
                walk(item->child(i));
            }
        };
        walk(Tree(dialog).invisibleRootItem());
        return texts;
    }

    /// The editor of the selected step.
    static QWidget& Editor(QWidget& dialog) { return *Find<QStackedWidget>(dialog, "stepEditor").currentWidget(); }

    // Triggers a command directly by the object name of its QAction, independent of menus,
    // shortcuts and focus.
    static void Run(QWidget& dialog, const char* command)
    {
        dialog.findChild<QAction*>(command)->trigger();
        afx::testing::WaitUntil([] { return true; });
    }

    /// Hours and minutes, digit by digit, as a user types them into the picker.
    static void TypeTime(QWidget& editor, const char* digits)
    {
        // The focus is set once, before the first digit. The picker itself has to move on from
        // hours to minutes, so "0015" ends as 0 hours and 15 minutes.
        afx::testing::Focus(editor, "time");
        // Qt numbers the keys 0 to 9 consecutively, so '5' - '0' = 5 gives Qt::Key_5. The string
        // may hold digits only; a colon would become a different key.
        for (const char* digit = digits; *digit; ++digit)
            PressKey(*editor.window(), static_cast<Qt::Key>(Qt::Key_0 + (*digit - '0')));
    }

    static bool IsEnabled(QWidget& dialog, const char* command)
    {
        return dialog.findChild<QAction*>(command)->isEnabled();
    }

    // The smallest workout the tests start from: named "Easy", with one step that has neither a
    // set length nor a target. It shows in the list as "1. " plus LapStep.
    static fdb::Workout_t OneLapStep()
    {
        fdb::Workout_t workout;
        workout.SetName(L"Easy");
        workout.GetSteps().push_back(
            glo::MakeAuto<fdb::LeafStep_t>(glo::MakeAuto<fdb::DurationOpen_t>(), glo::MakeAuto<fdb::TargetOpen_t>()));
        return workout;
    }

    // Written by Edit on each run; meaningful only after it has returned.
    ftx::Sport_t chosenSport_{};
};

// The new repeat brings a lap step of its own, listed as 2.1. Moving that step up takes it out of
// the repeat, which is then empty and disappears, so the step becomes a plain 2.
TEST_F(WorkoutDialogTest, ARepeatGoesBesideTheSelectionAndGoesWhenItsLastStepLeaves)
{
    fdb::Workout_t workout = OneLapStep();
    ModalScript_t script;
    script
        .Then([](QWidget& dialog) {
            Run(dialog, "newRepeat");
            EXPECT_THAT(Texts(dialog),
                        ElementsAre(std::wstring{L"1. "} + LapStep, L"2. Repeat the steps below 2 times:",
                                    std::wstring{L"2.1. "} + LapStep));
            Run(dialog, "moveStepUp");
            EXPECT_THAT(Texts(dialog), ElementsAre(std::wstring{L"1. "} + LapStep, std::wstring{L"2. "} + LapStep));
            Click(dialog, "cancel");
        })
        .Answer(QMessageBox::Yes);
    EXPECT_EQ(Edit(workout), DialogResult_t::Cancel);
}

TEST_F(WorkoutDialogTest, EscapeAsksBeforeItDropsStepsJustBuiltAndNotWhenNothingChanged)
{
    fdb::Workout_t workout = OneLapStep();
    ModalScript_t script;
    // No answer is queued here, since closing an unchanged workout must not raise a question.
    script.Then([](QWidget& dialog) { PressKey(dialog, Qt::Key_Escape); });
    EXPECT_EQ(Edit(workout), DialogResult_t::Cancel);
    EXPECT_TRUE(script.GetMessages().empty());

    // The same script serves a second run. Answers are used in the order given: No meets the
    // question from Escape, Yes the one from the cancel button. As the first run showed no
    // message, the list checked at the end holds exactly these two.
    script
        .Then([](QWidget& dialog) {
            Run(dialog, "newStep");
            PressKey(dialog, Qt::Key_Escape);
            EXPECT_TRUE(dialog.isVisible()) << "kept on No";
            EXPECT_THAT(Texts(dialog), ElementsAre(std::wstring{L"1. "} + LapStep, std::wstring{L"2. "} + LapStep));
            Click(dialog, "cancel");
        })
        .Answer(QMessageBox::No)
        .Answer(QMessageBox::Yes);
    EXPECT_EQ(Edit(workout), DialogResult_t::Cancel);
    EXPECT_THAT(script.GetMessages(), ElementsAre(L"Discard the changes to the workout \"Easy\"?",
                                                  L"Discard the changes to the workout \"Easy\"?"));
    // The step added in the dialog was discarded, so only the original one is left.
    EXPECT_EQ(workout.GetSteps().size(), 1u);
}

/// A named step and a repeat: a named step's sentence is its name alone, and no sentence tells a rest.
fdb::Workout_t NamedStepAndRepeat()
{
    fdb::Workout_t workout;
    workout.SetName(L"Hills");
    auto repeat = glo::MakeAuto<fdb::RepeatStep_t>(5, glo::MakeAuto<fdb::DurationOpen_t>());
    repeat->GetSteps().push_back(
        glo::MakeAuto<fdb::LeafStep_t>(glo::MakeAuto<fdb::DurationTime_t>(180), glo::MakeAuto<fdb::TargetHR_t>(4)));
    workout.GetSteps().push_back(std::move(repeat));
    // This is top-level item 1, the step that the cancel test edits. It starts with a time of 600
    // seconds, heart rate zone 2, an active intensity and a name, so that each edit there has a
    // value to move away from.
    workout.GetSteps().push_back(glo::MakeAuto<fdb::LeafStep_t>(glo::MakeAuto<fdb::DurationTime_t>(600),
                                                                glo::MakeAuto<fdb::TargetHR_t>(2),
                                                                ftx::Intensity_t::Active, std::wstring{L"Cool down"}));
    return workout;
}

// The list alone can't reveal all of these changes: with a new time or zone the named step still
// reads "Cool down". The question must therefore depend on the step's data and not on its
// displayed sentence.
TEST_F(WorkoutDialogTest, CancelAsksAfterAChangeToAnyFieldOfAStep)
{
    // One edit to the selected step. The field text only labels failures; asks is false where the
    // edit ends at the value it began with, so that no question is due.
    struct Edit_t {
        const char* field;
        std::function<void(QWidget& editor)> change;
        bool asks = true;
    };
    const Edit_t edits[] = {
        {"end", [](QWidget& editor) { Choose(editor, "durationKind", L"When I press the 'lap' button on my device"); }},
        {"time", [](QWidget& editor) { TypeTime(editor, "0015"); }},
        {"target",
         [](QWidget& editor) { Choose(editor, "targetKind", L"I don't have a specific target for this step"); }},
        {"zone", [](QWidget& editor) { Choose(editor, "zone", L"3"); }},
        {"range",
         [](QWidget& editor) {
             Choose(editor, "zone", L"Custom");
             Type(editor, "low", L"61");
         }},
        {"rest", [](QWidget& editor) { Choose(editor, "resting", L"Yes"); }},
        {"name", [](QWidget& editor) { Type(editor, "customName", L"Easy jog"); }},
        {"own name", [](QWidget& editor) { Choose(editor, "hasCustomName", L"No"); }},
        {"rest and back",
         [](QWidget& editor) {
             Choose(editor, "resting", L"Yes");
             Choose(editor, "resting", L"No");
         },
         false},
    };
    for (const Edit_t& edit : edits) {
        fdb::Workout_t workout = NamedStepAndRepeat();
        const fdb::Workout_t original = workout;
        // A new script for each edit keeps the message count below to that edit alone.
        ModalScript_t script;
        script.Then([&](QWidget& dialog) {
            // The selection comes first, because Editor returns whichever page the stack shows at
            // that moment.
            Tree(dialog).setCurrentItem(Tree(dialog).topLevelItem(1));
            edit.change(Editor(dialog));
            Click(dialog, "cancel");
        });
        if (edit.asks)
            script.Answer(QMessageBox::Yes);
        EXPECT_EQ(Edit(workout), DialogResult_t::Cancel) << edit.field;
        // Checks both directions: a missing question fails, and so does a needless one after "rest
        // and back".
        EXPECT_EQ(script.GetMessages().size(), edit.asks ? 1u : 0u) << edit.field;
        EXPECT_EQ(workout, original) << edit.field;
    }

    // The repeat's own fields: its count, and a condition in its place.
    for (const bool byCondition : {false, true}) {
        fdb::Workout_t workout = NamedStepAndRepeat();
        ModalScript_t script;
        script
            .Then([&](QWidget& dialog) {
                Tree(dialog).setCurrentItem(Tree(dialog).topLevelItem(0));
                // The repeat starts with a count of 5. One pass types 6 over it, the other
                // switches to ending on a condition.
                if (byCondition)
                    Click(Editor(dialog), "untilDuration");
                else
                    Type(Editor(dialog), "count", L"6");
                Click(dialog, "cancel");
            })
            .Answer(QMessageBox::Yes);
        EXPECT_EQ(Edit(workout), DialogResult_t::Cancel);
        EXPECT_EQ(script.GetMessages().size(), 1u) << byCondition;
    }
}

TEST_F(WorkoutDialogTest, TheNameHasTheFocusAsTheEditorOpens)
{
    fdb::Workout_t workout = OneLapStep();
    ModalScript_t script;
    script.Then([](QWidget& dialog) {
        EXPECT_EQ(QApplication::focusWidget(), &Find(dialog, "name"));
        Click(dialog, "cancel");
    });
    Edit(workout);
}

// Repeats count towards the limit as well as steps. The loop adds 18 to the first one, making 19:
// one more step fits, but a repeat arrives with a step inside and would make 21. At 20 both
// commands are off.
TEST_F(WorkoutDialogTest, StepsAreOfferedUpToTwenty)
{
    fdb::Workout_t workout = OneLapStep();
    ModalScript_t script;
    script
        .Then([](QWidget& dialog) {
            for (int i = 1; i < 19; ++i)
                Run(dialog, "newStep");
            EXPECT_TRUE(IsEnabled(dialog, "newStep"));
            EXPECT_FALSE(IsEnabled(dialog, "newRepeat"));
            Run(dialog, "newStep");
            EXPECT_FALSE(IsEnabled(dialog, "newStep"));
            EXPECT_FALSE(IsEnabled(dialog, "newRepeat"));
            Click(dialog, "cancel");
        })
        .Answer(QMessageBox::Yes);
    Edit(workout);
}

// Starts from a workout without steps, yet the dialog already offers one to fill in: the warm-up
// is entered before anything is inserted. Focus returns to the list before each list key, since
// those keys act on the selected row.
TEST_F(WorkoutDialogTest, AnAthleteBuildsIntervalsWithTheKeyboardAlone)
{
    fdb::Workout_t workout;
    ModalScript_t script;
    script.Then([](QWidget& dialog) {
        afx::testing::SavePicture(dialog, "workout-editor-empty");
        Type(dialog, "name", L"Track 6x800");
        EXPECT_EQ(dialog.windowTitle(), "Track 6x800");

        // Warm up: ten minutes. The step's fields follow the list of steps.
        afx::testing::Focus(dialog, "steps");
        PressKey(dialog, Qt::Key_Tab);
        EXPECT_EQ(QApplication::focusWidget(), &Find(Editor(dialog), "durationKind"));
        Choose(Editor(dialog), "durationKind", L"After I go for a certain amount of time");
        TypeTime(Editor(dialog), "0010");
        // Six times 800 m at a pace, then two minutes easy.
        afx::testing::Focus(dialog, "steps");
        // Ctrl+Insert adds a repeat and leaves its inner step selected, so the next choices fill
        // in 2.1. The plain Insert further down adds 2.2 beside it, within the same repeat.
        PressKey(dialog, Qt::Key_Insert, Qt::ControlModifier);
        Choose(Editor(dialog), "durationKind", L"After I go a certain distance");
        Type(Editor(dialog), "distance", L"0.8");
        Choose(Editor(dialog), "targetKind", L"Try to keep my speed in a certain zone");
        Choose(Editor(dialog), "zone", L"Custom");
        afx::testing::Focus(dialog, "steps");
        PressKey(dialog, Qt::Key_Insert);
        Choose(Editor(dialog), "durationKind", L"After I go for a certain amount of time");
        TypeTime(Editor(dialog), "0002");
        Choose(Editor(dialog), "resting", L"Yes");
        afx::testing::Focus(dialog, "steps");
        // Two rows up, from 2.2 over 2.1 to the repeat itself, whose editor holds the count.
        PressKey(dialog, Qt::Key_Up);
        PressKey(dialog, Qt::Key_Up);
        Type(Editor(dialog), "count", L"6");
        // Cool down, after the repeat.
        afx::testing::Focus(dialog, "steps");
        // End reaches 2.2, the last row, so the inserted step first lands inside the repeat.
        // Alt+Down then moves it out, behind the repeat, where it becomes 3.
        PressKey(dialog, Qt::Key_End);
        PressKey(dialog, Qt::Key_Insert);
        PressKey(dialog, Qt::Key_Down, Qt::AltModifier);
        // The range runs from slow to fast, so the longer time per kilometre comes first: 6:13 is
        // 373 seconds, about 2.7 m/s, and 4:58 is 298 seconds, about 3.4 m/s.
        EXPECT_THAT(Texts(dialog), ElementsAre(L"1. Go for 00:10:00. ", L"2. Repeat the steps below 6 times:",
                                               L"2.1. Go 0.8 Kilometer. Try to keep my speed between 6:13 /km "
                                               L"and 4:58 /km.",
                                               L"2.2. Go for 00:02:00. ", std::wstring{L"3. "} + LapStep));
        afx::testing::SavePicture(dialog, "workout-editor");
        PressKey(dialog, Qt::Key_Return);
    });
    // Asserted rather than expected, like the sizes below, because the lines after it index into
    // the steps. The casts to references throw if a step has another type, which also fails the
    // test.
    ASSERT_EQ(Edit(workout), DialogResult_t::Ok);

    EXPECT_EQ(workout.GetName(), L"Track 6x800");
    ASSERT_EQ(workout.GetSteps().size(), 3u);
    const fdb::Step_t& repeat = *workout.GetSteps()[1];
    ASSERT_TRUE(repeat.IsRepeat());
    EXPECT_EQ(dynamic_cast<const fdb::RepeatStep_t&>(repeat).GetRepetitions(), 6);
    ASSERT_EQ(repeat.GetSteps().size(), 2u);
    const auto& fast = dynamic_cast<const fdb::LeafStep_t&>(*repeat.GetSteps()[0]);
    EXPECT_EQ(dynamic_cast<const fdb::DurationDistance_t&>(fast.GetDuration()).GetMeters(), 800);
    EXPECT_EQ(fast.GetTarget().GetKind(), fdb::TargetKind_t::Speed);
    EXPECT_TRUE(dynamic_cast<const fdb::LeafStep_t&>(*repeat.GetSteps()[1]).IsResting());
}

TEST_F(WorkoutDialogTest, ANestedWorkoutSurvivesASportChange)
{
    fdb::Workout_t workout = OneLapStep();
    // Built from the inside out, because each list takes over its step by move: inner goes into
    // outer, then outer into the workout. The copy for comparison is taken once all is in place.
    auto inner = glo::MakeAuto<fdb::RepeatStep_t>(3, glo::MakeAuto<fdb::DurationOpen_t>());
    inner->GetSteps().push_back(
        glo::MakeAuto<fdb::LeafStep_t>(glo::MakeAuto<fdb::DurationTime_t>(90), glo::MakeAuto<fdb::TargetHR_t>(2)));
    auto outer = glo::MakeAuto<fdb::RepeatStep_t>(4, glo::MakeAuto<fdb::DurationOpen_t>());
    outer->GetSteps().push_back(std::move(inner));
    workout.GetSteps().push_back(std::move(outer));
    const fdb::Workout_t original = workout;

    ModalScript_t script;
    script.Then([](QWidget& dialog) {
        Choose(dialog, "sport", L"Biking");
        // Four rows: the lap step, the outer repeat, the inner repeat and its step, numbered
        // 2.1.1. Its 90 seconds read as 00:01:30.
        EXPECT_EQ(Texts(dialog).size(), 4u);
        EXPECT_EQ(Texts(dialog)[3], L"2.1.1. Go for 00:01:30. Try to keep my heart rate in zone 2.");
        Click(dialog, "ok");
    });
    ASSERT_EQ(Edit(workout), DialogResult_t::Ok);
    EXPECT_EQ(chosenSport_, ftx::Sport_t::Biking);
    EXPECT_EQ(workout.GetSteps(), original.GetSteps());
}

// The number 7 stands for a sport without an entry in the list, so the field shows an empty text.
// Since the script picks no sport, OK must return that same number instead of replacing it with a
// listed one.
TEST_F(WorkoutDialogTest, ASportThatTheListLacksIsKeptThroughOkAndItsSpeedZonesAreThoseOfOther)
{
    fdb::Workout_t workout = OneLapStep();
    workout.GetSteps().push_back(
        glo::MakeAuto<fdb::LeafStep_t>(glo::MakeAuto<fdb::DurationOpen_t>(), glo::MakeAuto<fdb::TargetSpeed_t>(3)));
    const fdb::StepList_t steps = workout.GetSteps();
    ModalScript_t script;
    script.Then([](QWidget& dialog) {
        EXPECT_EQ(TextOf(dialog, "sport"), L"");
        EXPECT_EQ(Texts(dialog).back(), std::wstring{L"2. "} + LapStep + L"Try to keep my speed in zone 3 (SQUIRREL).");
        Tree(dialog).setCurrentItem(Tree(dialog).topLevelItem(1));
        EXPECT_EQ(TextOf(Editor(dialog), "zone"), L"3 - SQUIRREL");
        Click(dialog, "ok");
    });
    ASSERT_EQ(Edit(workout, static_cast<ftx::Sport_t>(7)), DialogResult_t::Ok);
    EXPECT_EQ(static_cast<int>(chosenSport_), 7);
    EXPECT_EQ(workout.GetSteps(), steps);
}

// Each refused OK shows a message and leaves the dialog open, so the script can go on. A change of
// sport doesn't free a taken name. The last name is cut to its first 15 characters, and the
// discard question quotes it in that form.
TEST_F(WorkoutDialogTest, ANameMustBeGivenAndBeFree)
{
    fdb::Workout_t workout = OneLapStep();
    const fdb::Workout_t original = workout;
    ModalScript_t script;
    script
        .Then([](QWidget& dialog) {
            Type(dialog, "name", L"");
            Click(dialog, "ok");
            Type(dialog, "name", L"Intervals");
            Choose(dialog, "sport", L"Running");
            Click(dialog, "ok");
            Type(dialog, "name", L"Tempo run on the hills");
            EXPECT_EQ(TextOf(dialog, "name"), L"Tempo run on th");
            Click(dialog, "cancel");
        })
        .Answer(QMessageBox::Ok)
        .Answer(QMessageBox::Ok)
        .Answer(QMessageBox::Yes);
    EXPECT_EQ(Edit(workout), DialogResult_t::Cancel);
    EXPECT_THAT(script.GetMessages(),
                ElementsAre(L"Please enter a name for the workout.",
                            L"A workout with the name you specified already exists. Please enter a different name.",
                            L"Discard the changes to the workout \"Tempo run on th\"?"));
}

TEST_F(WorkoutDialogTest, TabRunsFromTheStepsThroughTheSelectedStepsFields)
{
    fdb::Workout_t workout = OneLapStep();
    ModalScript_t script;
    script
        .Then([](QWidget& dialog) {
            // Gives the first step a time field, which the tab order is expected to reach. The new
            // step takes the selection, so Up is needed to return to the first.
            Choose(Editor(dialog), "durationKind", L"After I go for a certain amount of time");
            Run(dialog, "newStep");
            afx::testing::Focus(dialog, "steps");
            PressKey(dialog, Qt::Key_Up);
            const auto tab = [&dialog] {
                PressKey(dialog, Qt::Key_Tab);
                // An empty string when nothing has the focus, so that the comparison fails without
                // following a null pointer.
                return QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString{};
            };
            EXPECT_EQ(tab(), "durationKind");
            EXPECT_EQ(tab(), "time");
            // An object name need not be unique within the dialog, so the pointer confirms that
            // the focus is in the selected step's own editor.
            EXPECT_EQ(&Find(Editor(dialog), "time"), QApplication::focusWidget());
            Click(dialog, "cancel");
        })
        .Answer(QMessageBox::Yes);
    Edit(workout);
}

TEST_F(WorkoutDialogTest, CancelLeavesTheWorkoutAsItWas)
{
    fdb::Workout_t workout = OneLapStep();
    const fdb::Workout_t original = workout;
    ModalScript_t script;
    script
        .Then([](QWidget& dialog) {
            Type(dialog, "name", L"Other");
            Run(dialog, "newStep");
            Click(dialog, "cancel");
        })
        .Answer(QMessageBox::Yes);
    EXPECT_EQ(Edit(workout), DialogResult_t::Cancel);
    // Compares the whole workout, which covers both the changed name and the added step.
    EXPECT_EQ(workout, original);
}

} // namespace
} // namespace ko
