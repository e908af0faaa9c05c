#include "xml/impl/LSParser.h"

#include "glo/Encoding.h"
#include "xml/Exception.h"
#include "xml/IStream.h"
#include "xml/Reader.h"

#include <xercesc/framework/Wrapper4InputSource.hpp>
#include <xercesc/framework/XMLPScanToken.hpp>
#include <xercesc/internal/XMLScanner.hpp>
#include <xercesc/sax/InputSource.hpp>
#include <xercesc/util/BinInputStream.hpp>
#include <xercesc/validators/schema/SchemaValidator.hpp>

#include <istream>
#include <memory>
#include <utility>

namespace xml {
namespace {

using xercesc::XMLUni;

/// None of our formats declares entities; character references and the five predefined ones do not count.
constexpr XMLSize_t MaxEntityExpansions = 100;
/// What the expansions of a document may add to it in all, in characters: far more than any hand-written
/// declaration needs, and no more than a note may hold. A few expansions of a large entity would otherwise make a
/// text of hundreds of millions of characters out of a file of a few megabytes. Each expansion, in a text or in
/// the value of an attribute, adds the value of one entity, references to others left as they are, so bounding
/// each value bounds the whole.
constexpr XMLSize_t MaxEntityCharacters = XMLSize_t{1} << 20;
constexpr XMLSize_t MaxEntityValueCharacters = MaxEntityCharacters / MaxEntityExpansions;

/// Set when the bytes could not be read. Xerces is not made to have exceptions pass through its reader, whose buffers
/// would leak, so the stream ends instead and the parser raises this afterwards.
using ReadFailure_t = std::shared_ptr<bool>;

class ByteStream_t : public xercesc::BinInputStream {
public:
    ByteStream_t(std::unique_ptr<std::istream> bytes, ReadFailure_t failure)
        : bytes_(std::move(bytes)), failure_(std::move(failure))
    {
    }

    XMLFilePos curPos() const override { return position_; }
    const XMLCh* getContentType() const override { return nullptr; }

    XMLSize_t readBytes(XMLByte* buffer, XMLSize_t size) override
    {
        if (*failure_)
            return 0;
        bytes_->read(reinterpret_cast<char*>(buffer), static_cast<std::streamsize>(size));
        if (bytes_->bad()) {
            *failure_ = true;
            return 0;
        }
        const auto count = static_cast<XMLSize_t>(bytes_->gcount());
        position_ += count;
        return count;
    }

private:
    std::unique_ptr<std::istream> bytes_;
    ReadFailure_t failure_;
    XMLFilePos position_ = 0;
};

/// Xerces' own file source would pass the path through the local code page.
class StreamSource_t : public xercesc::InputSource {
public:
    StreamSource_t(const IStream_t& stream, const std::wstring& name)
        : InputSource(ToXerces(name).c_str()), bytes_(stream.Open()), name_(name)
    {
    }

    xercesc::BinInputStream* makeStream() const override
    {
        return bytes_ && *bytes_ ? new ByteStream_t{std::move(bytes_), failure_} : nullptr;
    }

    /// Raises Exception_t when the bytes could not be read.
    void ThrowIfUnreadable() const
    {
        if (*failure_)
            throw Exception_t{L"Error in document: '" + name_ + L"'\nException message is: unable to read data"};
    }

private:
    mutable std::unique_ptr<std::istream> bytes_;
    std::wstring name_;
    ReadFailure_t failure_ = std::make_shared<bool>(false);
};

class EmptyInputSource_t : public xercesc::InputSource {
public:
    explicit EmptyInputSource_t(const XMLCh* systemId) : InputSource(systemId) {}

