/*
 * Unpacks embedded files on first request and caches them by path, so later calls view the same
 * bytes.
 */
#include "glo/win/Resource.h"

#include "glo/QtText.h"
#include "glo/win/Error.h"

#include <QResource>

#include <map>
#include <mutex>

namespace win {

glo::ByteView_t LoadCustomResource(const Resource_t& resource, std::source_location where)
{
    // Qt may have compressed the file, so the unpacked bytes need an owner.
    static std::mutex mutex;
    // Never destroyed, so views outlast static destructors; adding entries moves no existing one.
    static auto& loaded = *new std::map<QString, QByteArray>;

    const QString path = ":/" + QString::fromUtf8(resource.path.data(), std::ssize(resource.path));
    const std::lock_guard lock{mutex};
    QByteArray& bytes = loaded[path];
    if (bytes.isEmpty())
        bytes = QResource{path}.uncompressedData();
    // The empty entry stays in the map, so a later call tries again.
    if (bytes.isEmpty())
        throw FileNotFound_t{glo::FromQString(path), where};
    return glo::AsBytes({bytes.constData(), static_cast<std::size_t>(bytes.size())});
}

} // namespace win
