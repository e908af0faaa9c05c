/*
 * Works out where KML overlay files are kept and hands their loading and saving to the kml
 * functions. Names taken from roots and files pass through MakeOverlayFileName first, so each
 * becomes a single folder name.
 */
#include "zdx/userdata/Overlays.h"

#include "kml/overlay/Overlays.h"
#include "win/FileSystem.h"
#include "win/Folders.h"
#include "win/Path.h"
#include "zgb/Database.h"

namespace zdx {

namespace {

constexpr wchar_t OverlayFolder[] = L"DeviceKmlOverlays";
constexpr wchar_t OverlaySubFolder[] = L"KmlOverlays";

} // namespace

std::wstring GetKmlOverlayFolderOf(const std::wstring& root)
{
    // Without its trailing slashes, /media/CARD/ yields CARD rather than an empty last part. Only
    // that part is used, so /a/CARD and /b/CARD share one folder.
    std::wstring mount = root;
    while (!mount.empty() && (mount.back() == L'/' || mount.back() == L'\\'))
        mount.pop_back();
    const std::wstring last = MakeOverlayFileName(win::SplitPath_t{mount}.GetFullName());
    const std::wstring folder = win::WithTrailingSlash(win::GetApplicationLocalDataFolder(OverlayFolder)) + last + L"/";
    win::CreateDirectories(folder);
    return folder;
}

void LoadKmlOverlayFile(zgb::Database_t& store, const std::wstring& path, const std::wstring& overlayFolder)
{
    const std::wstring unpack = overlayFolder + MakeOverlayFileName(win::SplitPath_t{path}.GetFileName()) + L"/";
    kml::LoadOverlays(path, OverlaySubFolder, store, unpack);
}

std::wstring MakeOverlayFileName(const std::wstring& name)
{
    std::wstring clean = win::MakeValidFileName(name, L'_');
    for (wchar_t& character : clean) {
        if (character == L'/' || character == L'\\')
            character = L'_';
    }
    // Dropping the leading dots keeps a name such as .. from meaning a parent folder; a name of
    // nothing but dots ends up as Overlay.
    while (!clean.empty() && clean.front() == L'.')
        clean.erase(0, 1);
    return clean.empty() ? std::wstring{L"Overlay"} : clean;
}

bool WriteKmzPackage(const zgb::Database_t& store, const zgb::KmlOverlayData_t& overlay, const std::wstring& path)
{
    kml::GroundOverlays_t groundOverlays;
    store.GetGroundOverlays(overlay.groundOverlays, groundOverlays);
    // With no ground overlay to save, nothing is written at the path and the caller gets false.
    if (groundOverlays.empty())
        return false;
    kml::SaveKmz(groundOverlays, path);
    return true;
}

} // namespace zdx
