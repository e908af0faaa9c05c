#include "fdb/profile/UserProfileData.h"

#include "fit/DirectoryEntry.h"
#include "fit/File.h"
#include "fit/Identifier.h"
#include "fit/profile/Fields.h"
#include "glo/Numeric.h"

#include <utility>

namespace fdb {
namespace {

constexpr double TenthsPerKilogram = 10;

/// A device keeps one file of each kind, whoever wrote it.
constexpr bool KeepDeviceIdentity = false;

/// In the order of the list.
std::vector<const fit::MessageParser_t*> FindFiles(const std::vector<fit::File_t>& files, fit::FileType_t type)
{
    std::vector<const fit::MessageParser_t*> found;
    for (const fit::File_t& file : files) {
        const auto fileId = file.GetParser().GetFileId();
        if (fileId && fileId->GetRaw(fit::file_id::Type) == type)
            found.push_back(&file.GetParser());
    }
    return found;
}

void ReadBodyValues(const fit::Message_t& message, UserProfileData_t& profile)
{
    using Gender_t = UserProfileData_t::Gender_t;
    if (const auto weight = message.Get(fit::user_profile::Weight))
        profile.SetWeight(static_cast<float>(*weight / TenthsPerKilogram));
    // Every value but that of a man, the invalid one included, reads as a woman.
    profile.SetGender(message.GetRaw(fit::user_profile::Gender) == fit::Gender_t::Male ? Gender_t::Male
                                                                                       : Gender_t::Female);
}

/// In whole years, on the local day.
glo::Optional_t<std::uint8_t> GetAge(const UserProfileData_t& profile)
{
    if (!profile.GetBirthYear() || !profile.GetBirthMonth() || !profile.GetBirthDay())
        return {};
    const glo::Date_t today{glo::Time_t{}.ToLocalTm()};
    const glo::Date_t birthday{today.GetYear(), *profile.GetBirthMonth(), *profile.GetBirthDay()};
    return static_cast<std::uint8_t>(today.GetYear() - *profile.GetBirthYear() - (today < birthday ? 1 : 0));
}

fit::Message_t MakeFileId(fit::FileType_t type)
{
    return fit::Message_t{fit::MessageNumber_t::FileId}
        .Set(fit::file_id::Manufacturer, fit::VelmorManufacturer)
        .Set(fit::file_id::Type, type);
}

fit::Message_t MakeBodyValues(const UserProfileData_t& profile)
{
    namespace field = fit::user_profile;
    fit::Message_t message{fit::MessageNumber_t::UserProfile};
    // A weight past the 16-bit field saturates to its top, which a unit reads as no weight, rather than wrapping
    // round to a small weight that looks real.
    if (const Weight_t weight = profile.GetWeight(); weight.IsSet())
        message.Set(field::Weight,
                    glo::Round<std::uint16_t>(static_cast<float>(weight.GetValue() * TenthsPerKilogram)));
    if (const auto gender = profile.GetGender())
        message.Set(field::Gender,
                    *gender == UserProfileData_t::Gender_t::Male ? fit::Gender_t::Male : fit::Gender_t::Female);
    return message.SetOptional(field::Age, GetAge(profile))
        .SetOptional(field::RestingHeartRate, profile.GetActivities().GetRestingHeartRate());
}

fit::File_t MakeSettingsFile(const UserProfileData_t& profile)
{
    std::vector messages{MakeFileId(fit::FileType_t::Settings), MakeBodyValues(profile)};
    // The bikes are those of the settings kept under cycling, whatever sport those settings name themselves: a unit
    // has one list of bikes, and settings of another place that also name cycling would give it a second copy.
    if (const UserProfileActivity_t* biking = profile.GetActivities().Find(ftx::Sport_t::Biking);
        biking && biking->bikes)
        biking->bikes->AppendFitMessages(messages);
    return {std::move(messages), KeepDeviceIdentity};
}

/// Without settings, the file only names the sport.
fit::File_t MakeSportFile(fit::Sport_t sport, const UserProfileActivity_t* settings)
{
    const auto number = static_cast<std::uint16_t>(sport);
    std::vector<fit::Message_t> messages{MakeFileId(fit::FileType_t::Sport).Set(fit::file_id::Number, number)};
    if (settings)
        settings->AppendFitMessages(messages);
    messages.emplace_back(fit::MessageNumber_t::Sport).Set(fit::sport::Sport, sport);

    const fit::Identifier_t identifier{fit::FileType_t::Sport, number};
    return {std::move(messages), KeepDeviceIdentity,
            fit1::FITDeviceMetaData_t{.fileDataType = fit::FitFileDataType,
                                      .wafsIdentifier = fit1::WafsIdentifierType_t{identifier.value}}};
}

} // namespace

UserProfileData_t::UserProfileData_t(const std::vector<fit::File_t>& files, glo::Optional_t<glo::Time_t> timeStamp,
                                     std::uint16_t metZoneCount)
{
    const auto settingsFiles = FindFiles(files, fit::FileType_t::Settings);
    const fit::MessageParser_t* settings = settingsFiles.empty() ? nullptr : settingsFiles.back();

    glo::Optional_t<std::uint8_t> restingHeartRate;
    if (settings) {
        for (const fit::Message_t& message : settings->GetMessages()) {
            if (message.number != fit::MessageNumber_t::UserProfile)
                continue;
            ReadBodyValues(message, *this);
            if (const std::uint8_t resting = message.Get(fit::user_profile::RestingHeartRate).GetOr(0); resting != 0)
                restingHeartRate = resting;
            timeStamp_ = timeStamp;
        }
    }
    for (const fit::MessageParser_t* sportFile : FindFiles(files, fit::FileType_t::Sport))
        activities_.Add({*sportFile, restingHeartRate, metZoneCount, settings});
}

std::vector<fit::File_t> UserProfileData_t::ToFitFiles() const
{
    std::vector<fit::File_t> files;
    files.push_back(MakeSettingsFile(*this));
    for (const fit::Sport_t sport : {fit::Sport_t::Running, fit::Sport_t::Cycling, fit::Sport_t::Generic})
        files.push_back(MakeSportFile(sport, activities_.Find(fit::ToDeviceSport(sport))));
    return files;
}

} // namespace fdb
