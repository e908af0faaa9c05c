#include "fdb/conversion/FitValues.h"
#include "fdb/creator/ApplicationSource.h"
#include "fdb/creator/Creator.h"
#include "fdb/creator/DeviceSource.h"
#include "fdb/creator/PartNumber.h"
#include "fit/MessageParser.h"
#include "fit/profile/Fields.h"
#include "glo/win/VersionInfo.h"

namespace fdb {
namespace {

/// Products below this one are devices. A program is this plus the number in its part number.
constexpr std::uint16_t FirstApplicationProduct = 20000;

/// A second number by which some of our own devices name their manufacturer.
constexpr std::uint16_t VelmorManufacturerAlias = 2;

constexpr std::uint8_t WritingDeviceIndex = 0;

/// The version is that of the file's first file creator: when that one has no software version, a later one does
/// not stand in for it.
glo::Optional_t<fit::Message_t> GetFirstFileCreator(const fit::MessageParser_t& parser)
{
    const auto places = parser.GetPlaces(fit::MessageNumber_t::FileCreator);
    if (places.empty())
        return {};
    return parser.GetMessages()[places.front()];
}

// A program packs its version 2.4.7.3 as software version 2407 and hardware version 3.
Version_t GetApplicationVersion(const fit::MessageParser_t& parser)
{
    const auto fileCreator = GetFirstFileCreator(parser);
    const auto version = fileCreator ? fileCreator->Get(fit::file_creator::SoftwareVersion) : std::nullopt;
    if (!version)
        return {};
    const std::uint16_t software = *version;
    return {static_cast<std::uint16_t>(software / 1000), static_cast<std::uint16_t>(software % 1000 / 100),
            static_cast<std::uint16_t>(software % 100), fileCreator->Get(fit::file_creator::HardwareVersion).GetOr(0)};
}

void DescribeApplication(const ApplicationSource_t& application, fit::Message_t& fileId, fit::Message_t& fileCreator)
{
    // A program of another maker may have a part number without our digits: its file then names no product, as a
    // file of unknown origin does, rather than failing to be written.
    const auto number = application.GetProductNumber();
    if (number)
        SetIfItFits(fileId, fit::file_id::Product, FirstApplicationProduct + *number);
    else
        fileId.SetOptional(fit::file_id::Product, {});

    // A version whose packed number passes the 16 bits of the field is left out, as a product past them is, rather
    // than cut to its low bits, which would name another version: 70.4.7 would read back as 4.8.71.
    const Version_t& version = application.GetVersion();
    SetIfItFits(fileCreator, fit::file_creator::SoftwareVersion,
                version.versionMajor * 1000 + version.versionMinor * 100 + version.buildMajor);
    fileCreator.Set(fit::file_creator::HardwareVersion, static_cast<std::uint8_t>(version.buildMinor));
}

void DescribeDevice(const DeviceSource_t& device, fit::Message_t& fileId, fit::Message_t& fileCreator)
{
    fileId.Set(fit::file_id::SerialNumber, device.GetUnitId()).Set(fit::file_id::Product, device.GetProductId());
    const Version_t& version = device.GetVersion();
    SetIfItFits(fileCreator, fit::file_creator::SoftwareVersion, version.versionMajor * 100 + version.versionMinor);
}

ApplicationSource_t MakeApplication(const fit::MessageParser_t& parser, std::uint16_t product)
{
    const std::wstring partNumber = MakeApplicationPartNumber(product - FirstApplicationProduct);
    const win::VersionInfo_t& program = win::VersionInfo_t::Get();
    return {partNumber == program.GetPartNumber() ? program.GetProductName() : L"", partNumber,
            GetApplicationVersion(parser), L"en"};
}

DeviceSource_t MakeDevice(const fit::MessageParser_t& parser, const fit::Message_t& fileId, const std::wstring& name)
{
    std::uint32_t unitId = fileId.Get(fit::file_id::SerialNumber).GetOr(0);
    glo::Optional_t<std::uint16_t> software;
    if (const auto info = parser.GetDeviceInfo(WritingDeviceIndex)) {
        unitId = info->Get(fit::device_info::SerialNumber).GetOr(unitId);
        software = info->Get(fit::device_info::SoftwareVersion);
    } else if (const auto fileCreator = GetFirstFileCreator(parser)) {
        software = fileCreator->Get(fit::file_creator::SoftwareVersion);
    }

    const std::uint16_t manufacturer =
        fileId.Get(fit::file_id::Manufacturer).GetOr(AbstractSource_t::UnknownManufacturer);
    return {name, unitId, *fileId.Get(fit::file_id::Product), Version_t::FromHundredths(software.GetOr(0)),
            manufacturer == VelmorManufacturerAlias ? fit::VelmorManufacturer : manufacturer};
}

} // namespace

Creator_t::Creator_t(const fit::MessageParser_t& parser, const std::wstring& deviceName)
{
    const auto fileId = parser.GetFileId();
    const auto product = fileId ? fileId->Get(fit::file_id::Product) : std::nullopt;
    if (!product)
        return;
    if (*product >= FirstApplicationProduct)
        SetSource(MakeApplication(parser, *product));
    else
        SetSource(MakeDevice(parser, *fileId, deviceName));
}

void Creator_t::ToFit(fit::Message_t& fileId, fit::Message_t& fileCreator) const
{
    const AbstractSource_t& source = GetSource();
    fileCreator = fit::Message_t{fit::MessageNumber_t::FileCreator};
    if (source.IsDevice())
        DescribeDevice(static_cast<const DeviceSource_t&>(source), fileId, fileCreator);
    else
        DescribeApplication(static_cast<const ApplicationSource_t&>(source), fileId, fileCreator);
}

} // namespace fdb
