#include "fdb/history/Folder.h"

#include "fdb/history/Strings.h"
#include "fdb/stream/Record.h"
#include "glo/NoCase.h"

namespace fdb {

glo::AutoPtr_t<HistoryNode_t> Folder_t::Clone() const
{
    return glo::MakeAuto<Folder_t>(*this);
}

std::wstring Folder_t::GetTypeName() const
{
    return win::ResourceString_t{strings::FolderTypeName}.GetText();
}

bool Folder_t::IsBefore(const HistoryNode_t& other) const
{
    return glo::NoCaseLess(name_, other.GetName());
}

bool Folder_t::HasSameName(const HistoryNode_t& other) const
{
    return glo::NoCaseEqual(name_, other.GetName());
}

void Folder_t::Read(doc::VersionedIstream_t& document)
{
    BeginRead(document);
    Folder_t read;
    // The record keeps a kind byte, of which only whether it is 0 means anything: 0 is a folder of the user's, any
    // other value a root. So it is held as that answer, and written back as 1.
    ReadFields(document, read.name_, read.notes_, read.isRoot_);
    CheckStream(document);
    *this = std::move(read);
}

void Folder_t::Write(doc::VersionedOstream_t& document) const
{
    BeginWrite(document, GetType());
    WriteFields(document, name_, notes_, isRoot_);
}

} // namespace fdb
