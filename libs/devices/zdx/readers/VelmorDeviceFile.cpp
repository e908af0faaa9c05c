#include "zdx/readers/VelmorDeviceFile.h"

#include "glo/win/Error.h"
#include "glo/win/FileSystem.h"
#include "glo/win/ResourceString.h"
#include "xml/Exception.h"
#include "xml/OStream.h"
#include "xml/Reader.h"
#include "xml/Uri.h"
#include "zdx/Exception.h"
#include "zdx/Strings.h"

namespace zdx {

namespace {

xml::FactoryRegistry_t Registry(std::initializer_list<xml::FactoryRegistry_t> parts)
{
    xml::FactoryRegistry_t registry;
    for (const xml::FactoryRegistry_t& part : parts)
        registry.Merge(part);
    return registry;
}

/// Reads with the extension schemas, and again with the root's schema alone when an extension breaks its own.
template <class Root, class Read>
void ReadWithFallback(Read read, const xml::FactoryRegistry_t& withExtensions, xml::FactoryRegistry_t rootOnly)
{
    try {
        try {
            read(withExtensions);
        } catch (const xml::Exception_t&) {
            read(std::move(rootOnly));
        }
    } catch (const xml::Exception_t& error) {
        throw glo::CommunicationsError_t{error.GetMessage()};
    }
}

/// Only the version's own root element describes a unit: another root that validates is refused, where taking it
/// for the device would fail an assertion over what a unit wrote.
template <class Root>
void RequireRoot(const xml::WildcardPtr_t& root)
{
    if (!root.Is<Root>())
        throw glo::CommunicationsError_t{win::ResourceString_t{strings::UnsupportedSchema}.GetText()};
}

} // namespace

template <class Root, class Tag, const win::Resource_t& Schema>
NumberedDeviceFile_t<Root, Tag, Schema>::NumberedDeviceFile_t(std::wstring path, ReaderRules_t rules,
                                                              const xml::FactoryRegistry_t& extensions,
                                                              const xml::FactoryRegistry_t& further)
    : Base_t(std::move(path), rules)
{
    xml::FactoryRegistry_t withExtensions = Registry({xml::MakeRegistry<Root>(Schema), extensions, further});
    ReadWithFallback<Root>([this](xml::FactoryRegistry_t registry) { this->Read(std::move(registry)); }, withExtensions,
                           xml::MakeRegistry<Root>(Schema));
    RequireRoot<Root>(this->GetRoot());
}

template <class Root, class Tag, const win::Resource_t& Schema>
glo::Optional_t<std::wstring> NumberedDeviceFile_t<Root, Tag, Schema>::GetAppPath() const
{
    const auto& extensions = GetDevice().model.extensions;
    if (!extensions)
        return {};
    if (const auto* found = extensions->template Find<zmapx1::AppPathExtension_t>())
        return xml::UriToPath(found->path, this->GetCodePage());
    return {};
}

template <class Root, class Tag, const win::Resource_t& Schema>
void NumberedDeviceFile_t<Root, Tag, Schema>::SetDisplayName(const std::wstring& name)
{
    Root renamed = GetDevice();
    renamed.displayName = name;
    xml::OFileStream_t stream{this->GetPath()};
    renamed.WriteDocument(stream);
}

template <class Root, class Tag, const win::Resource_t& Schema>
glo::Optional_t<mstorcm1::CustomMapsExtension_t> NumberedDeviceFile_t<Root, Tag, Schema>::GetCustomMapsExtension() const
{
    const auto& extensions = GetDevice().extensions;
    if (!extensions)
        return {};
    if (const auto* found = extensions->template Find<mstorcm1::CustomMapsExtension_t>())
        return *found;
    return {};
}

template <class Root, class Tag, const win::Resource_t& Schema>
unsigned short NumberedDeviceFile_t<Root, Tag, Schema>::VersionOf(const typename Base_t::UpdateFile_t& file) const
{
    constexpr unsigned Hundred = 100;
    return static_cast<unsigned short>(file.version.major * Hundred + file.version.minor);
}

template class NumberedDeviceFile_t<MSTOR1::Device_t, MSTOR1::Tag_t, MSTOR1::SchemaResource>;
template class NumberedDeviceFile_t<MSTOR2::Device_t, MSTOR2::Tag_t, MSTOR2::SchemaResource>;

VelmorDeviceFilev1_t::VelmorDeviceFilev1_t(std::wstring path)
    : NumberedDeviceFile_t(std::move(path),
                           {.keepsFolderSlashes = true, .alwaysUpdatable = true, .lacksLaterRows = true},
                           Registry({zmapx1::MakeRootFactories(), mstorcm1::MakeRootFactories()}), {})
{
}

VelmorDeviceFilev2_t::VelmorDeviceFilev2_t(std::wstring path, const xml::FactoryRegistry_t& further)
    : NumberedDeviceFile_t(std::move(path), {},
                           Registry({zmapx1::MakeRootFactories(), mstordx1::MakeRootFactories(),
                                     mstordx2::MakeRootFactories(), mstorcm1::MakeRootFactories()}),
                           further)
{
}

VelmorDeviceFilev3_t::VelmorDeviceFilev3_t(std::wstring path, const xml::FactoryRegistry_t& further)
    : DescriptionReader_t(std::move(path), {.comparesUpdateFoldersAsWritten = true})
{
    const xml::FactoryRegistry_t withExtensions = Registry(
        {MSTOR3::MakeRootFactories(), zmapx1::MakeRootFactories(), mstordx1::MakeRootFactories(),
         mstordx2::MakeRootFactories(), mstordx4::MakeRootFactories(), mstorcm1::MakeRootFactories(), further});
    ReadWithFallback<MSTOR3::Device_t>([this](xml::FactoryRegistry_t registry) { Read(std::move(registry)); },
                                       withExtensions, MSTOR3::MakeRootFactories());
    RequireRoot<MSTOR3::Device_t>(GetRoot());
}

const VelmorDeviceFilev3_t::Content_t* VelmorDeviceFilev3_t::GetContent() const
{
    const auto& extensions = GetDevice().extensions;
    return extensions ? extensions->Find<mstordx4::DeviceExtension_t>() : nullptr;
}

glo::Optional_t<std::wstring> VelmorDeviceFilev3_t::GetAppPath() const
{
    const auto& extensions = GetDevice().extensions;
    if (!extensions)
        return {};
    if (const auto* found = extensions->Find<zmapx1::AppPathExtension_t>())
        return xml::UriToPath(found->path, GetCodePage());
    return {};
}

glo::Optional_t<mstorcm1::CustomMapsExtension_t> VelmorDeviceFilev3_t::GetCustomMapsExtension() const
{
    const auto& extensions = GetDevice().extensions;
    if (!extensions)
        return {};
    if (const auto* found = extensions->Find<mstorcm1::CustomMapsExtension_t>())
        return *found;
    return {};
}

void CheckDescriptionFileSize(const std::wstring& path)
{
    // A file whose size cannot be read is left to the reader, which says why.
    try {
        if (const std::uint64_t size = win::GetFileSize(path); size > MaxDescriptionFileBytes)
            throw InvalidVelmorDeviceFile_t{
                win::ResourceString_t{strings::DescriptionTooLarge}.Format({path, std::to_wstring(size)})};
    } catch (const win::FileError_t&) {
    }
}

VelmorDeviceFilePtr_t VelmorDeviceFileFactory_t::Read(const std::wstring& path) const
{
    const auto invalid = [](const glo::Exception_t& error) { return InvalidVelmorDeviceFile_t{error.GetMessage()}; };
    CheckDescriptionFileSize(path);
    try {
        const xml::IFileStream_t stream{path};
        const std::wstring rootNamespace = xml::ReadRootNamespace(stream);
        if (rootNamespace == MSTOR1::Namespace)
            return VelmorDeviceFilePtr_t{new VelmorDeviceFilev1_t{path}};
        if (rootNamespace == MSTOR2::Namespace)
            return VelmorDeviceFilePtr_t{new VelmorDeviceFilev2_t{path}};
        if (rootNamespace == MSTOR3::Namespace)
            return VelmorDeviceFilePtr_t{new VelmorDeviceFilev3_t{path}};
        // Anything else is refused, with the validator's words when it is not even a valid extension.
        xml::Document_t document;
        document.Read(xml::IFileStream_t{path, devicexml::MakeAllRootFactories()});
    } catch (const xml::Exception_t& error) {
        throw invalid(error);
    } catch (const glo::CommunicationsError_t& error) {
        throw invalid(error);
    }
    throw InvalidVelmorDeviceFile_t{win::ResourceString_t{strings::UnsupportedSchema}.GetText()};
}

} // namespace zdx