    xercesc::BinInputStream* makeStream() const override { return nullptr; }
};

xercesc::InputSource* OpenSchema(const win::Resource_t& schema)
{
    return new StreamSource_t{IResourceStream_t{schema}, glo::FromUtf8(schema.path)};
}

/// Xerces notes the "xsi:type" even of an element that it skips, such as one inside an unregistered extension, and
/// then holds it against the next element that it validates. Validating an empty stand-in uses the note up.
void DropPendingType(xercesc::XMLValidator* validator)
{
    if (!validator || !validator->handlesSchema())
        return;
    auto& schemaValidator = static_cast<xercesc::SchemaValidator&>(*validator);
    if (!schemaValidator.getIsXsiTypeSet())
        return;

    xercesc::SchemaElementDecl standIn{u"", u"StandIn", 0, xercesc::SchemaElementDecl::Any};
    XMLSize_t failingChild = 0;
    schemaValidator.setXsiType(u"", u"", xercesc::XMLElementDecl::fgInvalidElemId);
    schemaValidator.validateElement(&standIn);
    schemaValidator.checkContent(&standIn, nullptr, 0, &failingChild);
}

} // namespace

xercesc::DOMLSInput* LSResourceResolver_t::resolveResource(const XMLCh*, const XMLCh*, const XMLCh*,
                                                           const XMLCh* systemId, const XMLCh*)
{
    if (!schema_ || !systemId)
        return new xercesc::Wrapper4InputSource{new EmptyInputSource_t{systemId}};

    const std::string_view includer = schema_->path;
    const std::string path =
        std::string{includer.substr(0, includer.rfind('/') + 1)} + glo::ToUtf8(FromXerces(systemId));
    win::Resource_t included = *schema_;
    included.path = path;
    return new xercesc::Wrapper4InputSource{OpenSchema(included)};
}

LSParser_t::LSParser_t(xercesc::XMLGrammarPool* grammars)
    : DOMLSParserImpl(nullptr, xercesc::XMLPlatformUtils::fgMemoryManager, grammars)
{
    limits_.setEntityExpansionLimit(MaxEntityExpansions);
    setParameter(XMLUni::fgXercesSecurityManager, &limits_);
    setParameter(XMLUni::fgDOMErrorHandler, static_cast<xercesc::DOMErrorHandler*>(&errors_));
    setParameter(XMLUni::fgDOMResourceResolver, static_cast<xercesc::DOMLSResourceResolver*>(&resolver_));
    setParameter(XMLUni::fgXercesDisableDefaultEntityResolution, true);
    setParameter(XMLUni::fgXercesLoadSchema, false);
    setParameter(XMLUni::fgXercesUserAdoptsDOMDocument, false);
    setParameter(XMLUni::fgDOMNamespaces, true);
    setParameter(XMLUni::fgDOMComments, false);
    setParameter(XMLUni::fgDOMEntities, false);
}

void LSParser_t::LoadSchema(const win::Resource_t& schema)
{
    setParameter(XMLUni::fgXercesSchema, true);
    setParameter(XMLUni::fgXercesSchemaFullChecking, true);
    setParameter(XMLUni::fgDOMValidate, true);
    resolver_.ResolveIncludesOf(schema);

    const xercesc::Wrapper4InputSource input{OpenSchema(schema)};
    // A schema of our own resources that does not compile is a fault of the program, not of the document being read:
    // it is raised here, once, as the schema's own error, instead of as a parse error of every document of its kind.
    if (!loadGrammar(&input, xercesc::Grammar::SchemaGrammarType, true) || errors_.HasFailed())
        throw SaxException_t{L"Sax Exception message is: " + errors_.GetText()};
}

void LSParser_t::EnableSchemaValidation(const SchemaList_t& schemas)
{
    // Always, not only where a schema is found: a document whose root element is of no namespace that the registry
    // knows (no namespace at all, or a stranger's) is refused as a parse error, "grammar not found for namespace",
    // rather than read as an unknown element. An unknown root writes nothing and holds nothing, so every kind of
    // document would open it as read without fault and empty, and a file of the wrong kind would pass for one with
    // nothing in it; refused, it is reported and logged with its reason. Unknown elements inside "Extensions" are
    // still taken, as the schemas let them through laxly.
    setParameter(XMLUni::fgDOMValidate, true);
    setParameter(XMLUni::fgXercesSchema, true);
    // Only the schemas count: a document's own DOCTYPE that declares an entity or two would otherwise refuse every
    // element that it leaves undeclared.
    setParameter(XMLUni::fgXercesSkipDTDValidation, true);
    // Grammars come only from the pool, which is locked once filled so that readers on any thread may share it: none
    // is cached from a parse, and the resolver hands a document's schema locations nothing to read anyway.
    setParameter(XMLUni::fgXercesUseCachedGrammarInParse, true);
    setParameter(XMLUni::fgDOMElementContentWhitespace, false);
    // Typed values reach the readers as the schema reads them, their blanks collapsed: a valid flag " true " or
    // number " 12 " means true and 12, and is read so, where an exact comparison of the raw text would refuse them.
    setParameter(XMLUni::fgDOMDatatypeNormalization, true);
    if (schemas.contains(L""))
        setParameter(XMLUni::fgXercesSchemaExternalNoNameSpaceSchemaLocation, u"");
}

DomDocument_t LSParser_t::Parse(const IStream_t& stream)
{
    RunParse(stream);
    return Native_t::Adopt(adoptDocument());
}

void LSParser_t::Parse(const IStream_t& stream, ContentHandlerIntf_t& handler)
{
    handler_ = &handler;
    RunParse(stream);
}

void LSParser_t::RunParse(const IStream_t& stream)
{
    setIdentityConstraintChecking(stream.ChecksKeys());
    auto* source = new StreamSource_t{stream, stream.GetName()};
    const xercesc::Wrapper4InputSource input{source};
    try {
        DOMLSParserImpl::parse(&input);
    } catch (const xercesc::DOMLSException& error) {
        source->ThrowIfUnreadable();
        ThrowDomLSException(error, errors_.GetText());
    }
    source->ThrowIfUnreadable();
    if (errors_.HasFailed())
        throw ParseException_t{errors_.GetText()};
}

std::wstring LSParser_t::ParseRootNamespace(const IStream_t& stream)
{
    const StreamSource_t input{stream, stream.GetName()};
    xercesc::XMLPScanToken progress;
    bool goesOn = parseFirst(input, progress);
    while (goesOn && !getDocument()->getDocumentElement())
        goesOn = parseNext(progress);
    input.ThrowIfUnreadable();
    if (errors_.HasFailed() || !getDocument() || !getDocument()->getDocumentElement())
        throw ParseException_t{errors_.GetText()};
    return FromXerces(getDocument()->getDocumentElement()->getNamespaceURI());
}

void LSParser_t::startElement(const xercesc::XMLElementDecl& declaration, unsigned int uriId, const XMLCh* prefix,
                              const xercesc::RefVectorOf<xercesc::XMLAttr>& attributes, XMLSize_t attributeCount,
                              bool isEmpty, bool isRoot)
{
    if (++depth_ > MaxNestingDepth)
        Refuse(L"elements are nested too deeply");
    // An element that the scanner reports as empty gets no call of endElement.
    if (isEmpty)
        --depth_;
    if (handler_) {
        ReportStart(declaration, uriId, attributes, attributeCount);
        if (isEmpty)
            handler_->EndElement();
        return;
    }
    DropPendingType(getScanner()->getValidator());
    DOMLSParserImpl::startElement(declaration, uriId, prefix, attributes, attributeCount, isEmpty, isRoot);
}

void LSParser_t::ReportStart(const xercesc::XMLElementDecl& declaration, unsigned int uriId,
                             const xercesc::RefVectorOf<xercesc::XMLAttr>& attributes, XMLSize_t attributeCount)
{
    const xercesc::XMLScanner& scanner = *getScanner();
    attributes_.clear();
    for (XMLSize_t index = 0; index < attributeCount; ++index) {
        const xercesc::XMLAttr& attribute = *attributes.elementAt(index);
        attributes_.push_back({scanner.getURIText(attribute.getURIId()), attribute.getName(), attribute.getValue()});
    }
    handler_->StartElement(scanner.getURIText(uriId), declaration.getBaseName(), attributes_);
}

void LSParser_t::endElement(const xercesc::XMLElementDecl& declaration, unsigned int uriId, bool isRoot,
                            const XMLCh* prefix)
{
    --depth_;
    if (handler_)
        handler_->EndElement();
    else
        DOMLSParserImpl::endElement(declaration, uriId, isRoot, prefix);
}

void LSParser_t::docCharacters(const XMLCh* chars, XMLSize_t length, bool cdataSection)
{
    if (handler_)
        handler_->Characters({chars, length});
    else
        DOMLSParserImpl::docCharacters(chars, length, cdataSection);
}

void LSParser_t::docPI(const XMLCh* target, const XMLCh* data)
{
    if (!handler_)
        DOMLSParserImpl::docPI(target, data);
}

void LSParser_t::entityDecl(const xercesc::DTDEntityDecl& entity, bool isParameterEntity, bool isIgnored)
{
    if (entity.getValueLen() > MaxEntityValueCharacters)
        Refuse(L"the entity '" + FromXerces(entity.getName()) + L"' is longer than " +
               std::to_wstring(MaxEntityValueCharacters) + L" characters, and its expansions could add more than " +
               std::to_wstring(MaxEntityCharacters) + L" to the document");
    DOMLSParserImpl::entityDecl(entity, isParameterEntity, isIgnored);
}

void LSParser_t::Refuse(std::wstring_view message) const
{
    const xercesc::Locator& at = *getScanner()->getLocator();
    throw ParseException_t{L"Fatal Error: " +
                           DescribePosition(at.getSystemId(), at.getLineNumber(), at.getColumnNumber()) +
                           L"\nMessage: " + std::wstring{message}};
}

} // namespace xml
