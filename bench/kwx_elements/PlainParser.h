#pragma once

#include "glo/Assert.h"
#include "support/Sandbox.h"
#include "xml/Platform.h"

#include <xercesc/parsers/XercesDOMParser.hpp>

#include <filesystem>
#include <vector>

namespace bench {

using Paths_t = std::vector<std::filesystem::path>;

/// Xerces alone, the floor of reading: one validating parser that keeps the grammar of KWX v2.
class PlainParser_t {
public:
    PlainParser_t()
    {
        parser_.setDoNamespaces(true);
        parser_.setDoSchema(true);
        parser_.setValidationScheme(xercesc::XercesDOMParser::Val_Always);
        parser_.useCachedGrammarInParse(true);
        const auto schema = support::SourceFolder() / "libs/formats/kwx_common/resources/KorrimoDatabasev2.xsd";
        parser_.loadGrammar(schema.c_str(), xercesc::Grammar::SchemaGrammarType, true);
    }

    void Parse(const Paths_t& paths)
    {
        for (const auto& path : paths) {
            parser_.parse(path.c_str());
            glo::Assert(parser_.getErrorCount() == 0);
            parser_.resetDocumentPool();
        }
    }

private:
    /// Xerces must be started before its parser is made.
    struct Platform_t {
        Platform_t() { xml::EnsurePlatform(); }
    } platform_;
    xercesc::XercesDOMParser parser_;
};

} // namespace bench
