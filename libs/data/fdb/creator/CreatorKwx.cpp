#include "fdb/creator/ApplicationSource.h"
#include "fdb/creator/Creator.h"
#include "fdb/creator/DeviceSource.h"
#include "ko2/Sources.h"
#include "xml/SchemaBuiltIn.h"

namespace fdb {
namespace {

/// A file may name the program or unit that made it at any length; what the lists and dialogs show is cut to this.
constexpr std::size_t MaxSourceNameLength = 1024;

std::wstring NameOf(const ko2::Token_t& name)
{
    return xml::CutToLength(name.Get(), MaxSourceNameLength);
}

Version_t ToVersion(const ko2::Version_t& element)
{
    return {element.versionMajor, element.versionMinor, element.buildMajor.GetOr(0), element.buildMinor.GetOr(0)};
}

ko2::Version_t ToElement(const Version_t& version)
{
    return {version.versionMajor, version.versionMinor, version.buildMajor, version.buildMinor};
}

template <class Element>
glo::Optional_t<std::wstring> ToText(const glo::Optional_t<Element>& element)
{
    if (!element)
        return {};
    return element->Get();
}

template <class Element>
glo::Optional_t<Element> ToElement(const glo::Optional_t<std::wstring>& text)
{
    if (!text)
        return {};
    return Element{*text};
}

} // namespace

ApplicationSource_t::ApplicationSource_t(const ko2::Application_t& element)
    : ApplicationSource_t(NameOf(element.name), element.partNumber, ToVersion(element.build.version), element.langId,
                          ToText(element.build.time), ToText(element.build.builder), ToText(element.build.type))
{
}

ko2::AbstractSourcePtr_t ApplicationSource_t::ToKwx() const
{
    return ko2::Application_t{
        .name = ko2::Token_t{GetName()},
        .build = {ToElement(GetVersion()), ToElement<ko2::BuildType_t>(buildType_), ToElement<ko2::Token_t>(buildTime_),
                  ToElement<ko2::Token_t>(builder_)},
        .langId = ko2::LangID_t{languageId_},
        .partNumber = ko2::PartNumber_t{partNumber_},
    };
}

DeviceSource_t::DeviceSource_t(const ko2::Device_t& element)
    : DeviceSource_t(NameOf(element.name), element.unitId, element.productId, ToVersion(element.version))
{
}

ko2::AbstractSourcePtr_t DeviceSource_t::ToKwx() const
{
    return ko2::Device_t{ko2::Token_t{GetName()}, unitId_, productId_, ToElement(GetVersion())};
}

glo::AutoPtr_t<AbstractSource_t> CreateSource(const glo::Optional_t<ko2::AbstractSourcePtr_t>& element)
{
    if (!element)
        return {};
    if (element->Is<ko2::Device_t>())
        return glo::MakeAuto<DeviceSource_t>(element->Get<ko2::Device_t>());
    return glo::MakeAuto<ApplicationSource_t>(element->Get<ko2::Application_t>());
}

Creator_t::Creator_t(const glo::Optional_t<ko2::AbstractSourcePtr_t>& element) : source_(CreateSource(element)) {}

glo::Optional_t<ko2::AbstractSourcePtr_t> Creator_t::ToKwx() const
{
    // A FIT file can name a program by a number with more digits than a part number has room for, and a stored record
    // of another program may hold a part number of any form. The schema cannot hold such a creator, so the element
    // goes without one rather than failing the whole export; a language or a build type that it refuses still fails.
    const auto* application = dynamic_cast<const ApplicationSource_t*>(source_.get());
    if (!source_ || (application && !ko2::PartNumber_t::Allows(application->GetPartNumber())))
        return {};
    return source_->ToKwx();
}

} // namespace fdb
