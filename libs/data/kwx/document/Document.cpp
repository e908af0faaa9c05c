#include "kwx/document/Document.h"

#include "glo/win/FileSystem.h"
#include "ko2/KorrimoDatabase.h"
#include "kwx/convert/Conversion.h"
#include "kwx/impl/Opening.h"
#include "xml/IStream.h"

namespace kwx {

// Whatever is at the path counts as there, a folder too, which then fails to read as a file would. The path is
// looked up by its exact name: "*" and "?" are letters of a file name here, not a pattern that finds other files.
Document_t::Document_t(const std::wstring& path, const xml::FactoryRegistry_t& registry, OlderKinds_t olderKinds)
    : exists_(win::IsFile(path) || win::IsDirectory(path)), fileName_(path)
{
    readOk_ = exists_ && TryReading(OpeningFailed, [&] {
                  if (olderKinds == OlderKinds_t::Convert)
                      root_ = ReadConverting(path, registry, Gpx_t::Refuse);
                  else
                      root_.Read(xml::IFileStream_t{path, registry});
              });
}

const ko2::KorrimoDatabase_t* Document_t::FindDatabase() const
{
    return root_.Find<ko2::KorrimoDatabase_t>();
}

} // namespace kwx
