/*
 * Ties the content of a FIT file to its directory entry and derives a display name from both. The
 * entry is made from the parsed messages, so parser_ has to be filled before MakeDirectoryEntry
 * runs. Files built from messages have meta data; files read by SetData have none, so their data
 * type reads as 0 and their name comes from the path.
 */
#include "fit/File.h"

#include "fit/DirectoryEntry.h"
#include "fit/Exception.h"
#include "glo/Assert.h"
#include "glo/win/LocalizedTime.h"
#include "glo/win/Path.h"

#include <utility>

namespace fit {

namespace {

// Joins the parts that are present with hyphens. Creation time, manufacturer 15, product 22, type
// 4 and number 2 give "20100315-143005-15-22-WAFS-4-2".
std::wstring MakeNameOf(const fit1::FITDeviceGlobalUniqueIdentifier_t& identity,
                        const glo::Optional_t<std::wstring>& fileName)
{
    std::wstring name;
    if (identity.id) {
        if (const auto created = glo::Time_t::FromDeviceTime(*identity.id))
            name = FormatFileTime(*created) + L'-';
    } else if (fileName) {
        // Stands in for the time when the identity has none. The name is cut at its first dot, so
        // "Ride.old.fit" gives "Ride-"; without a dot it is taken whole.
        name = fileName->substr(0, fileName->find(L'.')) + L'-';
    }
    if (identity.manufacturer)
        name += std::to_wstring(*identity.manufacturer) + L'-';
    if (identity.product)
        name += std::to_wstring(*identity.product) + L'-';
    name += L"WAFS-" + std::to_wstring(identity.fileType);
    if (identity.fileNumber)
        name += L'-' + std::to_wstring(*identity.fileNumber);
    return name;
}

} // namespace

std::wstring FormatFileTime(glo::Time_t time)
{
    const win::LocalizedTime_t local{time};
    return local.FormatDate(L"yyyyMMdd'-'") + local.FormatTime(L"HHmmss");
}

File_t::File_t(bool keepDeviceIdentity) : keepDeviceIdentity_(keepDeviceIdentity) {}

File_t::File_t(std::vector<Message_t> messages, bool keepDeviceIdentity,
               glo::Optional_t<fit1::FITDeviceMetaData_t> metaData)
    : parser_(std::move(messages)), keepDeviceIdentity_(keepDeviceIdentity)
{
    // The data type is what sends GetDisplayName to the identity instead of the path. The
    // identifier left empty here is filled in by MakeDirectoryEntry when there is a file_id
    // message.
    if (!metaData)
        metaData.Emplace().fileDataType = FitFileDataType;
    entry_ = MakeDirectoryEntry(std::move(metaData), parser_, keepDeviceIdentity_);
}

void File_t::SetData(bin::istream& stream)
{
    // Read replaces the parser only once the stream has been read, so without this reset a failing
    // stream would leave the former content in place.
    parser_ = {};
    parser_.Read(stream);
    entry_ = MakeDirectoryEntry({}, parser_, keepDeviceIdentity_);
}

void File_t::Write(bin::ostream& stream) const
{
    parser_.Write(stream);
}

void File_t::Clear()
{
    parser_ = {};
    entry_.Reset();
    path_.Reset();
}

const glo::Bytes_t& File_t::GetData() const
{
    glo::Assert(HasData());
    return parser_.GetData();
}

void File_t::SetPath(std::wstring path)
{
    path_ = std::move(path);
}

void File_t::SetFileTime(glo::Time_t time)
{
    RequireEntry();
    entry_->osLastModifiedTime = time;
}

void File_t::SetFileName(std::wstring name)
{
    RequireEntry();
    entry_->osFileName = std::move(name);
}

glo::Optional_t<std::wstring> File_t::GetFileName() const
{
    RequireEntry();
    return entry_->osFileName;
}

std::uint8_t File_t::GetFileDataType() const
{
    return GetMetaData().fileDataType.GetOr(0);
}

Identifier_t File_t::GetIdentifier() const
{
    const auto& stored = GetMetaData().wafsIdentifier;
    return stored ? Identifier_t{stored->Get()} : Identifier_t{};
}

glo::Time_t File_t::GetLastModifiedTime() const
{
    return GetMetaData().lastModifiedTime.GetOr(glo::Time_t{});
}

std::wstring File_t::GetDisplayName() const
{
    if (GetFileDataType() != FitFileDataType)
        return path_ ? win::SplitPath_t{*path_}.GetFileName() : L"Unknown";
    // The entry needs no check: the data type compared above can only have come from its meta
    // data.
    if (entry_->globalUniqueIdentifier)
        return MakeNameOf(*entry_->globalUniqueIdentifier, entry_->osFileName);
    // Without a file_id message, the modification time and the packed identifier make the name.
    // Type 4 with number 2 is 2 << 8 | 4 = 516, so it ends in "-WAFS-128-516".
    return FormatFileTime(GetLastModifiedTime()) + L"-WAFS-" + std::to_wstring(FitFileDataType) + L'-' +
           std::to_wstring(GetIdentifier().value);
}

// The default argument is evaluated at the call, so the exception carries the place in the calling
// method and not this one.
void File_t::RequireEntry(std::source_location where) const
{
    // Named, as the failure of a stream is, so that a log of it tells what went wrong.
    if (!entry_)
        throw BadStream_t{L"The FIT file holds no data", where};
}

const fit1::FITDeviceMetaData_t& File_t::GetMetaData() const
{
    // Static, because the getters hold a reference to it after the return.
    static const fit1::FITDeviceMetaData_t none;
    return entry_ && entry_->deviceMetaData ? *entry_->deviceMetaData : none;
}

} // namespace fit
