#include "tdb/info/ProductInfoFile.h"

#include "glo/win/FileSystem.h"
#include "glo/win/Path.h"
#include "tdb/Errors.h"
#include "tdb/info/ProductInfo.h"
#include "xml/Exception.h"
#include "xml/FactoryRegistry.h"
#include "xml/IStream.h"

#include <limits>
#include <map>

namespace tdb {

namespace {

constexpr std::wstring_view Version2FileName = L"info_v2.xml";
constexpr std::wstring_view Version1FileName = L"info.xml";
constexpr std::wstring_view DataFormatNT = L"NT";

/// Joins and resolves paths of one information file, which are written with backslashes for a file system
/// that ignores case. None may lead out of the product folder: the file comes with whatever was copied into a
/// maps folder, and its paths must not make the program read files that lie elsewhere, then show them as a
/// notice or copy them onto a device with the maps.
class Paths_t {
public:
    explicit Paths_t(const std::wstring& folder) : folder_(folder) {}

    std::wstring File(std::wstring_view relative) const
    {
        const auto path = win::ConfinePath(folder_, win::ToForwardSlashes(relative));
        if (!path)
            throw BadProductInstallation_t{folder_, L"The path \"" + std::wstring{relative} +
                                                        L"\" of the information file leads out of the product folder"};
        return *path;
    }

    std::wstring Folder(std::wstring_view relative) const { return win::WithTrailingSlash(File(relative)); }

    /// A path of a product, below its folder.
    std::wstring File(std::wstring_view directory, std::wstring_view relative) const
    {
        const std::wstring inside = win::ToForwardSlashes(relative);
        if (inside.starts_with(L'/') || (inside.size() > 1 && inside[1] == L':'))
            throw BadProductInstallation_t{folder_, L"The path \"" + std::wstring{relative} +
                                                        L"\" of the information file is not relative"};
        // A product without a directory keeps its files in the product folder itself.
        return File(directory.empty() ? inside : std::wstring{directory} + L"/" + inside);
    }

