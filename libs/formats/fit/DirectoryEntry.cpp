/*
 * Derives a directory entry from a parsed file. The type in the file_id message selects a rule,
 * the rule selects which other values of that message are copied into the identity, and values
 * left out or absent stay empty. Without a file_id message the entry gets no identity, and the
 * meta data passes through as given.
 */
#include "fit/DirectoryEntry.h"

#include "fit/Identifier.h"
#include "fit/profile/Fields.h"

#include <utility>

namespace fit {

namespace {

/// Which values of its file_id message tell one file of a type from another.
struct IdentityRule_t {
    bool timeCreated = false;
    // Covers manufacturer, product and serial number, which are taken or left together.
    bool device = false;
    bool number = false;
};

IdentityRule_t GetIdentityRule(FileType_t type, bool keepDeviceIdentity)
{
    switch (type) {
    case FileType_t::Settings:
    case FileType_t::Schedules:
    case FileType_t::Goals:
        return {.device = keepDeviceIdentity};
    case FileType_t::Sport:
        return {.device = keepDeviceIdentity, .number = true};
    case FileType_t::Workout:
    case FileType_t::Course:
        return {.timeCreated = true, .device = true};
    // Types without a rule of their own are told apart by everything the message offers.
    default:
        return {.timeCreated = true, .device = true, .number = true};
    }
}

fit1::FITDeviceGlobalUniqueIdentifier_t MakeIdentity(const Message_t& fileId, bool keepDeviceIdentity)
{
    const FileType_t type = fileId.GetRaw(file_id::Type);
    const IdentityRule_t rule = GetIdentityRule(type, keepDeviceIdentity);

    fit1::FITDeviceGlobalUniqueIdentifier_t identity;
    identity.fileType = static_cast<std::uint8_t>(type);
    if (rule.timeCreated)
        identity.id = fileId.Get(file_id::TimeCreated);
    if (rule.device) {
        identity.manufacturer = fileId.Get(file_id::Manufacturer);
        identity.product = fileId.Get(file_id::Product);
        identity.serialNumber = fileId.Get(file_id::SerialNumber);
    }
    if (rule.number)
        identity.fileNumber = fileId.Get(file_id::Number);
    return identity;
}

} // namespace

fit1::FITDeviceDirectoryEntry_t MakeDirectoryEntry(glo::Optional_t<fit1::FITDeviceMetaData_t> metaData,
                                                   const MessageParser_t& parser, bool keepDeviceIdentity)
{
    fit1::FITDeviceDirectoryEntry_t entry;
    if (const auto fileId = parser.GetFileId()) {
        entry.globalUniqueIdentifier = MakeIdentity(*fileId, keepDeviceIdentity);
        // Number 0 leaves just the type in the packed value: type 4 gives 0 << 8 | 4 = 4. An
        // identifier that the caller supplied is kept, and absent meta data is not created here.
        if (metaData && !metaData->wafsIdentifier)
            metaData->wafsIdentifier.Emplace(Identifier_t{fileId->GetRaw(file_id::Type), 0}.value);
    }
    entry.deviceMetaData = std::move(metaData);
    return entry;
}

} // namespace fit
