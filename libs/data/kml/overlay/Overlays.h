#pragma once

#include "glo/Exception.h"
#include "glo/NonCopyable.h"
#include "kml/overlay/Elements.h"
#include "zgb/KmlOverlay.h"

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// Ground overlays between KML and KMZ files and the GPS data store: the custom maps that units carry as KMZ
// packages. A KML or KMZ file comes from outside. Reading resolves no DTD or external entity, follows network links
// only over HTTP and HTTPS and only so deep, into folders of generated names, and takes an image only from a plain
// path inside the folder of the KML file; a file that cannot be imported raises `InvalidKmlFile_t` and leaves the
// store as it was.
//
// Nothing here has threads or locks; two imports or exports may run at once, each in folders of its own.
namespace zgb {
class Database_t;
}

namespace kml {

GLO_EXCEPTION(Exception_t, glo::Exception_t);
/// A file that cannot be read or imported. The message says why.
GLO_EXCEPTION(InvalidKmlFile_t, Exception_t);

using GroundOverlays_t = zgb::KmlOverlayData_t::GroundOverlays_t;

/// The ground overlays of one KML file, with the warnings that reading it gave.
class DocumentIntf_t : glo::NonCopyable_t {
public:
    virtual ~DocumentIntf_t() = default;

    virtual bool IsEmpty() const = 0;
    virtual const std::wstring& GetName() const = 0;
    /// Writes a Document root in the KML 2.2 namespace that holds the overlays; nothing for a document without one.
    /// Raises `xml::Exception_t`.
    virtual void Save(const std::wstring& path) const = 0;
    /// Makes the overlays those of the store's records, in the order of their identifiers. Raises the store's
    /// `zgb::InvalidOverlay_t` for a record whose image cannot be named, and then keeps the overlays it had.
    virtual void AddOverlays(GroundOverlays_t& overlays) = 0;
    /// Appends a record for every overlay, and to `usedImages` the local images that they use. An image given by
    /// a web address is marked for download into `imageFolder`, relative to the application data folder.
    virtual void ReadOverlays(std::vector<zgb::KmlGroundOverlay_t>& records, std::vector<std::wstring>& usedImages,
                              const std::wstring& kmlPath, const std::wstring& imageFolder) const = 0;
    virtual std::vector<kml22::GroundOverlay_t> GetOverlays() const = 0;
    virtual const std::vector<std::wstring>& GetMessages() const = 0;
    virtual void AddMessages(const std::vector<std::wstring>& messages) = 0;
    virtual void AddMessage(const std::wstring& message) = 0;
};

using DocumentPtr_t = std::unique_ptr<DocumentIntf_t>;

class Document2x_t : public DocumentIntf_t {
public:
    Document2x_t();
    /// The name is that of the first document that has one, else the file's, else "Untitled".
    Document2x_t(const std::wstring& path, const std::vector<kml22::Document_t>& documents,
                 std::vector<kml22::GroundOverlay_t> overlays);

    bool IsEmpty() const override { return overlays_.empty(); }
    const std::wstring& GetName() const override { return name_; }
    void Save(const std::wstring& path) const override;
    void AddOverlays(GroundOverlays_t& overlays) override;
    void ReadOverlays(std::vector<zgb::KmlGroundOverlay_t>& records, std::vector<std::wstring>& usedImages,
                      const std::wstring& kmlPath, const std::wstring& imageFolder) const override;
    std::vector<kml22::GroundOverlay_t> GetOverlays() const override { return overlays_; }
    const std::vector<std::wstring>& GetMessages() const override { return messages_; }
    void AddMessages(const std::vector<std::wstring>& messages) override;
    void AddMessage(const std::wstring& message) override { messages_.push_back(message); }

