/*
 * Runs one transfer in two halves: in both directions it first reads from the unit into optional
 * collections, then either stores them, or stores them and sends the account's own. Two arrays
 * indexed by item kind carry the state between the steps: the constructor settles which kinds are
 * wanted, and Fail clears a kind's ok mark, after which later steps pass it over and the closing
 * sentence names it. Workouts and courses share one send template, and a small struct of static
 * functions supplies what differs between them.
 */
#include "fdx/transfer/FitnessXfer.h"

#include "fdb/course/CourseData.h"
#include "fdb/history/History.h"
#include "fdb/workout/collection/WorkoutData.h"
#include "fdx/Exception.h"
#include "fdx/Strings.h"
#include "fdx/transfer/FitnessTransferSettings.h"
#include "glo/Assert.h"
#include "glo/Exception.h"
#include "glo/Optional.h"
#include "glo/win/DebugServer.h"
#include "thr/CancelRequested.h"
#include "zdx/Device.h"
#include "zdx_userdata/Strings.h"

#include <chrono>
#include <vector>

namespace fdx {

namespace {

/// One word, "a and b", or "a, b, and c".
std::wstring JoinItems(const std::vector<std::wstring>& words)
{
    // Takes one to three words; an empty list ends in the assertion, so callers test for emptiness
    // first or pass a list that a failed kind has filled.
    switch (words.size()) {
    case 1:
        return words.front();
    case 2:
        return win::ResourceString_t{strings::TwoItems}.Format({words[0], words[1]});
    case 3:
        return win::ResourceString_t{strings::ThreeItems}.Format({words[0], words[1], words[2]});
    default:
        glo::FailAssertion();
    }
}

/// What a unit that holds none of the wanted kinds is told with, by their number.
std::wstring NothingOnUnit(const std::vector<std::wstring>& words)
{
    namespace said = zdx::userdata::strings;
    switch (words.size()) {
    case 1:
        return win::ResourceString_t{said::NothingOfOne}.Format(words[0]);
    case 2:
        return win::ResourceString_t{said::NothingOfTwo}.Format({words[0], words[1]});
    case 3:
        return win::ResourceString_t{said::NothingOfThree}.Format({words[0], words[1], words[2]});
    default:
        glo::FailAssertion();
    }
}

} // namespace

// Both device references name the same object. The cast is to a reference, so a device of another
// type raises std::bad_cast here, before anything is transferred.
FitnessXfer_t::FitnessXfer_t(zdx::Device_t& device, Direction_t direction, HistoryDatabaseIntf_t* history,
                             WorkoutDatabaseIntf_t* workouts, CourseDatabaseIntf_t* courses,
                             tui::MessageBoxIntf_t& messageBox, DatabaseTransferDlgIntf_t* selection)
    : zdxDevice_(device),
      device_(dynamic_cast<Device_t&>(device)),
      direction_(direction),
      history_(history),
      workouts_(workouts),
      courses_(courses),
      messageBox_(messageBox),
      selection_(selection)
{
    if (direction_ == Direction_t::FromUnit) {
        wanted_[History] = device_.HasCapability(zdx::CapReceiveHistory);
        wanted_[Workouts] = device_.HasCapability(zdx::CapWorkouts);
        wanted_[Courses] = device_.HasCapability(zdx::CapCourses);
    } else {
        // Either capability is enough for a send. A unit with only the send capability is wanted
        // here, yet ReceiveStep skips it, so its received collection stays unset and SendStep has
        // nothing to store before it sends.
        wanted_[Workouts] = device_.HasCapability(zdx::CapWorkouts) || device_.HasCapability(zdx::CapSendWorkouts);
        wanted_[Courses] = device_.HasCapability(zdx::CapCourses) || device_.HasCapability(zdx::CapSendCourses);
    }
}

void FitnessXfer_t::ShowTitle(const win::String_t& title) const
{
    if (titleSink_)
        titleSink_(win::ResourceString_t{title}.GetText());
}

XferResult_t FitnessXfer_t::Run(const thr::CancelRequested_t& cancel, Progress_t* progress)
{
    ShowTitle(strings::ReceivingData);
    if (progress)
        progress->SetPhase(ftx::Phase_t::Initializing, 0);
    ReceiveStep(cancel, progress);
    // A cancel during the receive ends the transfer here, before anything received is stored.
    thr::ThrowIfCancelled(cancel);
    XferResult_t result = direction_ == Direction_t::FromUnit ? StoreStep(cancel) : SendStep(cancel, progress);
    // A cancel that comes during the last step still raises, and the result is dropped, although
    // what was stored or sent by then stays so.
    thr::ThrowIfCancelled(cancel);
    return result;
}

void FitnessXfer_t::Fail(Item_t item, Progress_t* progress)
{
    // Indexed by Item_t, so the order must stay history, workouts, courses.
    static constexpr ftx::Phase_t FailurePhases[ItemCount] = {
        ftx::Phase_t::ActivityTransferFailed, ftx::Phase_t::WorkoutTransferFailed, ftx::Phase_t::CourseTransferFailed};
    // The mark is never set back to true, so a kind that failed to be received is neither stored
    // nor sent later in the same transfer.
    ok_[item] = false;
    if (progress)
        progress->SetPhase(FailurePhases[item], 0);
}

void FitnessXfer_t::ReceiveStep(const thr::CancelRequested_t& cancel, Progress_t* progress)
{
    // Each kind has its own try block, so a communication error in one still lets the next be
    // asked for. Other exceptions, a cancel among them, leave the step at once.
    if (wanted_[Workouts] && device_.HasCapability(zdx::CapWorkouts)) {
        try {
            // The local collection is moved into the member only when the whole receive has
            // returned. An error halfway therefore leaves the member unset, and a partial
            // collection is not stored.
            fdb::WorkoutData_t workouts;
            device_.ReceiveWorkouts(workouts, cancel, progress);
            receivedWorkouts_ = std::move(workouts);
        } catch (const glo::CommunicationsError_t&) {
            Fail(Workouts, progress);
        }
    }
    if (wanted_[Courses] && device_.HasCapability(zdx::CapCourses)) {
        try {
            fdb::CourseData_t courses;
            device_.ReceiveCourses(courses, cancel, progress);
            receivedCourses_ = std::move(courses);
        } catch (const glo::CommunicationsError_t&) {
            Fail(Courses, progress);
        }
    }
    // A send never sets this mark, so the history is read only in a receive.
    if (wanted_[History]) {
        try {
            fdb::History_t history;
            device_.ReceiveFitnessData(history, cancel, progress);
            receivedHistory_ = std::move(history);
        } catch (const glo::CommunicationsError_t&) {
            Fail(History, progress);
        }
    }
}

XferResult_t FitnessXfer_t::StoreStep(const thr::CancelRequested_t& cancel)
{
    if (wanted_[History] && ok_[History]) {
        // A wanted kind that is still ok has been received in full, since in this direction the
        // constructor and ReceiveStep go by the same capability. The assertion also catches a
        // caller that gave no store for a wanted kind.
        glo::Assert(history_ != nullptr && receivedHistory_);
        history_->StoreHistory(*receivedHistory_, cancel);
    }
    thr::ThrowIfCancelled(cancel);
    if (wanted_[Workouts] && ok_[Workouts]) {
        glo::Assert(workouts_ != nullptr && receivedWorkouts_);
        workouts_->StoreReceived(*receivedWorkouts_, messageBox_, cancel);
    }
    thr::ThrowIfCancelled(cancel);
    if (wanted_[Courses] && ok_[Courses]) {
        glo::Assert(courses_ != nullptr && receivedCourses_);
        courses_->StoreReceived(*receivedCourses_, cancel);
    }
    // A kind that is not wanted counts as done. With history and workouts wanted and only the
    // workouts failed, this is false, and the lists below hold one word each, which gives the
    // sentence for a partial receive.
    const bool complete = (!wanted_[History] || ok_[History]) && (!wanted_[Workouts] || ok_[Workouts]) &&
                          (!wanted_[Courses] || ok_[Courses]);
    const auto [succeeded, failed] = SortItems();
    // A unit that holds none of the kinds is told so, in the words for a unit without data, rather than that its
    // data came through.
    if (complete)
        return {ReceivedAny() ? win::ResourceString_t{strings::DataReceived}.GetText() : NothingOnUnit(succeeded),
                true};
    if (succeeded.empty())
        return {win::ResourceString_t{strings::NotReceived}.Format(JoinItems(failed)), false};
    return {win::ResourceString_t{strings::PartlyReceived}.Format({JoinItems(succeeded), JoinItems(failed)}), false};
}

bool FitnessXfer_t::ReceivedAny() const
{
    // An unset optional means that the kind was not asked for or failed; a set but empty one means
    // that the unit had none. Neither counts as data.
    return (receivedHistory_ && !receivedHistory_->IsEmpty()) || (receivedWorkouts_ && !receivedWorkouts_->IsEmpty()) ||
           (receivedCourses_ && !receivedCourses_->IsEmpty());
}

std::pair<std::vector<std::wstring>, std::vector<std::wstring>> FitnessXfer_t::SortItems() const
{
    // In the order of Item_t, because the loop uses one index for the words and for both arrays.
    const win::String_t* words[ItemCount] = {&strings::Activities, &strings::Workouts, &strings::Courses};
    std::pair<std::vector<std::wstring>, std::vector<std::wstring>> sorted;
    for (int item = History; item < ItemCount; ++item) {
        if (wanted_[item])
            (ok_[item] ? sorted.first : sorted.second).push_back(win::ResourceString_t{*words[item]}.GetText());
    }
    return sorted;
}

XferResult_t FitnessXfer_t::SendStep(const thr::CancelRequested_t& cancel, Progress_t* progress)
{
    ShowTitle(strings::SendingData);
    std::vector<std::wstring> sent;
    Names_t refused;
    Names_t unsentCourses;
    // A kind whose receive failed is not sent either: its ok mark is already false, and the final
    // message counts it among the failed.
    if (wanted_[Workouts] && ok_[Workouts]) {
        glo::Assert(workouts_ != nullptr);
        // The unit's workouts are stored before SendWorkouts reads the library, so the measure and
        // the choice work on the store as it is after the merge.
        if (receivedWorkouts_)
            workouts_->StoreReceived(*receivedWorkouts_, messageBox_, cancel);
        thr::ThrowIfCancelled(cancel);
        if (auto word = SendWorkouts(cancel, progress, refused))
            sent.push_back(std::move(*word));
    }
    thr::ThrowIfCancelled(cancel);
    if (wanted_[Courses] && ok_[Courses]) {
        glo::Assert(courses_ != nullptr);
        if (receivedCourses_)
            courses_->StoreReceived(*receivedCourses_, cancel);
        thr::ThrowIfCancelled(cancel);
        if (auto word = SendCourses(cancel, progress, unsentCourses))
            sent.push_back(std::move(*word));
    }
    // Computed only after both sends, since SendItems may still mark a kind as failed.
    const bool complete = (!wanted_[Workouts] || ok_[Workouts]) && (!wanted_[Courses] || ok_[Courses]);
    XferResult_t result = SendMessage(sent, complete);
    // Items left out add a sentence to the message but do not change whether the result is
    // complete.
    if (!refused.empty())
        result.message += win::ResourceString_t{strings::SomeWorkoutsRefused}.GetText();
    // A course whose file would have replaced that of one sent before it stays behind while the others go; the
    // user learns which, as of the workouts that the unit refused.
    if (!unsentCourses.empty()) {
        std::wstring names;
        // The separator goes before each name but the first: two names A and B become "A, B".
        for (const std::wstring& name : unsentCourses)
            names += (names.empty() ? L"" : L", ") + name;
        result.message += win::ResourceString_t{strings::SomeCoursesNotSent}.Format(names);
    }
    return result;
}

/// What a send of workouts needs to know of them.
struct FitnessXfer_t::WorkoutKind_t {
    using Collection_t = fdb::WorkoutData_t;
    using LeftOut_t = UnsupportedWorkouts_t;
    static constexpr Item_t Item = Workouts;
    static constexpr const win::String_t& Word = strings::Workouts;
    /// Whether a cancel during the measure is heard before the user is asked to choose.
    static constexpr bool CancelBeforeChoice = false;

