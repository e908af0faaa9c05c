#include "kml/overlay/Overlays.h"

#include "geo/Box.h"
#include "glo/Encoding.h"
#include "glo/Exception.h"
#include "glo/NoCase.h"
#include "glo/NonCopyable.h"
#include "glo/Uuid.h"
#include "glo/win/DebugServer.h"
#include "glo/win/FileSystem.h"
#include "glo/win/Folders.h"
#include "glo/win/FoundFile.h"
#include "glo/win/Path.h"
#include "glo/win/SafeFile.h"
#include "glo/win/SmartTempFile.h"
#include "glo/win/VersionInfo.h"
#include "kml/Strings.h"
#include "net/BinaryDownloader.h"
#include "net/Url.h"
#include "thr/CancelRequested.h"
#include "xml/Dom.h"
#include "xml/Exception.h"
#include "xml/IStream.h"
#include "xml/OStream.h"
#include "xml/Reader.h"
#include "xsl/TransformXml.h"
#include "zgb/Database.h"
#include "zgb/Errors.h"
#include "zip/Exception.h"
#include "zip/UnzipFile.h"
#include "zip/ZipFile.h"

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>

namespace kml {
namespace {

constexpr win::Resource_t KmlSchema{"XSD", 11659, "kml/ogckml22.xsd"};
constexpr win::Resource_t AtomSchema{"XSD", 11660, "kml/atom-author-link.xsd"};
constexpr win::Resource_t AddressSchema{"XSD", 11661, "kml/xAL.xsd"};
constexpr win::Resource_t ToKml22Stylesheet{"XSL", 11662, "kml/ToKml22.xsl"};
constexpr win::Resource_t PruneStylesheet{"XSL", 11663, "kml/Prune.xsl"};

constexpr std::int32_t DefaultDrawOrder = 20;
constexpr std::int32_t MaxDrawOrder = 100;

/// A package holds images, which pack to about their own size, and a KML file, which packs to a tenth of it or less.
constexpr std::uint64_t MaxUnpackRatio = 20;
constexpr std::uint64_t MinUnpackBound = std::uint64_t{16} << 20;
constexpr std::uint64_t MaxUnpackBound = std::uint64_t{1} << 30;
static_assert(ReadLimits_t{}.unpackedBytes == MaxUnpackBound);

/// What one file, with the files that its network links lead to, may still take.
struct LinkBudget_t {
    explicit LinkBudget_t(const ReadLimits_t& limits)
        : bytesLeft(limits.unpackedBytes), deadline(std::chrono::steady_clock::now() + limits.linkTime)
    {
    }

