#include "xml/Writer.h"

#include "glo/Assert.h"
#include "xml/Exception.h"
#include "xml/impl/DomErrorHandler.h"
#include "xml/impl/Xerces.h"

#include <xercesc/framework/XMLFormatter.hpp>
#include <xercesc/util/XMLUni.hpp>

#include <exception>
#include <string>
#include <utility>

namespace xml {
namespace {

using xercesc::XMLUni;

void Configure(xercesc::DOMConfiguration& configuration, xercesc::DOMErrorHandler& errors)
{
    configuration.setParameter(XMLUni::fgDOMErrorHandler, &errors);
    for (const auto& [name, value] : {std::pair<const XMLCh*, bool>{XMLUni::fgDOMWRTSplitCdataSections, false},
                                      {XMLUni::fgDOMWRTDiscardDefaultContent, false},
                                      {XMLUni::fgDOMWRTFormatPrettyPrint, true},
                                      {XMLUni::fgDOMWRTBOM, false}}) {
        if (configuration.canSetParameter(name, value))
            configuration.setParameter(name, value);
    }
}

/// Hands the serialiser's output on in pieces of a size that a file takes in one cheap write. The document is never
/// held whole: a long one would be copied each time that its buffer grew, into memory that is new each time.
/// A failure of the sink waits until the serialiser is done, since exceptions are not to pass through the library.
class PieceTarget_t : public xercesc::XMLFormatTarget {
public:
    explicit PieceTarget_t(const OStream_t::Sink_t& sink) : sink_(sink) { piece_.reserve(PieceSize); }

    void writeChars(const XMLByte* bytes, XMLSize_t count, xercesc::XMLFormatter*) override
    {
        piece_.append(reinterpret_cast<const char*>(bytes), count);
        if (piece_.size() >= PieceSize)
            flush();
    }

    void flush() override
    {
        if (!failure_ && !piece_.empty()) {
            try {
                sink_(piece_);
            } catch (...) {
                failure_ = std::current_exception();
            }
        }
        piece_.clear();
    }

    /// Hands on the rest, and raises what the sink raised.
    void Finish()
    {
        flush();
        if (failure_)
            std::rethrow_exception(failure_);
    }

private:
    static constexpr std::size_t PieceSize = 256 * 1024;

    const OStream_t::Sink_t& sink_;
    std::string piece_;
    std::exception_ptr failure_;
};

} // namespace

void Writer_t::Write(OStream_t& stream, const DomDocument_t& document) const
{
    auto& implementation = GetDomImplementation();
    stream.Write([&](const OStream_t::Sink_t& sink) {
        Guarded([&] {
            DomErrorHandler_t errors;
            const Released_t<xercesc::DOMLSSerializer> serializer{implementation.createLSSerializer()};
            Configure(*serializer->getDomConfig(), errors);

            PieceTarget_t pieces{sink};
            const Released_t<xercesc::DOMLSOutput> output{implementation.createLSOutput()};
            output->setEncoding(u"UTF-8");
            output->setByteStream(&pieces);

            // A document that the serializer could not write whole is a failure, not a file with a part left out.
            const bool written = serializer->write(&Native_t::Of(document), output.get());
            pieces.Finish();
            if (!written || errors.HasFailed())
                throw Exception_t{errors.GetText()};
        });
    });
}

void SchemaLocations_t::Add(std::wstring_view namespaceUri, const std::wstring& location)
{
    if (!location.empty())
        locations_[std::wstring{namespaceUri}] = location;
}

void SchemaLocations_t::WriteTo(DomElement_t element) const
{
    const auto writeOnce = [&](std::wstring_view localName, const std::wstring& value) {
        glo::Assert(!FindAttribute(element, L"xsi:" + std::wstring{localName}));
        element.SetInstanceAttribute(localName, value);
    };
    std::wstring pairs;
    for (const auto& [namespaceUri, location] : locations_) {
        if (!namespaceUri.empty())
            pairs += (pairs.empty() ? L"" : L" ") + namespaceUri + L" " + location;
    }
    if (!pairs.empty())
        writeOnce(L"schemaLocation", pairs);
    if (const auto noNamespace = locations_.find(L""); noNamespace != locations_.end())
        writeOnce(L"noNamespaceSchemaLocation", noNamespace->second);
}

} // namespace xml
