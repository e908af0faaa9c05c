#include "fdb/activity/Run.h"

#include "fdb/activity/Strings.h"
#include "fdb/stream/Record.h"
#include "fdb/workout/WorkoutType.h"
#include "glo/win/LocalizedTime.h"

namespace fdb {
namespace {

constexpr std::uint16_t TypedPlanSince = 106;

} // namespace

glo::AutoPtr_t<HistoryNode_t> Run_t::Clone() const
{
    return glo::MakeAuto<Run_t>(*this);
}

std::wstring Run_t::GetTypeName() const
{
    return win::ResourceString_t{strings::ActivityTypeName}.GetText();
}

std::wstring Run_t::GetName() const
{
    // A start at second 0 is named like any other: a file may well hold one, and a name is asked for by every view
    // that lists the activity, so refusing it would take the view down with it. The user's locale is looked up at
    // each call rather than kept from the first: it is the program's default locale, which nothing changes while the
    // program runs, so every call finds the one that the first would have kept.
    return win::LocalizedTime_t{*GetStartTime()}.FormatDateTime();
}

void Run_t::Read(doc::VersionedIstream_t& document)
{
    Run_t read;
    read.ReadHead(document, TypedPlanSince);
    read.ReadTail(document);
    if (const WorkoutType_t* plan = read.GetTrainingPlan(); plan && plan->GetWorkout().GetName().empty())
        read.SetTrainingPlan({});
    *this = std::move(read);
}

void Run_t::Write(doc::VersionedOstream_t& document) const
{
    WriteHead(document);
    WriteTail(document);
}

} // namespace fdb