    glo::Optional_t<std::wstring> Optional(const glo::Optional_t<std::wstring>& relative, bool isFolder = false) const
    {
        if (!relative)
            return {};
        return isFolder ? Folder(*relative) : File(*relative);
    }

private:
    const std::wstring& folder_;
};

/// An id beyond 16 bits damages one information file, which is left out like any other damaged one rather than
/// ending the whole scan. `what` names what the id numbers: "family" or "product".
std::uint16_t ToId(std::uint32_t id, const std::wstring& subject, std::wstring_view what)
{
    if (id > std::numeric_limits<std::uint16_t>::max())
        throw BadProductInstallation_t{subject, L"The " + std::wstring{what} + L" id " + std::to_wstring(id) +
                                                    L" is above " +
                                                    std::to_wstring(std::numeric_limits<std::uint16_t>::max())};
    return static_cast<std::uint16_t>(id);
}

bool ReadRoot(const std::wstring& path, xml::FactoryRegistry_t registry, xml::WildcardPtr_t& root)
{
    if (!win::IsFile(path))
        return false;
    try {
        root.Read(xml::IFileStream_t{path, std::move(registry)});
        return true;
    } catch (const xml::Exception_t&) {
        return false;
    }
}

/// The id of the family, when it has one and it is new; throws `BadProductInstallation_t` for an id beyond 16
/// bits. Absent with `known` set when the family is known already.
glo::Optional_t<std::uint16_t> FamilyId(const glo::Optional_t<std::uint32_t>& id, const std::wstring& name,
                                        const FamilyMap_t& families, bool& known)
{
    known = false;
    if (!id)
        return {};
    const std::uint16_t familyId = ToId(*id, name, L"family");
    known = families.contains(familyId);
    return familyId;
}

void AddFamilyV1(const mp1::Family_t& document, const std::wstring& folder, FamilyMap_t& families,
                 ProductMap_t& products)
{
    const Paths_t paths{folder};
    bool known = false;
    const auto id = FamilyId(document.id, document.name, families, known);
    if (known)
        return;
    if (id) {
        families.emplace(*id, Family_t{*id, document.name, static_cast<std::int32_t>(Origin_t::InformationFile),
                                       paths.Optional(document.mdr, true), paths.Optional(document.idx),
                                       paths.Optional(document.trf), paths.Optional(document.typ)});
    }
    const std::int32_t isNT = document.dataFormat == DataFormatNT ? 1 : 0;
    for (const mp1::Product_t& sub : document.subProducts) {
        const std::uint32_t key = MakeProductKey(id.GetOr(0), ToId(sub.id, document.name, L"product"));
        if (products.contains(key))
            return;
        const std::wstring directory = paths.Folder(sub.directory);
        glo::Optional_t<std::wstring> notice;
        if (sub.notice)
            notice = paths.File(sub.directory, *sub.notice);
        std::vector<std::wstring> startupLogos;
        for (const std::wstring& logo : sub.startupLogos)
            startupLogos.push_back(paths.File(sub.directory, logo));
        std::vector<std::wstring> aboutLogos;
        for (const std::wstring& logo : sub.aboutLogos)
            aboutLogos.push_back(paths.File(sub.directory, logo));
        glo::Optional_t<std::wstring> mapLogos;
        if (sub.mapLogosPath)
            mapLogos = win::WithTrailingSlash(paths.File(sub.directory, *sub.mapLogosPath));
        products.emplace(key, InstalledProduct_t{document.name,
                                                 paths.File(sub.directory, sub.tdb),
                                                 win::WithTrailingSlash(paths.File(sub.directory, sub.baseMap)),
                                                 directory,
                                                 std::move(startupLogos),
                                                 std::move(aboutLogos),
                                                 notice,
                                                 {},
                                                 false,
                                                 isNT,
                                                 static_cast<std::int32_t>(Origin_t::InformationFile),
                                                 std::move(mapLogos),
                                                 0});
    }
}

void AddFamilyV2(const mp2::Family_t& document, const std::wstring& folder, FamilyMap_t& families,
                 ProductMap_t& products)
{
    const Paths_t paths{folder};
    bool known = false;
    const auto id = FamilyId(document.id, document.name, families, known);
    if (known)
        return;
    if (id) {
        std::map<std::wstring, std::wstring, std::less<>> files;
        if (document.files) {
            for (const mp2::File_t& file : document.files->files)
                files[file.id] = file.path;
        }
        const auto take = [&](std::wstring_view kind, bool isFolder = false) -> glo::Optional_t<std::wstring> {
            const auto found = files.find(kind);
            if (found == files.end())
                return {};
            return isFolder ? paths.Folder(found->second) : paths.File(found->second);
        };
        families.emplace(*id, Family_t{*id, document.name, static_cast<std::int32_t>(Origin_t::InformationFile),
                                       take(L"MDR", true), take(L"IDX"), take(L"TRF"), take(L"TYP"),
                                       take(L"LaneAssist"), take(L"MD2"), take(L"3dMaps"), take(L"TimeZoneMaps")});
    }
    const std::int32_t isNT = document.dataFormat == DataFormatNT ? 1 : 0;
    for (const mp2::Product_t& sub : document.subProducts) {
        const std::uint32_t key = MakeProductKey(id.GetOr(0), ToId(sub.id, document.name, L"product"));
        if (products.contains(key))
            return;
        glo::Optional_t<std::wstring> tdb;
        glo::Optional_t<std::wstring> notice;
        glo::Optional_t<std::wstring> utf8Notice;
        std::vector<std::wstring> startupLogos;
        std::vector<std::wstring> aboutLogos;
        for (const mp2::File_t& file : sub.files.files) {
            if (file.id == L"TDB")
                tdb = paths.File(sub.directory, file.path);
            else if (file.id == L"Notice")
                notice = paths.File(sub.directory, file.path);
            else if (file.id == L"NoticeUtf8")
                utf8Notice = paths.File(sub.directory, file.path);
            else if (file.id == L"StartupLogo")
                startupLogos.push_back(paths.File(sub.directory, file.path));
            else if (file.id == L"AboutLogo")
                aboutLogos.push_back(paths.File(sub.directory, file.path));
        }
        if (!tdb)
            throw BadProductInstallation_t{document.name, L"A product of the information file names no TDB file"};
        glo::Optional_t<std::wstring> mapLogos;
        if (sub.mapLogosPath)
            mapLogos = win::WithTrailingSlash(paths.File(sub.directory, *sub.mapLogosPath));
        products.emplace(
            key, InstalledProduct_t{document.name, *tdb, win::WithTrailingSlash(paths.File(sub.directory, sub.baseMap)),
                                    paths.Folder(sub.directory), std::move(startupLogos), std::move(aboutLogos), notice,
                                    utf8Notice, false, isNT, static_cast<std::int32_t>(Origin_t::InformationFile),
                                    std::move(mapLogos), 0});
    }
}

} // namespace

ProductInfoFile_t::ProductInfoFile_t(const std::wstring& folder) : folder_(win::WithTrailingSlash(folder))
{
    // Both files are validated against their schema, which declares no other root: a document of another root
    // fails as any invalid one does, so that an "info_v2.xml" of another kind gives way to "info.xml" too.
    if (ReadRoot(win::ResolvePath(folder_ + std::wstring{Version2FileName}),
                 xml::MakeRegistry<mp2::Family_t>(mp2::SchemaResource), root_))
        return;
    if (ReadRoot(win::ResolvePath(folder_ + std::wstring{Version1FileName}),
                 xml::MakeRegistry<mp1::Family_t>(mp1::SchemaResource), root_))
        return;
    // The folder is the subject, as the caller reports it; the message adds which files were looked for, where a
    // bare failure would leave the log to guess, since every refusal of damaged input here says what was wrong.
    throw BadProductInstallation_t{folder_, L"The folder holds no readable " + std::wstring{Version2FileName} +
                                                L" or " + std::wstring{Version1FileName}};
}

void ProductInfoFile_t::AddToMaps(FamilyMap_t& families, ProductMap_t& products) const
{
    if (const auto* version1 = root_.Find<mp1::Family_t>())
        AddFamilyV1(*version1, folder_, families, products);
    else if (const auto* version2 = root_.Find<mp2::Family_t>())
        AddFamilyV2(*version2, folder_, families, products);
    else
        throw BadProductInstallation_t{folder_, L"The information file describes no family"};
}

} // namespace tdb
