#include "fdb/activity/MultisportRun.h"

#include "fdb/activity/Strings.h"
#include "fdb/stream/Record.h"
#include "fdb_records/RunWorkout.h"
#include "glo/win/LocalizedTime.h"

#include <utility>

namespace fdb {
namespace {

constexpr std::uint16_t TypedPlanSince = 108;

} // namespace

MultisportRun_t::MultisportRun_t(glo::Time_t startTime, glo::Optional_t<FitnessTrack_t> track,
                                 const RunWorkout_t& record, Creator_t creator)
    : AbstractRun_t(startTime, std::move(track), record, std::move(creator)), sport_(record.sport)
{
}

glo::AutoPtr_t<HistoryNode_t> MultisportRun_t::Clone() const
{
    return glo::MakeAuto<MultisportRun_t>(*this);
}

std::wstring MultisportRun_t::GetTypeName() const
{
    return win::ResourceString_t{strings::LegTypeName}.GetText();
}

std::wstring MultisportRun_t::GetName() const
{
    // Named at second 0 too, as an activity is (see Run_t::GetName).
    return win::LocalizedTime_t{*GetStartTime()}.FormatTime();
}

bool MultisportRun_t::Equals(const AbstractRun_t& other) const
{
    // The activity part first: its comparison of the tracks numbers and traces itself whatever the kind or sport of
    // the other activity.
    if (!AbstractRun_t::Equals(other))
        return false;
    const auto* leg = dynamic_cast<const MultisportRun_t*>(&other);
    return leg && sport_ == leg->sport_;
}

void MultisportRun_t::Read(doc::VersionedIstream_t& document)
{
    MultisportRun_t read;
    read.ReadHead(document, TypedPlanSince);
    read.sport_ = ReadEnum(document, ftx::Sport_t::Other);
    read.ReadTail(document);
    *this = std::move(read);
}

void MultisportRun_t::Write(doc::VersionedOstream_t& document) const
{
    WriteHead(document);
    WriteField(document, sport_);
    WriteTail(document);
}

} // namespace fdb
