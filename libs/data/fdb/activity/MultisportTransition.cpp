/*
 * Names, copies and stores a transition; its record is the number, notes and track, followed by
 * the totals that ReadTotals and WriteTotals handle.
 */
#include "fdb/activity/MultisportTransition.h"

#include "fdb/activity/Strings.h"
#include "fdb/stream/Record.h"
#include "glo/NumberText.h"

namespace fdb {

glo::AutoPtr_t<HistoryNode_t> MultisportTransition_t::Clone() const
{
    return glo::MakeAuto<MultisportTransition_t>(*this);
}

std::wstring MultisportTransition_t::GetTypeName() const
{
    return win::ResourceString_t{strings::TransitionTypeName}.GetText();
}

std::wstring MultisportTransition_t::GetName() const
{
    return win::ResourceString_t{strings::TransitionName}.GetText() + L' ' + glo::ToWString(lapNumber_);
}

void MultisportTransition_t::Read(doc::VersionedIstream_t& document)
{
    BeginRead(document);
    // Filled apart, so a read that throws partway leaves this transition as it was.
    MultisportTransition_t read;
    ReadFields(document, read.lapNumber_, read.notes_, read.track_);
    read.ReadTotals(document);
    *this = std::move(read);
}

void MultisportTransition_t::Write(doc::VersionedOstream_t& document) const
{
    BeginWrite(document, GetType());
    // These must stay in the order in which Read takes them, with the totals last.
    WriteFields(document, lapNumber_, notes_, track_);
    WriteTotals(document);
}

} // namespace fdb