    // SendItems calls these functions by name at compile time, so CourseKind_t must offer the same
    // set with matching parameters.
    static Collection_t ReadAll(FitnessXfer_t& xfer) { return xfer.workouts_->ReadAll(); }
    static Names_t GetRemembered(const FitnessTransferSettings_t& settings)
    {
        return settings.GetUnscheduledWorkouts();
    }
    static void Remember(const FitnessTransferSettings_t& settings, const Names_t& names)
    {
        settings.SetUnscheduledWorkouts(names);
    }
    static bool Fits(FitnessXfer_t& xfer, const Collection_t& library, const thr::CancelRequested_t& cancel,
                     Progress_t* progress)
    {
        return xfer.device_.WorkoutFitsLimits(library, cancel, progress);
    }
    static Names_t GetNames(const Collection_t& library) { return library.GetUnscheduledNames(); }
    static bool Choose(FitnessXfer_t& xfer, Collection_t& library, Names_t& remembered, std::wstring& word)
    {
        // The dialog works on copies, so the caller's library and names change only after the user
        // confirms. The word is passed straight through and may come back empty on a refusal, but
        // SendItems then returns without using it.
        Names_t chosenNames = remembered;
        Collection_t chosen;
        if (!xfer.selection_ ||
            !xfer.selection_->SelectWorkouts(*xfer.workouts_, xfer.device_, chosenNames, chosen, word))
            return false;
        library = std::move(chosen);
        remembered = std::move(chosenNames);
        return true;
    }
    static void Send(FitnessXfer_t& xfer, const Collection_t& library, const thr::CancelRequested_t& cancel,
                     Progress_t* progress)
    {
        xfer.device_.SendWorkouts(library, cancel, progress);
    }
    static std::size_t Count(const Collection_t& library) { return library.GetCount(); }
};

/// The same of courses.
struct FitnessXfer_t::CourseKind_t {
    using Collection_t = fdb::CourseData_t;
    using LeftOut_t = UnsentCourses_t;
    static constexpr Item_t Item = Courses;
    static constexpr const win::String_t& Word = strings::Courses;
    static constexpr bool CancelBeforeChoice = true;