    const std::wstring& GetPath() const { return path_; }
    void SetPath(const std::wstring& path) { path_ = path; }

private:
    std::vector<kml22::GroundOverlay_t> overlays_;
    std::wstring path_;
    std::wstring name_;
    std::vector<std::wstring> messages_;
};

/// Network links are followed this deep, and this many in all from one file, within the time of `ReadLimits_t`.
inline constexpr int MaxNetworkLinkDepth = 4;
inline constexpr int MaxNetworkLinks = 32;
/// A KML file that a network link leads to is downloaded up to this size: a file of ground overlays is a few
/// kilobytes for each, and a server may send without end. The file that the user opens has no such bound.
inline constexpr std::uint64_t MaxLinkedKmlBytes = std::uint64_t{16} << 20;
/// A package that a network link leads to is downloaded up to this size.
inline constexpr std::uint64_t MaxLinkedPackageBytes = std::uint64_t{64} << 20;

/// The bytes that a package of that size may unpack to: twenty times its size, but no less than 16 MiB and no more
/// than 1 GiB, and never more than the free space of the folder that it is unpacked into.
std::uint64_t GetMaxUnpackedSize(std::uint64_t packageBytes);

/// What reading one file may take in all, with everything that its network links bring.
struct ReadLimits_t {
    /// The bytes that its package and the packages of its links unpack to, together: no more than one package may.
    std::uint64_t unpackedBytes = std::uint64_t{1} << 30;
    /// For all its links together, from the first request to the last byte, every retry included.
    std::chrono::milliseconds linkTime = std::chrono::minutes{2};
};

/// Reads a KML 2.0, 2.1 or 2.2 file, following its network links; images of linked packages are copied below
/// `mainFolder`. Null when the file is not KML. Raises `InvalidKmlFile_t` for a file that cannot be parsed. A link
/// beyond the limits is not followed, and says so among the messages.
DocumentPtr_t ReadKmlFile(const std::wstring& path, const std::wstring& mainFolder, int depth = 0,
                          const ReadLimits_t& limits = {});

/// Unpacks a ".kmz" file, in any case, into the folder, which is made; the path of the KML file at its top level,
/// the last by name when there are several. Empty for another file or a package without one. A package that unpacks
/// to more than `GetMaxUnpackedSize` raises `zip::TooLargeException_t` before anything is written.
std::wstring ExtractKmz(const std::wstring& path, const std::wstring& folder);

/// Imports a KML or KMZ file as one overlay set of the store, keyed by the file's name, unpacking a package into
/// `unpackFolder` (ending in "/"), which keeps only the images that the stored overlays use. Every overlay takes
/// the first draw order of the file, within 1 to 100 (20 without one), and is shown. The warnings, such as overlays
/// without a whole LatLonBox, which are left out. Raises `InvalidKmlFile_t`, also for a package beyond the limits.
std::vector<std::wstring> LoadOverlays(const std::wstring& path, const std::wstring& imageFolderBase,
                                       zgb::Database_t& store, const std::wstring& unpackFolder,
                                       const ReadLimits_t& limits = {});

/// Packs the overlays of one set as a KMZ file: "doc.kml", and below "files/<identifier>/" each image that is
/// there. Raises the store's `zgb::InvalidOverlay_t` and the zip layer's errors; the path then is as it was.
void SaveKmz(GroundOverlays_t& overlays, const std::wstring& path);

/// Reduces the unpack folder to the used images, keeping their places; removes it when none is used.
void KeepUsedFiles(const std::wstring& unpackFolder, const std::vector<std::wstring>& usedImages);

/// Whether the record's LatLonBox is whole; else the warning.
bool CheckLatLonBox(const zgb::KmlGroundOverlay_t& overlay, std::wstring& message);
/// "GroundOverlay:", the name and ":" before the text, for a named overlay.
void MakeOverlayMessage(const zgb::KmlGroundOverlay_t& overlay, std::wstring& message, const std::wstring& text);
/// The overlay document of the overlays at the path.
void WriteKmlFile(const std::wstring& path, GroundOverlays_t& overlays);

} // namespace kml
