#include "xsl/TransformXml.h"

#include "glo/Encoding.h"
#include "glo/Exception.h"
#include "xml/Exception.h"
#include "xml/IStream.h"
#include "xml/OStream.h"
#include "xml/Platform.h"
#include "xml/Reader.h"

#include <xalanc/XalanTransformer/XalanTransformer.hpp>
#include <xercesc/framework/MemBufInputSource.hpp>
#include <xercesc/sax/EntityResolver.hpp>

#include <filesystem>
#include <mutex>
#include <sstream>
#include <utility>

namespace xsl {
namespace {

// Started once, under a guard, so two threads may make the first transformations together. It is never terminated:
// what it holds goes with the process, and ending it at exit could take it from a worker thread that is still
// transforming.
void EnsureTransformer()
{
    xml::EnsurePlatform();
    static std::once_flag started;
    std::call_once(started, [] { xalanc::XalanTransformer::initialize(); });
}

/// Xalan's own parser follows external entities and knows no limits, so it only gets bytes that ours has accepted.
std::istringstream ReadVetted(const std::wstring& path)
{
    std::ostringstream bytes;
    bytes << xml::IFileStream_t{path}.Open()->rdbuf();
    const xml::Reader_t accepted{xml::IStringStream_t{bytes.str()}};
    return std::istringstream{std::move(bytes).str()};
}

/// Finds the stylesheets that another imports, among the resources of its folder.
class ImportResolver_t : public xercesc::EntityResolver {
public:
    explicit ImportResolver_t(const win::Resource_t& importer) : importer_(importer) {}

    xercesc::InputSource* resolveEntity(const XMLCh*, const XMLCh* systemId) override
    {
        const std::filesystem::path uri{std::u16string_view{systemId}};
        const std::string path = std::filesystem::path{importer_.path}.replace_filename(uri.filename());
        const glo::ByteView_t bytes = win::LoadCustomResource({importer_.type, importer_.id, path});
        return new xercesc::MemBufInputSource{reinterpret_cast<const XMLByte*>(bytes.data()), bytes.size(), systemId};
    }

private:
    win::Resource_t importer_;
};

/// Xalan gets streams because it would take a path for a URI.
std::string Transform(std::istream& input, std::istream& rules, const win::Resource_t& stylesheet)
{
    EnsureTransformer();
    xalanc::XSLTInputSource rulesSource{rules};
    rulesSource.setSystemId(u"file:///stylesheet"); // Only a base for the names of imports.

    ImportResolver_t imports{stylesheet};
    xalanc::XalanTransformer transformer;
    transformer.setEntityResolver(&imports);
    transformer.setWarningStream(nullptr);
    transformer.setErrorStream(nullptr);

    std::ostringstream output;
    if (transformer.transform(xalanc::XSLTInputSource{input}, rulesSource, xalanc::XSLTResultTarget{output}) != 0) {
        const char* reason = transformer.getLastError();
        throw xml::Exception_t{L"The stylesheet could not be applied: " +
                               (reason && *reason ? glo::FromUtf8(reason) : std::wstring{L"no reason given"})};
    }
    return std::move(output).str();
}

} // namespace

void TransformXml(const std::wstring& inputPath, const std::wstring& outputPath, const win::Resource_t& stylesheet)
{
    // The stylesheet first: a missing one is the program's fault, and is reported as such whatever the input.
    const auto rules = xml::IResourceStream_t{stylesheet}.Open();
    try {
        std::istringstream input = ReadVetted(inputPath);
        // Written only once the result is whole, so a failed transformation leaves an older output as it was.
        xml::OFileStream_t{outputPath}.Write(Transform(input, *rules, stylesheet));
    } catch (const xml::Exception_t&) {
        throw glo::XsltException_t{inputPath};
    }
}

} // namespace xsl