    static Collection_t ReadAll(FitnessXfer_t& xfer) { return xfer.courses_->ReadAll(); }
    static Names_t GetRemembered(const FitnessTransferSettings_t& settings) { return settings.GetCoursesToSend(); }
    static void Remember(const FitnessTransferSettings_t& settings, const Names_t& names)
    {
        settings.SetCoursesToSend(names);
    }
    static bool Fits(FitnessXfer_t& xfer, const Collection_t& library, const thr::CancelRequested_t& cancel,
                     Progress_t* progress)
    {
        return xfer.device_.CourseFitsLimits(library, AsNames(library.GetNames()), cancel, progress);
    }
    static Names_t GetNames(const Collection_t& library) { return AsNames(library.GetNames()); }
    static bool Choose(FitnessXfer_t& xfer, Collection_t& library, Names_t& remembered, std::wstring&)
    {
        // The choice goes into a collection of its own because SelectCourses empties its output,
        // while the library is its input; one object for both would lose the courses to choose
        // from.
        Collection_t chosen;
        if (!xfer.selection_ ||
            !xfer.selection_->SelectCourses(*xfer.courses_, xfer.device_, library, remembered, chosen))
            return false;
        library = std::move(chosen);
        // The names come from the chosen courses themselves, whereas the workout dialog hands back
        // its own list of names.
        remembered = AsNames(library.GetNames());
        return true;
    }
    static void Send(FitnessXfer_t& xfer, const Collection_t& library, const thr::CancelRequested_t& cancel,
                     Progress_t* progress)
    {
        xfer.device_.SendCourses(library, cancel, progress);
    }
    static std::size_t Count(const Collection_t& library) { return library.size(); }
};

// Reads the library, measures it, lets the user narrow it if it does not fit, sends it and
// remembers the choice. An empty result means that nothing of this kind went to the unit; whether
// that was a failure is told only by the ok mark.
template <class Kind>
glo::Optional_t<std::wstring> FitnessXfer_t::SendItems(const thr::CancelRequested_t& cancel, Progress_t* progress,
                                                       Names_t& leftOut)
{
    // The debug log times the reading of the courses and the measure of their room, which take long on a big
    // library.
    constexpr bool traced = Kind::Item == Courses;
    const auto since = [](std::chrono::steady_clock::time_point start) {
        return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
    };
    auto start = std::chrono::steady_clock::now();
    if constexpr (traced)
        win::DebugServer_t::Instance() << "FitnessXferThread_t: Start Get Courses from DB\n";
    typename Kind::Collection_t library = Kind::ReadAll(*this);
    if constexpr (traced)
        win::DebugServer_t::Instance() << "FitnessXferThread_t: Finish Get Courses from DB: elapsed time: "
                                       << since(start) << " ms\n";
    // Returns before the settings are touched, so an empty library does not wipe the names
    // remembered from an earlier send.
    if (library.IsEmpty())
        return {};
    const FitnessTransferSettings_t& settings = GetFitnessTransferSettings();
    Names_t remembered = Kind::GetRemembered(settings);
    std::wstring word = win::ResourceString_t{Kind::Word}.GetText();
    // Restarted so that the second time logged covers the measure alone, without the reading.
    start = std::chrono::steady_clock::now();
    if constexpr (traced)
        win::DebugServer_t::Instance() << "FitnessXferThread_t: Start aDevice.CanFit\n";
    // A unit that stops answering while its room is measured ends the whole transfer with the communication error;
    // only one that stops while it sends fails this kind alone.
    const bool fits = Kind::Fits(*this, library, cancel, progress);
    if constexpr (traced) {
        if (!fits)
            win::DebugServer_t::Instance() << "FitnessXferThread_t: Finish aDevice.CanFit: " << since(start) << " ms\n";
    }
    // For workouts this check is compiled out: a cancel during the measure may still be followed
    // by the dialog, but the check before the send stops it there.
    if constexpr (Kind::CancelBeforeChoice)
        thr::ThrowIfCancelled(cancel);
    // When everything fits, all the names are remembered, so a later send that no longer fits
    // starts the choice from the full set.
    if (fits)
        remembered = Kind::GetNames(library);
    else if (!Kind::Choose(*this, library, remembered, word))
        library.Clear();
    try {
        thr::ThrowIfCancelled(cancel);
        // Reached with an empty library when the choice was refused or no dialog was given. The
        // kind keeps its ok mark, so this is no failure, and the names remembered before stay in
        // the settings.
        if (library.IsEmpty())
            return {};
        // The inner handler takes the exception for left-out items as a report on a finished send:
        // their names are kept and control goes on to the settings. A communication error passes
        // it and reaches the outer handler.
        try {
            Kind::Send(*this, library, cancel, progress);
        } catch (const typename Kind::LeftOut_t& left) {
            leftOut = left.GetNames();
        }
        // Comes after the send, so a communication error leaves the earlier choice in place. Items
        // that the unit left out are remembered with the rest.
        Kind::Remember(settings, remembered);
        // Only what truly went to the unit is called sent.
        if (leftOut.size() >= Kind::Count(library))
            return {};
        // With five workouts and two refused, 2 >= 5 is false and the word is returned; with all
        // five refused the return above applies, and the kind is not called sent although it keeps
        // its ok mark.
        return word;
    } catch (const glo::CommunicationsError_t&) {
        // SendStep reads the mark afterwards, which makes the result incomplete and puts this
        // kind's word among the failed.
        Fail(Kind::Item, progress);
        return {};
    }
}

glo::Optional_t<std::wstring> FitnessXfer_t::SendWorkouts(const thr::CancelRequested_t& cancel, Progress_t* progress,
                                                          Names_t& refused)
{
    return SendItems<WorkoutKind_t>(cancel, progress, refused);
}

glo::Optional_t<std::wstring> FitnessXfer_t::SendCourses(const thr::CancelRequested_t& cancel, Progress_t* progress,
                                                         Names_t& unsent)
{
    return SendItems<CourseKind_t>(cancel, progress, unsent);
}

XferResult_t FitnessXfer_t::SendMessage(const std::vector<std::wstring>& sent, bool complete) const
{
    // The failed words are joined only in this branch, where at least one wanted kind has failed;
    // in a complete transfer the list would be empty and JoinItems would assert.
    if (!complete) {
        // Only what truly went to the unit is called sent.
        const std::wstring failed = JoinItems(SortItems().second);
        if (sent.empty())
            return {win::ResourceString_t{strings::NotSent}.Format(failed), false};
        return {win::ResourceString_t{strings::PartlySent}.Format({JoinItems(sent), failed}), false};
    }
    // Nothing sent without a failure still counts as complete: the library was empty, the choice
    // was refused, or the unit left out every item.
    if (sent.empty())
        return {win::ResourceString_t{strings::NothingSent}.GetText(), true};
    return {win::ResourceString_t{strings::Sent}.Format(JoinItems(sent)), true};
}

} // namespace fdx
