#include "xsl/TransformXml.h"

#include "glo/Exception.h"
#include "xml/Exception.h"
#include "xml/IStream.h"
#include "xml/OStream.h"
#include "xml/Platform.h"
#include "xml/Reader.h"

#include <xalanc/XalanTransformer/XalanTransformer.hpp>

#include <mutex>
#include <sstream>
#include <utility>

namespace xsl {
namespace {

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

/// Xalan gets streams because it would take a path for a URI.
std::string Transform(std::istream& input, std::istream& stylesheet)
{
    EnsureTransformer();
    xalanc::XalanTransformer transformer;
    transformer.setWarningStream(nullptr);
    transformer.setErrorStream(nullptr);

    std::ostringstream output;
    if (transformer.transform(xalanc::XSLTInputSource{input}, xalanc::XSLTInputSource{stylesheet},
                              xalanc::XSLTResultTarget{output}) != 0)
        throw xml::Exception_t{};
    return std::move(output).str();
}

} // namespace

void TransformXml(const std::wstring& inputPath, const std::wstring& outputPath, const win::Resource_t& stylesheet)
{
    const xml::IResourceStream_t rules{stylesheet};
    try {
        std::istringstream input = ReadVetted(inputPath);
        xml::OFileStream_t{outputPath}.Write(Transform(input, *rules.Open()));
    } catch (const xml::Exception_t&) {
        throw glo::XsltException_t{inputPath};
    }
}

} // namespace xsl
