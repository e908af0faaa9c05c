#include "fdb/creator/ApplicationSource.h"

#include "fdb/creator/PartNumber.h"
#include "fdb/stream/Record.h"
#include "fit/profile/Values.h"
#include "glo/Char.h"
#include "glo/win/ResourceModule.h"
#include "glo/win/VersionInfo.h"

#include <algorithm>
#include <utility>

namespace fdb {
namespace {

ApplicationSource_t DescribeRunningProgram()
{
    const win::VersionInfo_t& program = win::VersionInfo_t::Get();
    const auto& version = program.GetFileVersion();
    return {program.GetProductName(),
            program.GetPartNumber(),
            {version.major, version.minor, version.build, version.revision},
            win::GetResourceLanguageCode(),
            FormatBuildTime(program.GetBuildDate(), program.GetBuildTime()),
            program.GetBuilder(),
            program.GetBuildType()};
}

} // namespace

ApplicationSource_t::ApplicationSource_t() : ApplicationSource_t(ThisApplication()) {}

ApplicationSource_t::ApplicationSource_t(std::wstring name, std::wstring partNumber, Version_t version,
                                         std::wstring languageId, glo::Optional_t<std::wstring> buildTime,
                                         glo::Optional_t<std::wstring> builder, glo::Optional_t<std::wstring> buildType)
    : AbstractSource_t(std::move(name), version,
                       IsVelmorPartNumber(partNumber) ? fit::VelmorManufacturer : UnknownManufacturer),
      partNumber_(std::move(partNumber)),
      languageId_(std::move(languageId)),
      buildTime_(std::move(buildTime)),
      builder_(std::move(builder)),
      buildType_(std::move(buildType))
{
}

const ApplicationSource_t& ApplicationSource_t::ThisApplication()
{
    static const ApplicationSource_t source = DescribeRunningProgram();
    return source;
}

glo::Optional_t<std::uint16_t> ApplicationSource_t::GetProductNumber() const
{
    return ParsePartNumberValue(partNumber_, true);
}

void ApplicationSource_t::Read(doc::VersionedIstream_t& document)
{
    BeginRead(document);
    ApplicationSource_t read;
    ReadFields(document, read.partNumber_, read.buildTime_, read.builder_, read.buildType_, read.languageId_);
    read.ReadCommonFields(document);
    *this = std::move(read);
}

void ApplicationSource_t::Write(doc::VersionedOstream_t& document) const
{
    BeginWrite(document);
    WriteFields(document, partNumber_, buildTime_, builder_, buildType_, languageId_);
    WriteCommonFields(document);
}

bool ApplicationSource_t::Equals(const AbstractSource_t& other) const
{
    const auto* application = dynamic_cast<const ApplicationSource_t*>(&other);
    return application && GetName() == other.GetName() && GetVersion() == other.GetVersion() &&
           partNumber_ == application->partNumber_ && languageId_ == application->languageId_ &&
           buildTime_ == application->buildTime_ && builder_ == application->builder_ &&
           buildType_ == application->buildType_;
}

glo::AutoPtr_t<AbstractSource_t> ApplicationSource_t::Clone() const
{
    return glo::MakeAuto<ApplicationSource_t>(*this);
}

std::wstring FormatBuildTime(std::wstring_view date, std::wstring_view time)
{
    std::wstring text = std::wstring{date} + L", " + std::wstring{time};
    const auto bothSpaces = [](wchar_t a, wchar_t b) { return glo::IsSpace(a) && glo::IsSpace(b); };
    text.erase(std::unique(text.begin(), text.end(), bothSpaces), text.end());
    return text;
}

} // namespace fdb