    int linksLeft = MaxNetworkLinks;
    std::uint64_t bytesLeft;
    std::chrono::steady_clock::time_point deadline;
};

/// Counts the bytes that an archive unpacks to.
class UnpackedBytes_t : public zip::ProgressMonitorIntf_t {
public:
    void OnPrepared(std::int32_t, std::uint64_t bytes) override { bytes_ = bytes; }
    std::uint64_t Get() const { return bytes_; }

private:
    std::uint64_t bytes_ = 0;
};

/// As ExtractKmz, within what the read may still unpack, which the package then takes from it.
std::wstring ExtractKmz(const std::wstring& path, const std::wstring& folder, LinkBudget_t& budget);
/// As ExtractKmz, for a package, with the bound given.
std::wstring ExtractPackage(const std::wstring& path, const std::wstring& folder, std::uint64_t bound,
                            zip::ProgressMonitorIntf_t* monitor);

/// Removes a folder of ours when it is no longer needed, however that comes.
class FolderRemover_t : glo::NonCopyable_t {
public:
    explicit FolderRemover_t(std::wstring folder) : folder_{std::move(folder)} {}
    ~FolderRemover_t()
    {
        try {
            if (!folder_.empty())
                win::DeleteDirectory(folder_);
        } catch (const std::exception&) {
            // Called on the way out of a failure too: what stays is in a folder of a name of our own.
        }
    }
    void Keep() { folder_.clear(); }

private:
    std::wstring folder_;
};

const xml::SchemaList_t& GetSchemas()
{
    static const xml::SchemaList_t schemas{
        {std::wstring{kml22::Namespace}, KmlSchema},
        {L"http://www.w3.org/2005/Atom", AtomSchema},
        {L"urn:oasis:names:tc:ciq:xsdschema:xAL:2.0", AddressSchema},
    };
    return schemas;
}

std::wstring AppDataFolder()
{
    return win::WithTrailingSlash(win::GetMakerAppDataFolder(win::VersionInfo_t::Get().GetProductName()));
}

/// A folder of a new name below the application data folder's "KmlOverlays".
std::wstring MakeTransitFolder()
{
    return AppDataFolder() + L"KmlOverlays/" + glo::ToWide(glo::NewUuidText(), glo::AsciiCodePage) + L"/";
}

template <class T>
T Build(xml::DomElement_t element, const xml::IStream_t& stream)
{
    return T::Create(element, stream).template Get<T>();
}

/// The elements of a local name below the element, depth first, in document order.
void Collect(xml::DomElement_t element, std::wstring_view name, std::vector<xml::DomElement_t>& found)
{
    for (const xml::DomElement_t child : element.GetChildren()) {
        if (child.GetLocalName() == name && child.GetNamespaceURI() == kml22::Namespace)
            found.push_back(child);
        Collect(child, name, found);
    }
}

/// The href of an image that is a plain path to a file inside the folder, with forward slashes and in one spelling
/// for each file, so that overlays that share an image name it alike; the file is found without regard to case.
///
/// The href comes from the file read, so it names nothing outside the file's folder: a path leading out of it (by
/// "..", or from the root) or holding a wildcard is not a local image, and neither is a folder, which no image can be
/// read from. Such an image waits for its download under its own file name, as one that is not at hand does.
glo::Optional_t<std::wstring> LocalImage(const std::wstring& folder, std::wstring href)
{
    std::replace(href.begin(), href.end(), L'\\', L'/');
    if (href.empty() || href.find_first_of(L"*?") != std::wstring::npos || href.find(L"://") != std::wstring::npos)
        return {};
    const auto confined = win::ConfinePath(folder, href);
    if (!confined || !win::IsFile(*confined))
        return {};
    const std::wstring resolved = win::WithTrailingSlash(win::ResolvePath(folder));
    return confined->starts_with(resolved) ? confined->substr(resolved.size()) : href;
}

void LoadNetworkLink(const std::wstring& href, const std::wstring& mainFolder,
                     std::vector<kml22::GroundOverlay_t>& overlays, std::vector<std::wstring>& messages, int depth,
                     LinkBudget_t& links);
DocumentPtr_t ReadKml(const std::wstring& path, const std::wstring& mainFolder, int depth, LinkBudget_t& links);

/// A parser's message about the normalised copy, told of the file that was read: the copy is gone by the time
/// anybody reads the message, and its lines are not the file's.
std::wstring NamingSource(std::wstring message, const std::wstring& normalised, const std::wstring& source)
{
    const std::wstring parsed = L"File Path: " + normalised;
    if (const std::size_t at = message.find(parsed); at != std::wstring::npos)
        return message.replace(at, message.find(L'\n', at) - at, L"File Path: " + source);
    return source + L": " + message;
}

DocumentPtr_t ReadKmlDocument(const std::wstring& normalised, const std::wstring& source,
                              const std::wstring& mainFolder, int depth, LinkBudget_t& budget)
{
    const xml::IFileStream_t stream{normalised};
    std::vector<kml22::Document_t> documents;
    std::vector<kml22::GroundOverlay_t> overlays;
    // The links' elements live as long as the parsed tree.
    std::optional<xml::Reader_t> reader;
    std::vector<xml::DomElement_t> links;
    try {
        // A root outside KML 2.2, such as one of the extensions, is no document rather than a file that the schemas
        // refuse: it is told apart before the validating parse.
        if (xml::ReadRootNamespace(stream) != kml22::Namespace)
            return {};
        reader.emplace(stream, GetSchemas());
        const xml::DomElement_t root = reader->GetDocumentElement();
        if (root.GetNamespaceURI() != kml22::Namespace)
            return {};
        std::vector<xml::DomElement_t> found;
        Collect(root, L"Document", found);
        if (found.empty() && root.GetLocalName() == L"Document")
            found.push_back(root);
        for (const xml::DomElement_t element : found)
            documents.push_back(Build<kml22::Document_t>(element, stream));
        found.clear();
        if (root.GetLocalName() == L"GroundOverlay")
            found.push_back(root);
        Collect(root, L"GroundOverlay", found);
        for (const xml::DomElement_t element : found)
            overlays.push_back(Build<kml22::GroundOverlay_t>(element, stream));
        Collect(root, L"NetworkLink", links);
    } catch (const xml::Exception_t& error) {
        const std::wstring message = NamingSource(error.GetMessage(), normalised, source);
        win::DebugServer_t::Log(L"Error reading file " + source + L": " + message + L"\n");
        throw InvalidKmlFile_t{message};
    }
    // A link that cannot be had costs the file that link alone.
    std::vector<std::wstring> messages;
    for (const xml::DomElement_t element : links) {
        glo::Optional_t<std::wstring> href;
        try {
            const auto link = Build<kml22::NetworkLink_t>(element, stream);
            if (link.link)
                href = link.link->href;
        } catch (const glo::Exception_t& error) {
            // The binding's faults and its values out of range alike.
            win::DebugServer_t::Log(L"A network link of " + source + L" cannot be read: " +
                                    NamingSource(error.GetMessage(), normalised, source) + L"\n");
            messages.push_back(win::ResourceString_t{strings::NetworkLinkFailed}.GetText() + L".");
            continue;
        }
        if (href)
            LoadNetworkLink(*href, mainFolder, overlays, messages, depth, budget);
    }
    // Named after the file that was read: the normalised copy is a temporary file, gone when the read ends, and a
    // document without a name of its own would otherwise take that copy's name.
    auto document = std::make_unique<Document2x_t>(source, documents, std::move(overlays));
    document->AddMessages(messages);
    return document;
}

void LoadNetworkLink(const std::wstring& href, const std::wstring& mainFolder,
                     std::vector<kml22::GroundOverlay_t>& overlays, std::vector<std::wstring>& messages, int depth,
                     LinkBudget_t& links)
{
    try {
        const auto url = net::CrackUrl(href);
        if (depth >= MaxNetworkLinkDepth)
            throw InvalidKmlFile_t{L"more than " + std::to_wstring(MaxNetworkLinkDepth) + L" links deep"};
        if (!url || url->scheme == net::Scheme_t::Other)
            throw InvalidKmlFile_t{L"not an http or https address"};
        if (links.linksLeft <= 0)
            throw InvalidKmlFile_t{L"more than " + std::to_wstring(MaxNetworkLinks) + L" links in all"};
        if (std::chrono::steady_clock::now() >= links.deadline)
            throw InvalidKmlFile_t{L"the links took longer than their time in all"};
        --links.linksLeft;
        // Names of our own, so that a link names no file or folder and an earlier download is never read. The
        // images that the overlays use are copied out of it, so it goes once it is read.
        const std::wstring folder = MakeTransitFolder();
        win::CreateDirectories(folder);
        const FolderRemover_t remover{folder};
        const bool isPackage = glo::EqualsIgnoringCase(win::SplitPath_t{url->fileName}.GetExtension(), L".kmz");
        const std::wstring download = folder + L"link" + (isPackage ? L".kmz" : L".kml");
        net::BinaryDownloader_t{net::DownloadItem_t{.url = href,
                                                    .targetPath = download,
                                                    .maxSize = isPackage ? MaxLinkedPackageBytes : MaxLinkedKmlBytes,
                                                    .deadline = links.deadline}}
            .Download(thr::CancelRequestedFunctor_t{});
        if (!win::IsFile(download))
            throw InvalidKmlFile_t{L"the download left no file"};
        std::wstring kmlPath = ExtractKmz(download, folder + L"package/", links);
        if (kmlPath.empty())
            kmlPath = download;
        const std::wstring images = win::SplitPath_t{kmlPath}.GetFolder() + L"files/";
        if (win::IsDirectory(images)) {
            // The linked overlays name their images below the main file's folder: without the folder they would
            // come without them. An image that cannot be copied is left out, and the overlay still comes.
            win::CreateDirectories(mainFolder + L"files/");
            for (win::FoundFile_t file{images + L"*"}; file.IsFound(); file.FindNext()) {
                if (!file.IsDirectory())
                    win::CopyFile(images + file.GetName(), mainFolder + L"files/" + file.GetName());
            }
        }
        if (const DocumentPtr_t linked = ReadKml(kmlPath, mainFolder, depth + 1, links)) {
            for (kml22::GroundOverlay_t& overlay : linked->GetOverlays())
                overlays.push_back(std::move(overlay));
            messages.insert(messages.end(), linked->GetMessages().begin(), linked->GetMessages().end());
        }
    } catch (const std::exception& error) {
        // The user is told the link; why it was not followed is for the debug log. Our own exceptions hold their
        // message as wide text; only a library's is narrow, in UTF-8.
        const auto* ours = dynamic_cast<const glo::Exception_t*>(&error);
        win::DebugServer_t::Log(L"Network link " + href + L" not followed: " +
                                (ours ? ours->GetMessage() : glo::FromUtf8(error.what())) + L"\n");
        messages.push_back(win::ResourceString_t{strings::NetworkLinkFailed}.GetText() + L": " + href);
    }
}

std::int32_t RefreshModeOf(const std::wstring& text)
{
    return text == L"onInterval" ? 1 : text == L"onExpire" ? 2 : 0;
}

std::wstring RefreshModeText(std::int32_t mode)
{
    return mode == 1 ? L"onInterval" : mode == 2 ? L"onExpire" : L"onChange";
}

} // namespace

Document2x_t::Document2x_t() : name_(win::ResourceString_t{strings::Untitled}.GetText()) {}

Document2x_t::Document2x_t(const std::wstring& path, const std::vector<kml22::Document_t>& documents,
                           std::vector<kml22::GroundOverlay_t> overlays)
    : overlays_(std::move(overlays)), path_(path)
{
    for (const kml22::Document_t& document : documents) {
        if (document.name) {
            name_ = win::MakeValidFileName(*document.name);
            break;
        }
    }
    // A name of nothing but characters that a file name cannot hold gives way as an empty one does.
    if (name_.empty())
        name_ = win::MakeValidFileName(win::SplitPath_t{path}.GetFileName());
    if (name_.empty())
        name_ = win::ResourceString_t{strings::Untitled}.GetText();
}

void Document2x_t::AddMessages(const std::vector<std::wstring>& messages)
{
    messages_.insert(messages_.end(), messages.begin(), messages.end());
}

void Document2x_t::Save(const std::wstring& path) const
{
    if (IsEmpty())
        return;
    kml22::Document_t root;
    root.groundOverlay = overlays_;
    root.SetSchemaLocation(kml22::SchemaLocation);
    xml::OFileStream_t stream{path};
    root.WriteDocument(stream);
}

void Document2x_t::ReadOverlays(std::vector<zgb::KmlGroundOverlay_t>& records, std::vector<std::wstring>& usedImages,
                                const std::wstring& kmlPath, const std::wstring& imageFolder) const
{
    const std::wstring kmlFolder = win::SplitPath_t{kmlPath}.GetFolder();
    for (const kml22::GroundOverlay_t& overlay : overlays_) {
        zgb::KmlGroundOverlay_t record;
        record.SetSourcePath(kmlPath);
        record.name = overlay.name;
        record.visible = overlay.visibility.GetOr(true);
        record.open = overlay.open;
        record.address = overlay.address;
        record.phoneNumber = overlay.phoneNumber;
        // Only Snippet: the older lower-case snippet is not mapped.
        record.snippet = overlay.snippet;
        record.description = overlay.description;
        record.styleUrl = overlay.styleUrl;
        record.drawOrder = overlay.drawOrder;
        if (overlay.icon) {
            zgb::KmlIcon_t icon;
            icon.reference = overlay.icon->href;
            if (overlay.icon->refreshMode)
                icon.refreshMode = RefreshModeOf(*overlay.icon->refreshMode);
            if (overlay.icon->viewRefreshTime)
                icon.viewRefreshTime = static_cast<float>(*overlay.icon->viewRefreshTime);
            if (overlay.icon->viewBoundScale)
                icon.viewBoundScale = static_cast<float>(*overlay.icon->viewBoundScale);
            icon.viewFormat = overlay.icon->viewFormat;
            icon.httpQuery = overlay.icon->httpQuery;
            if (icon.reference) {
                if (const auto local = LocalImage(kmlFolder, *icon.reference)) {
                    // The store finds the image from the KML file's folder and the href.
                    const std::wstring image = win::ResolvePath(kmlFolder + *local);
                    usedImages.push_back(image);
                    icon.reference = image.starts_with(kmlFolder) ? image.substr(kmlFolder.size()) : *local;
                } else if (const auto url = net::CrackUrl(*icon.reference);
                           url && url->scheme != net::Scheme_t::Other) {
                    // A name of our own rather than the address's file name: the tiles of one grid share file
                    // names under different folders (".../3/4.png", ".../5/4.png"), and one download would then
                    // overwrite the other's image. The extension stays, for it tells the image's kind; an
                    // extension of a dot alone is dropped, since a file name cannot end in one.
                    const std::wstring extension =
                        win::MakeValidFileName(win::SplitPath_t{url->fileName}.GetExtension());
                    record.SetImage(imageFolder + L"/" + glo::ToWide(glo::NewUuidText(), glo::AsciiCodePage) +
                                        (extension == L"." ? L"" : extension),
                                    true, true);
                } else {
                    // Not at hand: the image waits under the name that the href gives it, as one from the web
                    // does, so that the overlay keeps an image path and its set can still be written out.
                    std::wstring name = *icon.reference;
                    // Files made on Windows may separate their folders with backslashes.
                    std::replace(name.begin(), name.end(), L'\\', L'/');
                    name = win::MakeValidFileName(name.substr(name.find_last_of(L'/') + 1));
                    // A name of dots alone would lead out of the set's folder.
                    if (name.find_first_not_of(L'.') == std::wstring::npos)
                        name = glo::ToWide(glo::NewUuidText(), glo::AsciiCodePage);
                    record.SetImage(imageFolder + L"/" + name, true, true);
                }
            }
            try {
                record.SetIcon(icon);
            } catch (const zgb::InvalidOverlay_t&) {
                // An icon without an image keeps no path; the import leaves the image out.
            }
        }
        record.altitude = overlay.altitude;
        if (overlay.altitudeMode)
            record.altitudeMode = *overlay.altitudeMode == L"relativeToGround" ? 1
                                  : *overlay.altitudeMode == L"absolute"       ? 2
                                                                               : 0;
        if (overlay.latLonBox) {
            const kml22::LatLonBox_t& box = *overlay.latLonBox;
            try {
                record.latLonBox = zgb::KmlLatLonBox_t{box.north, box.south, box.east, box.west, box.rotation};
            } catch (const glo::OutOfRange_t&) {
                // A latitude beyond a pole passes the schema's range of angles but places nothing on the map: the
                // overlay has no box, and the import leaves it out as one without a whole box.
                record.latLonBox = {};
            }
        }
        records.push_back(std::move(record));
    }
}

void Document2x_t::AddOverlays(GroundOverlays_t& overlays)
{
    std::vector<kml22::GroundOverlay_t> written;
    for (auto& [id, record] : overlays) {
        kml22::GroundOverlay_t& overlay = written.emplace_back();
        overlay.altitude = record.altitude;
        if (record.altitudeMode)
            overlay.altitudeMode = std::wstring{*record.altitudeMode == 1   ? L"relativeToGround"
                                                : *record.altitudeMode == 2 ? L"absolute"
                                                                            : L"clampToGround"};
        if (record.latLonBox) {
            overlay.latLonBox =
                kml22::LatLonBox_t{record.latLonBox->north, record.latLonBox->south, record.latLonBox->east,
                                   record.latLonBox->west, record.latLonBox->rotation};
        }
        overlay.drawOrder = record.drawOrder;
        if (const auto& icon = record.GetIcon()) {
            kml22::Link_t& link = overlay.icon.Emplace();
            const std::wstring& image = record.GetImagePath();
            if (!image.empty())
                link.href =
                    L"files/" + glo::ToWide(id.id, glo::AsciiCodePage) + L"/" + win::SplitPath_t{image}.GetFullName();
            else
                link.href = icon->reference;
            if (icon->refreshMode)
                link.refreshMode = RefreshModeText(*icon->refreshMode);
            if (icon->viewRefreshTime)
                link.viewRefreshTime = *icon->viewRefreshTime;
            if (icon->viewBoundScale)
                link.viewBoundScale = *icon->viewBoundScale;
            link.viewFormat = icon->viewFormat;
            link.httpQuery = icon->httpQuery;
        }
        overlay.name = record.name;
        overlay.address = record.address;
        overlay.phoneNumber = record.phoneNumber;
        overlay.description = record.description;
        overlay.snippet = record.snippet;
        overlay.visibility = record.visible;
        overlay.open = record.open;
    }
    overlays_ = std::move(written);
}

namespace {

DocumentPtr_t ReadKml(const std::wstring& path, const std::wstring& mainFolder, int depth, LinkBudget_t& links)
{
    // No bound on the size here: the file the user opens may be long with placemarks that are dropped, and what a
    // link brings is bounded already, by its download or by the unpacking of its package.
    const win::SmartTempFile_t normalised{L"tmp"};
    xsl::TransformXml(path, normalised.GetPath(), ToKml22Stylesheet);
    const win::SmartTempFile_t pruned{L"tmp2"};
    xsl::TransformXml(normalised.GetPath(), pruned.GetPath(), PruneStylesheet);
    return ReadKmlDocument(pruned.GetPath(), path, mainFolder, depth, links);
}

std::wstring ExtractKmz(const std::wstring& path, const std::wstring& folder, LinkBudget_t& budget)
{
    if (!glo::EqualsIgnoringCase(win::SplitPath_t{path}.GetExtension(), L".kmz"))
        return {};
    const std::uint64_t bound = std::min(GetMaxUnpackedSize(win::GetFileSize(path)), budget.bytesLeft);
    // A bound of 0 would be none.
    if (bound == 0)
        throw zip::TooLargeException_t{path};
    UnpackedBytes_t unpacked;
    std::wstring kmlPath = ExtractPackage(path, folder, bound, &unpacked);
    budget.bytesLeft -= std::min(unpacked.Get(), budget.bytesLeft);
    return kmlPath;
}

} // namespace

DocumentPtr_t ReadKmlFile(const std::wstring& path, const std::wstring& mainFolder, int depth,
                          const ReadLimits_t& limits)
{
    LinkBudget_t links{limits};
    return ReadKml(path, mainFolder, depth, links);
}

std::uint64_t GetMaxUnpackedSize(std::uint64_t packageBytes)
{
    return std::clamp(packageBytes * MaxUnpackRatio, MinUnpackBound, MaxUnpackBound);
}

std::wstring ExtractKmz(const std::wstring& path, const std::wstring& folder)
{
    if (!glo::EqualsIgnoringCase(win::SplitPath_t{path}.GetExtension(), L".kmz"))
        return {};
    return ExtractPackage(path, folder, GetMaxUnpackedSize(win::GetFileSize(path)), nullptr);
}

namespace {

std::wstring ExtractPackage(const std::wstring& path, const std::wstring& folder, std::uint64_t bound,
                            zip::ProgressMonitorIntf_t* monitor)
{
    win::CreateDirectories(folder);
    zip::UnzipFile_t package{path};
    package.SetMaxUnpackedSize(bound);
    package.SetProgressMonitor(monitor);
    package.ExtractTo(folder);
    std::vector<std::wstring> found;
    for (win::FoundFile_t file{win::WithTrailingSlash(folder) + L"*"}; file.IsFound(); file.FindNext()) {
        if (!file.IsDirectory() && glo::EqualsIgnoringCase(win::SplitPath_t{file.GetName()}.GetExtension(), L".kml"))
            found.push_back(file.GetName());
    }
    if (found.empty())
        return {};
    // A package with several KML files at its top gives its last one. The folder search here lists names in no
    // set order, so the last in name order stands for it and the same package always gives the same file.
    std::sort(found.begin(), found.end());
    return win::WithTrailingSlash(folder) + found.back();
}

} // namespace

bool CheckLatLonBox(const zgb::KmlGroundOverlay_t& overlay, std::wstring& message)
{
    const auto& box = overlay.latLonBox;
    if (box && box->north && box->south && box->east && box->west)
        return true;
    MakeOverlayMessage(overlay, message, win::ResourceString_t{strings::InvalidLatLonBox}.GetText());
    return false;
}

void MakeOverlayMessage(const zgb::KmlGroundOverlay_t& overlay, std::wstring& message, const std::wstring& text)
{
    message = overlay.name ? L"GroundOverlay:" + *overlay.name + L":" + text : text;
}

void KeepUsedFiles(const std::wstring& unpackFolder, const std::vector<std::wstring>& usedImages)
{
    if (!win::IsDirectory(unpackFolder))
        return;
    const std::wstring folder = win::WithTrailingSlash(unpackFolder);
    std::vector<std::wstring> inside;
    for (const std::wstring& image : usedImages) {
        // An image outside the folder (a plain KML file beside an old unpack folder) stays where it is, and that
        // old folder is left as it is. An image that several overlays share is moved once: a second move would
        // find nothing and undo the reduction.
        if (image.starts_with(folder) && std::find(inside.begin(), inside.end(), image) == inside.end())
            inside.push_back(image);
    }
    if (inside.empty()) {
        if (usedImages.empty())
            win::DeleteDirectory(folder);
        return;
    }
    const std::wstring transit = MakeTransitFolder();
    std::vector<std::pair<std::wstring, std::wstring>> moved;
    for (const std::wstring& image : inside) {
        const std::wstring target = transit + image.substr(folder.size());
        win::CreateParentDirectories(target);
        if (!win::MoveFile(image, target)) {
            // Everything goes back, so that the stored overlays still find their images.
            for (const auto& [from, to] : moved)
                win::MoveFile(to, from);
            win::DeleteDirectory(transit);
            return;
        }
        moved.emplace_back(image, target);
    }
    win::DeleteDirectory(folder);
    const std::wstring without = folder.substr(0, folder.size() - 1);
    win::CreateParentDirectories(without);
    // Should the transit folder not take the unpack folder's place, the images go back to theirs, as above.
    if (!win::MoveFile(transit.substr(0, transit.size() - 1), without)) {
        for (const auto& [from, to] : moved) {
            win::CreateParentDirectories(from);
            win::MoveFile(to, from);
        }
    }
}

std::vector<std::wstring> LoadOverlays(const std::wstring& path, const std::wstring& imageFolderBase,
                                       zgb::Database_t& store, const std::wstring& unpackFolder,
                                       const ReadLimits_t& limits)
{
    try {
        if (path.empty())
            throw InvalidKmlFile_t{win::ResourceString_t{strings::FileNotFound}.GetText()};
        const win::SplitPath_t input{path};
        zgb::KeyName_t keyName;
        keyName = input.GetFileName();
        const zgb::KmlOverlayDataId_t key{keyName};
        // A set of this name is refused before its unpack folder is touched: that folder may hold the images of
        // the set already stored, which unpacking and reducing it again would overwrite or delete.
        if (store.GetKmlOverlays().find(key) != store.GetKmlOverlays().end())
            throw InvalidKmlFile_t{win::ResourceString_t{strings::NotImported}.GetText()};
        // An unpack folder that this import makes goes again if the import fails: no stored overlay uses what it
        // holds, and a package may unpack to a gigabyte that would otherwise stay until the same file is imported.
        FolderRemover_t unpacked{win::IsDirectory(unpackFolder) ? std::wstring{} : unpackFolder};
        // The package and what its links bring share one budget.
        LinkBudget_t budget{limits};
        std::wstring kmlPath = ExtractKmz(path, unpackFolder, budget);
        if (kmlPath.empty())
            kmlPath = path;
        // A file that is not there says so, rather than failing later as one that could not be read.
        if (!win::IsFile(kmlPath))
            throw InvalidKmlFile_t{win::ResourceString_t{strings::FileNotFound}.GetText()};
        const DocumentPtr_t document = ReadKml(kmlPath, win::SplitPath_t{kmlPath}.GetFolder(), 0, budget);
        if (!document)
            throw InvalidKmlFile_t{win::ResourceString_t{strings::FileNotRead}.GetText()};
        std::vector<zgb::KmlGroundOverlay_t> records;
        std::vector<std::wstring> usedImages;
        document->ReadOverlays(records, usedImages, kmlPath, imageFolderBase + L"/" + input.GetFileName());
        // Refused before the unpack folder is reduced, so that a file without overlays changes no folder that was
        // there before it; one that this import made goes with `unpacked`.
        if (records.empty())
            throw InvalidKmlFile_t{win::ResourceString_t{strings::NoGroundOverlays}.GetText()};
        KeepUsedFiles(unpackFolder, usedImages);

        std::int32_t drawOrder = DefaultDrawOrder;
        for (const zgb::KmlGroundOverlay_t& record : records) {
            if (record.drawOrder) {
                drawOrder = std::clamp(*record.drawOrder, 1, MaxDrawOrder);
                break;
            }
        }
        std::vector<std::wstring> messages = document->GetMessages();
        std::vector<std::pair<zgb::KmlGroundOverlayId_t, zgb::KmlGroundOverlay_t>> pairs;
        GroundOverlays_t overlays;
        geo::Box_t box;
        for (zgb::KmlGroundOverlay_t& record : records) {
            std::wstring message;
            if (!CheckLatLonBox(record, message)) {
                messages.push_back(message);
                continue;
            }
            record.visible = true;
            record.drawOrder = drawOrder;
            box = box.Union(record.GetMapBox());
            const zgb::KmlGroundOverlayId_t id{glo::NewUuidText()};
            pairs.emplace_back(id, record);
            overlays.emplace(id, record);
        }
        zgb::KmlOverlayData_t set{pairs, box, input.GetFileName()};
        store.AddKmlOverlay(key, set, overlays);
        unpacked.Keep();
        return messages;
    } catch (const InvalidKmlFile_t&) {
        throw;
    } catch (const std::exception& error) {
        // Our own exceptions hold their message as wide text; only a library's is narrow, in UTF-8.
        const auto* ours = dynamic_cast<const glo::Exception_t*>(&error);
        win::DebugServer_t::Log(L"Error importing file " + path + L": " +
                                (ours ? ours->GetMessage() : glo::FromUtf8(error.what())) + L"\n");
        throw InvalidKmlFile_t{win::ResourceString_t{strings::NotImported}.GetText()};
    }
}

void WriteKmlFile(const std::wstring& path, GroundOverlays_t& overlays)
{
    Document2x_t document;
    document.AddOverlays(overlays);
    document.SetPath(path);
    if (document.IsEmpty())
        win::WriteFileSafely(path, std::string_view{});
    else
        document.Save(path);
}

void SaveKmz(GroundOverlays_t& overlays, const std::wstring& path)
{
    // The overlay document goes into a folder of its own, never into the shared temporary folder, so that two
    // exports at once (from two units) do not write one file, and nobody else's file of that name is replaced.
    const std::wstring folder = MakeTransitFolder();
    win::CreateDirectories(folder);
    try {
        const std::wstring documentPath = folder + L"doc.kml";
        WriteKmlFile(documentPath, overlays);
        zip::ZipFile_t archive{path};
        archive.SetOverwrite(true);
        archive.AddFile(documentPath);
        for (auto& [id, overlay] : overlays) {
            const std::wstring& image = overlay.GetImagePath();
            if (overlay.ImageExists() && win::IsFile(image))
                archive.AddFile(image, L"files/" + glo::ToWide(id.id, glo::AsciiCodePage));
        }
        archive.Create();
    } catch (...) {
        // The half-made folder goes on any failure, which then goes on to the caller.
        win::DeleteDirectory(folder);
        throw;
    }
    win::DeleteDirectory(folder);
}

} // namespace kml
