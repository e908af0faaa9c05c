#include "kwx/convert/Conversion.h"

#include "glo/win/SmartTempFile.h"
#include "hd1/HistoryDatabase.h"
#include "ko1/KorrimoDatabase.h"
#include "ko2/KorrimoDatabase.h"
#include "kwx/convert/DistinctKeys.h"
#include "kwx/convert/Stylesheets.h"
#include "wd1/WorkoutDatabase.h"
#include "xml/Exception.h"
#include "xml/IStream.h"
#include "xml/Reader.h"
#include "xsl/TransformXml.h"

#include <string_view>

namespace kwx {
namespace {

constexpr std::wstring_view GpxNamespace = L"http://www.topografix.com/GPX/1/1";

/// Null for a file that is to be read as it is.
const win::Resource_t* ChooseStylesheet(const xml::IStream_t& file, const std::wstring& kind)
{
    if (!file.GetRegistry().GetSchemas().contains(kind))
        return nullptr;
    if (kind == ko1::Namespace)
        return &stylesheets::FromKwxV1;
    if (kind == hd1::Namespace)
        return &stylesheets::FromHistoryDatabase;
    if (kind == wd1::Namespace)
        return &stylesheets::FromWorkoutDatabase;
    return nullptr;
}

/// A converted file that does not read is, as a rule, one that breaks its own schema already. The fault is then told
/// where it stands in the file that the user opened, not in the temporary copy that the stylesheet wrote; a fault that
/// only the conversion brings in is told as it is. Keys are left out as they are for the copy, whose keys are made
/// distinct after reading.
void ThrowWhereTheFileBreaksItsSchema(const xml::IStream_t& file)
{
    xml::IFileStream_t original{file.GetName(), file.GetRegistry()};
    original.IgnoreKeys();
    const xml::Reader_t validated{original};
}

xml::WildcardPtr_t Convert(const xml::IStream_t& file, const win::Resource_t& stylesheet)
{
    const win::SmartTempFile_t converted;
    try {
        xsl::TransformXml(file.GetName(), converted.GetPath(), stylesheet);
    } catch (const glo::XsltException_t&) {
        throw xml::ParseException_t{L"Error: '" + file.GetName() + L"' cannot be converted"};
    }

    xml::IFileStream_t stream{converted.GetPath(), file.GetRegistry()};
    stream.IgnoreKeys();
    xml::WildcardPtr_t root;
    try {
        root.Read(stream);
    } catch (const xml::Exception_t&) {
        ThrowWhereTheFileBreaksItsSchema(file);
        throw;
    }
    MakeKeysDistinct(root.Get<ko2::KorrimoDatabase_t>());
    return root;
}

} // namespace

// The kind of a file is told by the namespace of its root, before anything is validated. A file of an older kind is
// then validated once, as the KWX v2 file that its stylesheet makes of it, and against its own schema only when that
// fails, to tell where; and a GPX file, which none of the registry's schemas describe, is known as GPX and not merely
// as a file that no schema takes, so that a damaged KWX file is told as damaged rather than run through the GPX
// conversion.
xml::WildcardPtr_t ReadConverting(const std::wstring& path, const xml::FactoryRegistry_t& registry, Gpx_t gpx,
                                  const Watch_t& watch)
{
    const xml::IFileStream_t file{path, registry};
    const std::wstring kind = xml::ReadRootNamespace(file);
    if (kind == GpxNamespace && gpx == Gpx_t::Convert) {
        xml::WildcardPtr_t root = ReadGpxTracks(file, watch);
        MakeKeysDistinct(root.Get<ko2::KorrimoDatabase_t>());
        return root;
    }
    if (const win::Resource_t* stylesheet = ChooseStylesheet(file, kind))
        return Convert(file, *stylesheet);

    xml::WildcardPtr_t root;
    root.Read(file);
    return root;
}

} // namespace kwx
