#include "xml/IStream.h"

#include "glo/win/ReadOnlyFile.h"
#include "xml/Reader.h"
#include "xml/UnknownWildcard.h"

#include <sstream>
#include <utility>

namespace xml {

IStream_t::IStream_t(std::wstring name, FactoryRegistry_t registry)
    : name_(std::move(name)), registry_(std::move(registry))
{
}

void IStream_t::SetRegistry(FactoryRegistry_t registry)
{
    registry_ = std::move(registry);
}

void IStream_t::AddFactories(const FactoryRegistry_t& registry)
{
    registry_.Merge(registry);
}

WildcardPtr_t IStream_t::ReadRoot(glo::Optional_t<glo::CodePage_t>& codePage) const
{
    const Reader_t reader{*this};
    // The code page is handed over only once the root has been built, not as soon as the parse is done: when an
    // element class refuses the parsed tree, a Document_t keeps the root and the code page of the file that it held
    // before, rather than that root with the encoding of the file that failed.
    WildcardPtr_t root = CreateWildcard(reader.GetDocumentElement());
    codePage = reader.GetEncodingCodePage();
    return root;
}

WildcardPtr_t IStream_t::CreateWildcard(DomElement_t element) const
{
    if (const WildcardFactory_t create = registry_.Find(element.GetNamespaceURI(), element.GetLocalName()))
        return create(element, *this);
    if (keepsUnknown_)
        return MakeWildcard(KeptWildcard_t{element});
    return MakeWildcard(UnknownWildcard_t{element});
}

IFileStream_t::IFileStream_t(std::wstring path, FactoryRegistry_t registry)
    : IStream_t(std::move(path), std::move(registry))
{
}

std::unique_ptr<std::istream> IFileStream_t::Open() const
{
    return win::OpenInputStream(GetName());
}

IStringStream_t::IStringStream_t(std::string bytes, FactoryRegistry_t registry)
    : IStream_t(L"String Stream", std::move(registry)), bytes_(std::move(bytes))
{
}

std::unique_ptr<std::istream> IStringStream_t::Open() const
{
    return std::make_unique<std::istringstream>(bytes_);
}

IResourceStream_t::IResourceStream_t(const win::Resource_t& resource)
    : IStringStream_t(std::string{glo::AsText(win::LoadCustomResource(resource))})
{
}

} // namespace xml
