/*
 * Names, copies and stores a multisport session, whose record holds the start time and then the
 * notes, in the same order for Read and Write.
 */
#include "fdb/activity/MultisportSession.h"

#include "fdb/activity/Strings.h"
#include "fdb/stream/Record.h"
#include "glo/win/LocalizedTime.h"

namespace fdb {

glo::AutoPtr_t<HistoryNode_t> MultisportSession_t::Clone() const
{
    return glo::MakeAuto<MultisportSession_t>(*this);
}

std::wstring MultisportSession_t::GetTypeName() const
{
    return win::ResourceString_t{strings::SessionTypeName}.GetText();
}

std::wstring MultisportSession_t::GetName() const
{
    // Named at second 0 too, as an activity is (see Run_t::GetName).
    return win::LocalizedTime_t{startTime_}.FormatDateTime();
}

void MultisportSession_t::Read(doc::VersionedIstream_t& document)
{
    BeginRead(document);
    // Filled apart from this session, which is replaced only once CheckStream has returned. The
    // fresh object has no track, so one held before the call is gone afterwards.
    MultisportSession_t read;
    ReadFields(document, read.startTime_, read.notes_);
    CheckStream(document);
    *this = std::move(read);
}

void MultisportSession_t::Write(doc::VersionedOstream_t& document) const
{
    BeginWrite(document, GetType());
    WriteFields(document, startTime_, notes_);
}

} // namespace fdb
