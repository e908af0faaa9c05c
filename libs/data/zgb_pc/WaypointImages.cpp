/*
 * Puts the built-in symbol pictures and the user's own into one image list and finds a symbol's
 * place in it. The built-in ones come first, so their code is also their index; the user's are
 * appended in the order their files are found, and a map leads from code to index. Errors in
 * making or loading custom pictures are swallowed, and a symbol left without one shows the
 * fallback.
 */
#include "zgb_pc/WaypointImages.h"

#include "gdi/image/ImageCodec.h"
#include "gdi/image/Pictures.h"
#include "glo/Exception.h"
#include "glo/GlobalLock.h"
#include "glo/NumberText.h"
#include "glo/win/FileSystem.h"
#include "glo/win/Folders.h"
#include "glo/win/FoundFile.h"
#include "glo/win/Path.h"
#include "glo/win/ResourceString.h"
#include "zgb/Strings.h"
#include "zgb_pc/Pictures.h"

#include <algorithm>
#include <mutex>

namespace zgb {
namespace {

constexpr std::int32_t FallbackSymbol = 18;
constexpr int DefaultCustomCopies = 8;

/// The number of a custom picture's file: its name before the last dot, all decimal digits, at most 63.
glo::Optional_t<int> CustomNumber(const std::wstring& fileName)
{
    // Without a dot this is npos, and substr takes the whole name: a file called 12 counts as 12.
    const std::size_t dot = fileName.rfind(L'.');
    const std::wstring stem = fileName.substr(0, dot);
    // The empty stem needs its own test, since all_of is true of no characters and .png would come
    // out as 0.
    if (stem.empty() || !std::all_of(stem.begin(), stem.end(), [](wchar_t c) { return c >= L'0' && c <= L'9'; }))
        return {};
    // Digit by digit, stopping once past the last number, so that neither leading zeros nor a long name overflow.
    int number = 0;
    for (const wchar_t digit : stem) {
        number = number * 10 + (digit - L'0');
        // From at most 63 the next digit leads to at most 639, so int cannot overflow; 640.png is
        // refused at 64.
        if (number >= CustomSymbolCount)
            return {};
    }
    return number;
}

} // namespace

std::wstring GetCustomSymbolsFolder()
{
    try {
        // The slash at the end is needed, as file names are appended directly.
        return win::GetUserDocumentsAppFolder() + win::ResourceString_t{strings::CustomSymbolsFolder}.GetText() + L"/";
    } catch (const glo::Exception_t&) {
        return {};
    }
}

WaypointImages_t& WaypointImages_t::Instance()
{
    // Held through the constructor, so other callers wait until the folder has been read.
    const std::lock_guard lock{glo::GetGlobalLock()};
    static WaypointImages_t images;
    return images;
}

WaypointImages_t::WaypointImages_t() : gdi::DynamicImageList_t(CellSize, CellSize, pictures::WaypointSymbols)
{
    LoadCustomSymbols();
}

void WaypointImages_t::LoadCustomSymbols()
{
    const std::wstring folder = GetCustomSymbolsFolder();
    if (folder.empty())
        return;
    try {
        if (win::CreateDirectory(folder)) {
            const auto picture = gdi::LoadImageResource(pictures::DefaultCustomSymbol);
            for (int i = 0; i < DefaultCustomCopies; ++i) {
                std::wstring name = std::to_wstring(i);
                // Pads to three digits, 7 to 007. The subtraction is unsigned, so the number must
                // not grow past three digits.
                name.insert(0, 3 - name.size(), L'0');
                gdi::SaveImageFile(*picture, folder + name + L".png", gdi::ImageFormat_t::Png);
            }
        }
    } catch (const glo::Exception_t&) {
    }
    // Runs after the copies are made, so they are loaded at once, and also when making them failed
    // midway.
    for (win::FoundFile_t file{folder + L"*.*"}; file.IsFound(); file.FindNext()) {
        const glo::Optional_t<int> number = CustomNumber(file.GetName());
        // The first file that loads takes the number: of 7.png and 007.png only one becomes symbol
        // 507.
        if (!number || custom_.contains(FirstCustomSymbol + *number))
            continue;
        try {
            auto image = gdi::LoadImageFile(folder + file.GetName());
            if (!image || image->IsEmpty())
                continue;
            // The right side is evaluated first, so an Add that throws leaves no entry in the map.
            custom_[FirstCustomSymbol + *number] = Add(std::move(image));
        } catch (const glo::Exception_t&) {
        }
    }
}

std::size_t WaypointImages_t::GetImageIndex(Symbol_t symbol) const
{
    const auto code = static_cast<std::int32_t>(symbol);
    if (code >= 0 && code <= 248)
        return static_cast<std::size_t>(code);
    const auto custom = custom_.find(code);
    // Codes from 249 to 499, negative ones and custom ones without a picture end at 18, which as a
    // built-in code is an index too.
    return custom != custom_.end() ? custom->second : static_cast<std::size_t>(FallbackSymbol);
}

glo::SmartPtr_t<gdi::DynamicImageListItem_t> WaypointImages_t::GetImage(Symbol_t symbol) const
{
    return GetItem(GetImageIndex(symbol));
}

bool WaypointImages_t::IsCustomSymbolLoaded(int n) const
{
    glo::Assert(n < CustomSymbolCount);
    return custom_.contains(FirstCustomSymbol + n);
}

DirectionImages_t& DirectionImages_t::Instance()
{
    const std::lock_guard lock{glo::GetGlobalLock()};
    static DirectionImages_t images;
    return images;
}

DirectionImages_t::DirectionImages_t() : gdi::ImageList_t(34, 27, gdi::pictures::DirectionArrows) {}

} // namespace zgb
