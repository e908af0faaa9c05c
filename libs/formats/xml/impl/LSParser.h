#pragma once

#include "xml/FactoryRegistry.h"
#include "xml/Streaming.h"
#include "xml/impl/DomErrorHandler.h"
#include "xml/impl/Xerces.h"

#include <vector>

#include <xercesc/parsers/DOMLSParserImpl.hpp>
#include <xercesc/util/SecurityManager.hpp>
#include <xercesc/validators/DTD/DTDEntityDecl.hpp>

namespace xml {

/// Gives the parser an input without a stream for whatever a document refers to, except for the schema files
/// that a schema being loaded includes: a schema is incomplete without them, and they too come from the program's own
/// resources, beside the schema that names them, never from anywhere else.
class LSResourceResolver_t : public xercesc::DOMLSResourceResolver {
public:
    void ResolveIncludesOf(const win::Resource_t& schema) { schema_ = &schema; }

    xercesc::DOMLSInput* resolveResource(const XMLCh* type, const XMLCh* namespaceUri, const XMLCh* publicId,
                                         const XMLCh* systemId, const XMLCh* baseUri) override;

private:
    const win::Resource_t* schema_ = nullptr;
};

/// The Xerces parser, set up for input that is not trusted. One object does one job: it parses one document,
/// or it loads schemas into its pool.
class LSParser_t : private xercesc::DOMLSParserImpl {
public:
    /// The pool, if any, must outlive the parser.
    explicit LSParser_t(xercesc::XMLGrammarPool* grammars);

    void LoadSchema(const win::Resource_t& schema);
    /// Validates against the pool, which must hold these schemas.
    void EnableSchemaValidation(const SchemaList_t& schemas);
    DomDocument_t Parse(const IStream_t& stream);
    /// Hands the content to the handler instead of building a document.
    void Parse(const IStream_t& stream, ContentHandlerIntf_t& handler);
    std::wstring ParseRootNamespace(const IStream_t& stream);

private:
    void startElement(const xercesc::XMLElementDecl& declaration, unsigned int uriId, const XMLCh* prefix,
                      const xercesc::RefVectorOf<xercesc::XMLAttr>& attributes, XMLSize_t attributeCount, bool isEmpty,
                      bool isRoot) override;
    void endElement(const xercesc::XMLElementDecl& declaration, unsigned int uriId, bool isRoot,
                    const XMLCh* prefix) override;
    void docCharacters(const XMLCh* chars, XMLSize_t length, bool cdataSection) override;
    void docPI(const XMLCh* target, const XMLCh* data) override;
    void ReportStart(const xercesc::XMLElementDecl& declaration, unsigned int uriId,
                     const xercesc::RefVectorOf<xercesc::XMLAttr>& attributes, XMLSize_t attributeCount);
    void RunParse(const IStream_t& stream);
    void entityDecl(const xercesc::DTDEntityDecl& entity, bool isParameterEntity, bool isIgnored) override;
    [[noreturn]] void Refuse(std::wstring_view message) const;

    DomErrorHandler_t errors_;
    LSResourceResolver_t resolver_;
    xercesc::SecurityManager limits_;
    int depth_ = 0;
    ContentHandlerIntf_t* handler_ = nullptr;
    std::vector<StreamedAttribute_t> attributes_;
};

} // namespace xml
