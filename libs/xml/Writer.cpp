#include "xml/Writer.h"

#include "xml/Exception.h"
#include "xml/impl/DomErrorHandler.h"
#include "xml/impl/Xerces.h"

#include <xercesc/framework/MemBufFormatTarget.hpp>
#include <xercesc/util/XMLUni.hpp>

namespace xml {
namespace {

using xercesc::XMLUni;

void Configure(xercesc::DOMConfiguration& configuration, xercesc::DOMErrorHandler& errors)
{
    configuration.setParameter(XMLUni::fgDOMErrorHandler, &errors);
    configuration.setParameter(XMLUni::fgDOMWRTSplitCdataSections, false);
    configuration.setParameter(XMLUni::fgDOMWRTDiscardDefaultContent, false);
    configuration.setParameter(XMLUni::fgDOMWRTFormatPrettyPrint, true);
    configuration.setParameter(XMLUni::fgDOMWRTBOM, false);
}

} // namespace

void Writer_t::Write(OStream_t& stream, const DomDocument_t& document) const
{
    auto& implementation = GetDomImplementation();
    Guarded([&] {
        DomErrorHandler_t errors;
        const Released_t<xercesc::DOMLSSerializer> serializer{implementation.createLSSerializer()};
        Configure(*serializer->getDomConfig(), errors);

        xercesc::MemBufFormatTarget bytes;
        const Released_t<xercesc::DOMLSOutput> output{implementation.createLSOutput()};
        output->setEncoding(u"UTF-8");
        output->setByteStream(&bytes);

        if (!serializer->write(&Native_t::Of(document), output.get()) || errors.HasFailed())
            throw Exception_t{errors.GetText()};
        stream.Write({reinterpret_cast<const char*>(bytes.getRawBuffer()), bytes.getLen()});
    });
}

void SchemaLocations_t::Add(std::wstring_view namespaceUri, const std::wstring& location)
{
    if (!location.empty())
        locations_[std::wstring{namespaceUri}] = location;
}

void SchemaLocations_t::WriteTo(DomElement_t element) const
{
    std::wstring pairs;
    for (const auto& [namespaceUri, location] : locations_) {
        if (namespaceUri.empty())
            element.SetInstanceAttribute(L"noNamespaceSchemaLocation", location);
        else
            pairs += (pairs.empty() ? L"" : L" ") + namespaceUri + L" " + location;
    }
    if (!pairs.empty())
        element.SetInstanceAttribute(L"schemaLocation", pairs);
}

} // namespace xml
