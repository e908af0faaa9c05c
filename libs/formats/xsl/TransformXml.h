#pragma once

#include "glo/win/Resource.h"

#include <string>

namespace xsl {

/// Transforms a file with an XSLT 1.0 stylesheet of the program's resources, on the calling thread. The stylesheet
/// may import others of its own resource folder.
///
/// The input is held to the same limits as any other XML (xml::Reader_t), and the output file is replaced only
/// by a complete result. Any failure raises glo::XsltException_t with the input path, except that a missing
/// stylesheet raises win::Error_t.
void TransformXml(const std::wstring& inputPath, const std::wstring& outputPath, const win::Resource_t& stylesheet);

} // namespace xsl
